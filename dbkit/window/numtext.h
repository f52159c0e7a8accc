// Fixed-width conversions between numbers and text, locale-free, the
// shared 130-character result area that c4double_to_text and the date
// conversions write into, and the one upper-casing rule of the library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kC4ResultSize = 130;
// The shared result area; every c4double_to_text (and date picture
// conversion) overwrites it.
char* c4result_area();

// Writes |width| characters of `value` into `buffer` (not terminated) and
// returns it: right-aligned with blanks for a positive width, zero-padded for
// a negative one, "*" across when it does not fit.
char* c4long_to_text(std::int32_t value, char* buffer, std::int16_t width);
// Fixed-decimal text of exactly |width| (at most 128) characters, rounded
// half to even, in the shared result area, zero-terminated.
char* c4double_to_text(double value, std::int16_t width, std::int16_t decimals);
// Read leading blanks, a sign, digits (and for the real a point, decimals and
// an exponent) from at most the first 127 / 49 characters; 0 when nothing is
// readable.
std::int32_t c4text_to_long(const char* text, int len);
double c4text_to_double(const char* text, int len);
// Terminates the text within `size` bytes (the last byte if it has no zero
// byte) and replaces its trailing blanks by zero bytes.
void c4cut_blanks(char* buffer, int size);

// Upper case as names, keys, pictures and texts take it everywhere: a to z
// become A to Z, every other value (code page 437 letters included) stays.
constexpr int c4upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
constexpr char c4upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Upper-cases `text` in place: its first n characters, or up to its zero
// byte when n is negative; also stops at a zero byte within n.
void c4upper_text(char* text, int n = -1);
// An upper-cased copy.
std::string c4upper_copy(std::string_view text);
