// Shared inside the expression module: the code numbers of the compiled
// block, the operator and function table, the evaluation area, the last
// result, unaligned access to values, and the seam to the tables.
#pragma once

#include <cstdint>
#include <cstring>

#include "dbkit/table/expr/expr.h"

namespace dbkit::expr {

// Codes of the postfix program. Entries from kFirstNamed on are the
// operators and functions of kEntries, addressed by their index.
enum Code : std::int16_t {
  kEndCode = -1,
  kLoadChar = 0,         // C field: its characters
  kLoadLogical = 1,      // L field: 1 for T, t, Y, y, else 0
  kLoadDayNumber = 2,    // D field as its day number
  kLoadDateText = 3,     // D field: its eight characters
  kLoadNumber = 4,       // N or F field as a 64-bit real
  kLoadNumericText = 5,  // N or F field: its characters
  kStringConstant = 6,   // 16-bit length, then the characters
  kNumberConstant = 7,   // the 64-bit real
  kFirstNamed = 8,
};

// Type letters.
inline constexpr std::int16_t kTypeChar = 'C';
inline constexpr std::int16_t kTypeNumber = 'N';
inline constexpr std::int16_t kTypeLogical = 'L';
inline constexpr std::int16_t kTypeDateText = 'D';
inline constexpr std::int16_t kTypeDayNumber = 'd';
inline constexpr std::int16_t kTypeNumericText = 'n';

// The day number of a blank date.
inline constexpr double kBlankDay = 1.0E+100;

// One value during evaluation: where it lies in the area, its type, length.
struct Value {
  int pos = 0;
  std::int16_t type = 0;
  int len = 0;
};

// What a routine can see besides its arguments.
struct EvalContext {
  char* area = nullptr;
  std::int16_t table = -1;     // the expression's table
  const char* source = "";     // the expression text, for messages
};

enum class Outcome { ok, no_room, failed };

// Computes one operation. `args` are the popped values (the first lies at
// the lowest place); the result goes to `out`, starting at args[0].pos (or
// at `out.pos` already set to the free place for an entry without
// parameters) and must end at or before kE4AreaSize.
using Routine = Outcome (*)(EvalContext& cx, const Value* args, Value& out);

inline constexpr std::int16_t kNoPriority = -1;

struct Entry {
  std::int16_t group;  // overloads of one operation share it; -1 ends
  const char* name;
  std::int16_t name_len;
  Routine routine;
  std::int16_t priority;
  std::int16_t result_type;
  std::int16_t param_count;
  std::int16_t params[3];
};

// The operator and function table, ended by an entry of group -1.
extern const Entry kEntries[];
extern const int kEntryCount;  // without the ending entry

// Ranges of the table by the way the compiler looks names up.
struct EntryRanges {
  // Each range is [first, end).
  int constants_first, constants_end;  // ".TRUE." .. ".NOT."
  int not_entry;                       // ".NOT."
  int operators_first, operators_end;  // "^" .. ".AND."
  int functions_first, functions_end;  // "STOD" ..
  int str_entry, substr_entry;         // functions with defaults
};
const EntryRanges& entry_ranges();

// --- Unaligned values -------------------------------------------------------
inline double get_double(const char* p) {
  double v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void put_double(char* p, double v) { std::memcpy(p, &v, sizeof v); }
inline std::int16_t get_int16(const char* p) {
  std::int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void put_int16(char* p, std::int16_t v) { std::memcpy(p, &v, sizeof v); }
inline std::int32_t get_int32(const char* p) {
  std::int32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void put_int32(char* p, std::int32_t v) { std::memcpy(p, &v, sizeof v); }

// A real cut towards zero to an integer within the int range; NaN gives 0.
int cut_to_int(double v);

// Date text of a day number: eight characters, blanks for a blank date and
// for any day number outside the years 1 to 9999 (or not a number), which
// have no date text.
void day_number_text(double day, char out[8]);
// Day number of eight characters of date text: 0 and the value, -2 and
// kBlankDay for a blank date, -1 for an illegal date.
int date_text_day(const char text[8], double& day);

// --- Last result ----------------------------------------------------------------
void set_last_result(std::int16_t type, int len);

// --- Compiled block header --------------------------------------------------------
// Code 6, length of the text + 1, the text and its zero byte, the table.
struct BlockHeader {
  const char* source;
  std::int16_t table;
  const char* code;  // first code of the postfix program
};
// Reads the header of a block; false when it is not one of ours.
bool read_header(const char* block, BlockHeader& h);

// Bytes one instruction takes (its 16-bit code and operand bytes), or -1
// when the code is none of ours or it runs past the `remaining` bytes.
int instruction_size(const char* at, long remaining);

// Runs the type check over a postfix program held in `code` (writable:
// conversions rewrite load codes). Returns the expression's type or 0 after
// a report.
std::int16_t type_check(char* code, int code_len, const char* source);

// --- Tables -----------------------------------------------------------------------
struct FieldInfo {
  char type = 0;
  int width = 0;
  int decimals = 0;
  const char* data = nullptr;  // first character in its table's record buffer
};
// Field of a reference; false for a field that is not there (any more).
bool field_info(std::int32_t ref, FieldInfo& out);
// Looks a field name up in the current table (reports 270 / 240 itself).
std::int32_t find_field(const char* name);
std::int16_t current_table();
// Makes `table` current when it is open; returns the previous current one.
std::int16_t select_table(std::int16_t table);
// Table reference of the open table of that name; -1 when none.
std::int16_t find_open_table(const char* name);
// The first byte of the table's record buffer (its deletion flag); blank
// for a table that is not open.
char deletion_flag(std::int16_t table);
std::int32_t table_record_count(std::int16_t table);
std::int32_t table_record_number(std::int16_t table);

}  // namespace dbkit::expr
