// Dates: the eight-character stored date text CCYYMMDD, day numbers
// (astronomical Julian day, a 64-bit real, 1.0E+100 for a blank date), the
// calendar helpers behind them, and formatting and reading dates through
// pictures such as "DD/MM/YY" and "DD MMM YY".
#pragma once

#include <cstdint>

// The day number of a blank date; it turns back into eight blanks.
inline constexpr double kC4BlankDay = 1.0e100;
// Day number of 31 December of year 0: add the proleptic day count.
inline constexpr std::int32_t kC4DayBase = 1721425;

// Month names by month number 0 to 12, nine characters each, blank-padded
// (month 0 is nine blanks).
const char* c4month_name(int month);

// 1 for a leap year of the proleptic Gregorian calendar, else 0.
int c4is_leap(int year);
// Day of the year 1..366; -1 when the date does not exist (or year < 0).
int c4day_of_year(std::int16_t year, std::int16_t month, std::int16_t day);
// Days of the years 1 .. year - 1 (32-bit, divisions cut towards zero).
std::int32_t c4days_before_year(std::int16_t year);
// Month and day of day `day_of_year` of `year`; 0, or -1 (both set to 0)
// when the day lies past the end of the year.
int c4month_and_day(std::int16_t year, int day_of_year, std::int16_t* month,
                    std::int16_t* day);

// Day number of the eight characters CCYYMMDD: 0 and *out set; -1 for an
// illegal date (*out untouched); -2 for eight blanks (*out = 1.0E+100).
int c4date_to_day_number(const char* date, double* out);
// Writes exactly eight characters CCYYMMDD for a day number (no zero byte):
// eight blanks for 1.0E+100, for a value that is not finite and for one
// outside the years 1 to 9999.
void c3dt_dbf(char* out, double day_number);

// Copies `source` characters into a copy of `target` (with its zero byte)
// wherever the letters of `source_layout` match letters of the target.
void c4rearrange(char* result, const char* source, const char* target,
                 const char* source_layout);
// The eight characters of `date` laid out by `picture` (at most 129
// characters; month names for a run of three or more "M"), in the shared
// result area of the number text, zero-terminated.
char* c4date_picture(const char* date, const char* picture);
// The eight characters CCYYMMDD read from `text` laid out by `picture`, in
// the shared result area, zero-terminated; eight blanks for a blank text.
char* c4date_from_picture(const char* text, const char* picture);

// Today's local date as eight characters CCYYMMDD (no zero byte).
void c4today(char* out);
