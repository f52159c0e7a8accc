// Dates: calendar arithmetic, the stored date text and day numbers, date
// pictures both ways, month names and today's date.
#include "dbkit/table/date.h"

#include <cmath>
#include <cstring>

#include "dbkit/platform/platform.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"

namespace {

// Converts dates between stored text CCYYMMDD, day numbers and text laid out by a picture. The
// stored text is the hub: pictures are read into it and written from it, and day numbers are made
// from it and turned back into it by way of the day of the year. Both picture functions return the
// same shared area, so a result must be used or copied before the next call that writes there.
constexpr int kDaysBefore[13] = {0,   31,  59,  90,  120, 151, 181,
                                 212, 243, 273, 304, 334, 365};

constexpr const char* kMonthNames[13] = {
    "         ", "January  ", "Febuary  ", "March    ", "April    ",
    "May      ", "June     ",  "July     ", "August   ", "September",
    "October  ", "November ", "December "};

constexpr int kPictureMax = 129;

bool all_blank(const char* s, int n) {
  for (int i = 0; i < n; ++i)
    if (s[i] != ' ') return false;
  return true;
}

}  // namespace

const char* c4month_name(int month) {
  if (month < 0 || month > 12) month = 0;
  return kMonthNames[month];
}

int c4is_leap(int year) {
  return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 1 : 0;
}

int c4day_of_year(std::int16_t year, std::int16_t month, std::int16_t day) {
  if (year < 0 || month < 1 || month > 12 || day < 1) return -1;
  int leap = c4is_leap(year);
  int length = kDaysBefore[month] - kDaysBefore[month - 1];
  if (month == 2) length += leap;
  if (day > length) return -1;
  // The leap day counts from March on: 1 March 2024 is 59 + 1 + 1 = day 61.
  return kDaysBefore[month - 1] + day + (month > 2 ? leap : 0);
}

std::int32_t c4days_before_year(std::int16_t year) {
  std::int32_t z = static_cast<std::int32_t>(year) - 1;
  // Year 1 gives 0; year 2000 gives 729635 + 499 - 19 + 4 = 730119.
  return z * 365 + z / 4 - z / 100 + z / 400;
}

int c4month_and_day(std::int16_t year, int day_of_year, std::int16_t* month,
                    std::int16_t* day) {
  // The table is shifted by one only from day 60 of a leap year. Day 60 then ends February (60 -
  // 31 = 29) and day 61 is 1 March; shifting earlier days too would make day 32 a 32 January.
  int l = (c4is_leap(year) && day_of_year >= 60) ? 1 : 0;
  for (int m = 1; m <= 12; ++m) {
    if (kDaysBefore[m] + l >= day_of_year) {
      int d = day_of_year - kDaysBefore[m - 1] - (m > 2 ? l : 0);
      if (month) *month = static_cast<std::int16_t>(m);
      if (day) *day = static_cast<std::int16_t>(d);
      return 0;
    }
  }
  if (month) *month = 0;
  if (day) *day = 0;
  return -1;
}

int c4date_to_day_number(const char* date, double* out) {
  std::int32_t year = c4text_to_long(date, 4);
  // The number alone cannot tell a blank year from "0000", so the characters are looked at as
  // well, all eight of them.
  if (year == 0 && all_blank(date, 8)) {
    if (out) *out = kC4BlankDay;
    return -2;
  }
  std::int32_t month = c4text_to_long(date + 4, 2);
  std::int32_t day = c4text_to_long(date + 6, 2);
  // Four characters and two characters always fit 16 bits.
  int e = c4day_of_year(static_cast<std::int16_t>(year),
                        static_cast<std::int16_t>(month),
                        static_cast<std::int16_t>(day));
  if (e < 1) return -1;
  // For "20000101" this is 1 + 730119 + 1721425 = 2451545.
  if (out)
    *out = static_cast<double>(e) +
           static_cast<double>(c4days_before_year(static_cast<std::int16_t>(year))) +
           static_cast<double>(kC4DayBase);
  return 0;
}

void c3dt_dbf(char* out, double v) {
  if (out == nullptr) return;
  // The last day number of year 9999.
  constexpr double kLastDay = 3652059.0 + kC4DayBase;
  constexpr double kFirstDay = 1.0 + kC4DayBase;
  // Tested before any cast: within these bounds the day count fits 32 bits and the year 16. A
  // fraction of a day is dropped.
  if (!std::isfinite(v) || v == kC4BlankDay || std::trunc(v) < kFirstDay ||
      std::trunc(v) > kLastDay) {
    // A blank date, or a value no year 1 to 9999 holds: no date to write.
    std::memset(out, ' ', 8);
    return;
  }
  std::int32_t days = static_cast<std::int32_t>(std::trunc(v)) - kC4DayBase;
  // The average year length gives an estimate that can be one year off either way; the two
  // corrections below settle it.
  int year = static_cast<int>(days / 365.2425) + 1;
  int e = days - c4days_before_year(static_cast<std::int16_t>(year));
  // Too late a year: day count 1461 gives year 5 with e = 0, which becomes day 366 of year 4.
  if (e < 1) {
    --year;
    e = days - c4days_before_year(static_cast<std::int16_t>(year));
  }
  int length = 365 + c4is_leap(year);
  // Too early a year: day count 695056 gives day 366 of 1903, which becomes day 1 of 1904.
  if (e > length) {
    e -= length;
    ++year;
  }
  std::int16_t month = 0, day = 0;
  if (c4month_and_day(static_cast<std::int16_t>(year), e, &month, &day) < 0) {
    std::memset(out, ' ', 8);
    w4report(950, "C3DT_DBF");
    return;
  }
  c4long_to_text(year, out, -4);
  c4long_to_text(month, out + 4, -2);
  c4long_to_text(day, out + 6, -2);
}

// Lays each run of a source letter over the first run of that letter in the target. With layout
// CCYYMMDD, "20240315" into "DD/MM/YY" gives "15/03/24": the century has no place and is skipped,
// and the slashes stay from the target.
void c4rearrange(char* result, const char* source, const char* target,
                 const char* source_layout) {
  std::size_t tlen = std::strlen(target);
  std::memmove(result, target, tlen + 1);
  std::size_t i = 0;
  while (source_layout[i] != '\0') {
    char c = source_layout[i];
    const char* hit = std::strchr(target, c);
    if (hit == nullptr) {
      ++i;  // this source character has no place in the target
      continue;
    }
    std::size_t p = static_cast<std::size_t>(hit - target);
    result[p] = source[i];
    ++i;
    while (source_layout[i] == c) {
      // When the target's run is the shorter one, p stays put and the surplus source characters
      // are dropped; when it is longer, its last letters remain as they were.
      if (p + 1 < tlen && target[p + 1] == c) {
        ++p;
        result[p] = source[i];
      }
      ++i;
    }
  }
}

char* c4date_picture(const char* given, const char* picture) {
  // Eight characters, blank-padded when the text given is shorter.
  char date[9] = "        ";
  // Copied before the shared area is blanked, so the text given may itself lie there. The picture
  // is read after that and must lie elsewhere.
  std::memcpy(date, given, strnlen(given, 8));
  char* area = c4result_area();
  std::memset(area, ' ', kC4ResultSize);
  char pic[kPictureMax + 1];
  std::size_t plen = std::strlen(picture);
  if (plen > kPictureMax) plen = kPictureMax;
  std::memcpy(pic, picture, plen);
  pic[plen] = '\0';
  c4rearrange(area, date, pic, "CCYYMMDD");

  const char* first_m = std::strchr(pic, 'M');
  if (first_m != nullptr) {
    std::size_t start = static_cast<std::size_t>(first_m - pic);
    std::size_t run = 0;
    while (start + run < plen && pic[start + run] == 'M') ++run;
    // c4rearrange has put the two month digits at the start of this run; the name now covers them,
    // so "DD MMM YY" shows "15 Mar 24". Names have nine characters, and a longer run is filled
    // with blanks.
    if (run >= 3) {
      std::int32_t month = c4text_to_long(date + 4, 2);
      if (month < 0) month = 1;
      if (month > 12) month = 12;
      const char* name = c4month_name(month);
      std::size_t keep = run < 9 ? run : 9;
      std::memcpy(area + start, name, keep);
      for (std::size_t k = keep; k < run; ++k) area[start + k] = ' ';
    }
  }
  return area;
}

char* c4date_from_picture(const char* text, const char* picture) {
  char* area = c4result_area();
  // Blanked before the text and picture are read, so neither may point into the shared area.
  std::memset(area, ' ', 8);
  area[8] = '\0';
  int seen_c = 0, seen_y = 0, seen_m = 0, seen_d = 0;
  std::size_t tlen = std::strlen(text);
  for (std::size_t i = 0; picture[i] != '\0' && i < tlen; ++i) {
    switch (picture[i]) {
      case 'C':
        if (seen_c < 2) area[0 + seen_c] = text[i];
        ++seen_c;
        break;
      case 'Y':
        if (seen_y < 2) area[2 + seen_y] = text[i];
        ++seen_y;
        break;
      case 'M':
        if (seen_m < 2) area[4 + seen_m] = text[i];
        ++seen_m;
        break;
      case 'D':
        if (seen_d < 2) area[6 + seen_d] = text[i];
        ++seen_d;
        break;
      default:
        break;
    }
  }
  // Must come before the defaults, which would turn a blank text into a real date.
  if (all_blank(area, 8)) return area;

  // Defaults depend on letters missing from the picture, not from the text: "03/24" read by
  // "MM/YY" gives "19240301".
  if (std::strchr(picture, 'C') == nullptr) std::memcpy(area + 0, "19", 2);
  if (std::strchr(picture, 'Y') == nullptr) std::memcpy(area + 2, "01", 2);
  if (std::strchr(picture, 'M') == nullptr) std::memcpy(area + 4, "01", 2);
  if (std::strchr(picture, 'D') == nullptr) std::memcpy(area + 6, "01", 2);

  int m_count = 0;
  for (const char* p = picture; *p; ++p)
    if (*p == 'M') ++m_count;
  if (m_count >= 3) {
    // The loop above stored the first two letters of the month's name here as if they were digits.
    area[4] = ' ';
    area[5] = ' ';
    std::size_t at = static_cast<std::size_t>(std::strchr(picture, 'M') - picture);
    char word[4] = {0, 0, 0, 0};
    std::size_t n = 0;
    while (n < 3 && at + n < tlen) {
      word[n] = text[at + n];
      ++n;
    }
    while (n > 0 && word[n - 1] == ' ') --n;
    word[n] = '\0';
    if (n > 0) {
      // Brought to the table's capitalisation, so "MAR" and "mar" both match "March".
      for (std::size_t k = 0; k < n; ++k) {
        char c = word[k];
        if (k == 0) {
          c = c4upper(c);
        } else if (c >= 'A' && c <= 'Z') {
          c = static_cast<char>(c - 'A' + 'a');
        }
        word[k] = c;
      }
      for (int m = 1; m <= 12; ++m) {
        // Only the letters given are compared and the first match wins: "Ju" is taken as June,
        // "Ma" as March.
        if (std::memcmp(kMonthNames[m], word, n) == 0) {
          c4long_to_text(m, area + 4, -2);
          break;
        }
      }
    }
  }
  // A day typed as " 5" becomes "05". A month name that matched nothing becomes "00", which
  // c4date_to_day_number refuses with -1.
  for (int i = 0; i < 8; ++i)
    if (area[i] == ' ') area[i] = '0';
  return area;
}

void c4today(char* out) {
  // One clock reading serves all three parts, so midnight passing in between cannot mix two dates.
  dbkit::platform::LocalTime t = dbkit::platform::platform().now();
  c4long_to_text(t.year, out, -4);
  c4long_to_text(t.month, out + 4, -2);
  c4long_to_text(t.day, out + 6, -2);
}
