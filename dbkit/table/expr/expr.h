// The expression language of index keys and of the applications' date and
// time look-ups: compiling an expression text against the current table into
// a postfix block the caller owns, evaluating it in the one evaluation area,
// and handing the result back raw, in the normal form, in the sortable key
// form, or as an index key value.
//
// Value type letters: 'C' characters, 'N' 64-bit real, 'L' 16-bit logical,
// 'D' date text CCYYMMDD, 'd' day number (64-bit real), 'n' the characters of
// a numeric field as stored.
//
// Every failure has been reported through w4report_error when an operation
// returns -1 or nullptr; a failure leaves the last result's type and length
// as they were and no compiled block behind.
#pragma once

#include <cstdint>

// Size of the evaluation area: values are laid out in its first 3,000 bytes
// and the zero byte after a result may take the byte after them.
inline constexpr int kE4AreaSize = 3000;
// Room for compiled code at the start of the area while compiling.
inline constexpr int kE4CodeRoom = kE4AreaSize - 128;

// The evaluation area (kE4AreaSize + 1 bytes), kept for the life of the
// program. d4start calls this once at start-up; every expression operation
// calls it too, so it is there whoever comes first. Returns 0.
int e4reserve_area();
char* e4area();
// The area cleared and the last result forgotten, as at program start (for
// d4reset).
void e4reset();

// Compiles `text` against the current table, evaluates it, releases the
// compiled block and returns the result in the normal form (see
// e4result_of) at the start of the evaluation area; nullptr on failure.
char* e4evaluate(const char* text);

// Compiles `text` against the current table. On success `*code` is a new
// block (release it with std::free) and the result is the block's size in
// bytes; -1 on failure (`*code` is set to nullptr).
int e4make_code(const char* text, char** code);

// Evaluates a compiled block against the current records; the raw result
// (any of the six types) lies at the start of the evaluation area followed
// by a zero byte. nullptr on failure.
char* e4vary(const char* code);

// As e4vary, then in the normal form: an 'n' result is read as a decimal
// number and becomes 'N' (a 64-bit real); a 'd' result becomes its date
// text 'D' (eight characters and a zero byte). Other types unchanged.
char* e4result_of(const char* code);

// As e4vary, then in the sortable key form: 'N' becomes 17 characters of
// type 'n' (14 integer digits, ".", 2 decimals; 17 "*" when it does not fit;
// a negative value has each character c replaced by 92 - c); an 'n' result
// has its blanks and its "-" made "0" and, when negative, each character c
// replaced by 92 - c; 'd' becomes its date text 'D'. 'C', 'D', 'L' unchanged.
char* e4key_form(const char* code);

// As e4vary, then as an index stores the key: 'C' stays the characters;
// 'N' and 'n' become 'N', the 8-byte real of the number; 'D' and 'd' become
// 'D' holding the 8-byte real of the day number (1.0E+100 for a blank date).
// A 'D' text that is no legal date is error 515 with the date text, and the
// result is nullptr. 'L' is left as it is (indexes refuse it). The 8-byte
// reals are in the machine's byte order, at the start of the area; a NaN
// (which no order can place) is given as 0.
char* e4index_key(const char* code);

// Runs the type check again over a compiled block (conversions it chose
// the first time stay as they are) and returns the type letter of the
// expression's raw result; -1 after a report.
int e4type_check(char* code);

// Type letter and length of the last result (0 before any result).
std::int16_t e4result_type();
int e4result_length();

// The source text kept in a compiled block (zero-terminated).
const char* e4source(const char* code);
