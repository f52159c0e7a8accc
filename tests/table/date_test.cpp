// Dates: day numbers both ways over the whole calendar, the blank date,
// values no date holds, and pictures both ways.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "dbkit/table/date.h"

namespace {

// Day numbers run on from 1 January of year 1, which is 1721426. The century rule shows in the
// pair 20000229, taken, and 19000229, refused.
TEST(DateDayNumber, KnownDatesAndIllegalOnes) {
  struct Case {
    const char* text;
    int result;
    double day;
  } cases[] = {
      {"20000101", 0, 2451545}, {"19000101", 0, 2415021}, {"00010101", 0, 1721426},
      {"20000229", 0, 2451604}, {"19000229", -1, 0},      {"19991301", -1, 0},
      {"19990100", -1, 0},      {"19990431", -1, 0},      {"99991231", 0, 5373484},
      {"19990001", -1, 0},      {"19990631", -1, 0},      {"20240701", 0, 2460493},
  };
  for (const Case& c : cases) {
    // No row expects -7, so a refused date that still wrote to v would show.
    double v = -7;
    EXPECT_EQ(c4date_to_day_number(c.text, &v), c.result) << c.text;
    if (c.result == 0)
      EXPECT_EQ(v, c.day) << c.text;
    else
      EXPECT_EQ(v, -7) << c.text << ": out must stay untouched";
  }
  // A blank date is told apart from an impossible one: it returns -2, not -1, and does write its
  // out value.
  double v = 0;
  EXPECT_EQ(c4date_to_day_number("        ", &v), -2);
  EXPECT_EQ(v, kC4BlankDay);
}

TEST(DateDayNumber, EveryDayOfYearsOneTo9999RoundTrips) {
  char text[9] = {0};
  char back[9] = {0};
  // The day number of 1 January of year 1, the first date the loops build.
  double expected = kC4DayBase + 1;
  for (int y = 1; y <= 9999; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= 31; ++d) {
        const int parts[] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10,
                             m / 10,   m % 10,      d / 10,     d % 10};
        for (int k = 0; k < 8; ++k) text[k] = static_cast<char>('0' + parts[k]);
        double v = 0;
        // Refused dates such as 31 April do not advance expected, so the accepted ones must be
        // numbered without a gap or a repeat. A real date refused by mistake makes the next
        // accepted date fail.
        if (c4date_to_day_number(text, &v) != 0) continue;
        ASSERT_EQ(v, expected) << text;
        c3dt_dbf(back, v + 0.75);  // the fraction of a day is cut off
        // c3dt_dbf writes eight characters and no terminator, hence the explicit length.
        ASSERT_EQ(std::string(back, 8), text);
        expected += 1;
      }
    }
  }
  // 1721426 plus the 3652059 days of 9999 years. Only this check would notice 31 December 9999
  // being refused, as no later date follows it.
  EXPECT_EQ(expected, 5373485);
}

TEST(DateDayNumber, BlankAndImpossibleValuesGiveEightBlanksOnly) {
  const double values[] = {kC4BlankDay,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           0.0,
                           -5e9,
                           kC4DayBase,           // 31 December of year 0
                           5373485.0,            // 1 January 10000
                           1e18};
  for (double v : values) {
    char out[10];
    // The fill makes a ninth character written by c3dt_dbf visible.
    std::memset(out, '#', sizeof out);
    c3dt_dbf(out, v);
    EXPECT_EQ(std::string(out, 8), "        ") << v;
    EXPECT_EQ(out[8], '#') << "nothing written after the eight characters";
  }
}

// The last day of every month, against the standard library's calendar:
// its day of the year, and the day after it refused.
TEST(DateCalendar, EveryMonthEndsOnItsLastDay) {
  using namespace std::chrono;
  // A century year without a leap day, a common year, a century year with one, and an ordinary
  // leap year.
  for (int y : {1900, 1999, 2000, 2024}) {
    for (unsigned m = 1; m <= 12; ++m) {
      SCOPED_TRACE(std::to_string(y) + "-" + std::to_string(m));
      const year_month_day_last end{year{y} / month{m} / last};
      const int last_day = static_cast<int>(static_cast<unsigned>(end.day()));
      // The subtraction counts from zero and days of the year from one: 29 February 2000 is 59
      // days after 1 January, so day 60.
      const int expected =
          (sys_days{year_month_day{end}} - sys_days{year{y} / January / 1}).count() + 1;
      const auto yy = static_cast<std::int16_t>(y);
      const auto mm = static_cast<std::int16_t>(m);
      EXPECT_EQ(c4day_of_year(yy, mm, static_cast<std::int16_t>(last_day)), expected);
      EXPECT_EQ(c4day_of_year(yy, mm, static_cast<std::int16_t>(last_day + 1)), -1);
      std::int16_t month = 0, day = 0;
      ASSERT_EQ(c4month_and_day(yy, expected, &month, &day), 0);
      EXPECT_EQ(month, mm);
      EXPECT_EQ(day, last_day);
    }
  }
}

TEST(DateCalendar, Helpers) {
  EXPECT_EQ(c4days_before_year(1), 0);
  EXPECT_EQ(c4days_before_year(2), 365);
  EXPECT_EQ(c4days_before_year(2001), 730485);
  EXPECT_EQ(c4day_of_year(2000, 3, 1), 61);
  EXPECT_EQ(c4day_of_year(1999, 3, 1), 60);
  EXPECT_EQ(c4day_of_year(-1, 3, 1), -1);
  EXPECT_EQ(c4day_of_year(1999, 0, 1), -1);
  EXPECT_EQ(c4day_of_year(1999, 13, 1), -1);
  // Preset to a value no call below gives, so each result is seen to be written.
  std::int16_t m = 9, d = 9;
  EXPECT_EQ(c4month_and_day(2000, 60, &m, &d), 0);
  EXPECT_EQ(m, 2);
  EXPECT_EQ(d, 29);
  EXPECT_EQ(c4month_and_day(1999, 60, &m, &d), 0);
  EXPECT_EQ(m, 3);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(c4month_and_day(2000, 366, &m, &d), 0);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 31);
  // Unlike c4date_to_day_number, a refusal here does write its outputs: both become zero.
  EXPECT_EQ(c4month_and_day(1999, 366, &m, &d), -1);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(d, 0);
  EXPECT_STREQ(c4month_name(2), "Febuary  ");
  EXPECT_STREQ(c4month_name(0), "         ");
}

// Two M's give digits, three or more the name, cut or blank-padded to the run's length. Letters
// beyond what a part can fill stay as they are: DDD gives 31D.
TEST(DatePicture, Formatting) {
  struct Case {
    const char* date;
    const char* picture;
    const char* expected;
  } cases[] = {
      {"19911231", "DD/MM/YY", "31/12/91"},
      {"19911231", "DDMMYY", "311291"},
      {"19911231", "CCYYMMDD", "19911231"},
      {"19911231", "DD MMM YY", "31 Dec 91"},
      {"19911231", "MM/DD/YY", "12/31/91"},
      {"19910215", "MMMMMMMMMMMM", "Febuary     "},
      {"19911231", "DDD-YYYYY", "31D-91YYY"},
      {"19911231", "dd/mm/yy", "dd/mm/yy"},
      {"        ", "DD/MM/YY", "  /  /  "},
      {"        ", "DD MMM YY", "         "},
      {"19911331", "DD MMM YY", "31 Dec 91"},
      {"19910031", "MMM", "   "},
      {"1991", "DD/MM/YYYY", "  /  /91YY"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c4date_picture(c.date, c.picture), c.expected)
        << c.date << " through " << c.picture;
}

// Without CC the century is 19, and a missing month or day becomes 01. A blank inside a part reads
// as zero, so "3 " is day 30. The day is not checked against the month: 31 FEB passes through.
TEST(DatePicture, Reading) {
  struct Case {
    const char* text;
    const char* picture;
    const char* expected;
  } cases[] = {
      {"31/12/91", "DD/MM/YY", "19911231"},
      {"  /  /  ", "DD/MM/YY", "        "},
      {"31 dec 91", "DD MMM YY", "19911231"},
      {"31 FEB 91", "DD MMM YY", "19910231"},
      {"31 xyz 91", "DD MMM YY", "19910031"},
      {"311291", "DDMMYY", "19911231"},
      {"12/91", "MM/YY", "19911201"},
      {"2024", "CCYY", "20240101"},
      {"3 /1 /91", "DD/MM/YY", "19911030"},
      {"2024 15", "CCYY DD", "20240115"},
      {"123", "DDD", "19010112"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c4date_from_picture(c.text, c.picture), c.expected)
        << c.text << " through " << c.picture;
}

// Each letter of the second string takes the character at the next unused place of that letter in
// the last one. The Y's stand at places 2 and 3 of CCYYMMDD, giving C and D; x has no match and
// stays.
TEST(DatePicture, RearrangeMatchesLettersInOrder) {
  char out[32];
  c4rearrange(out, "ABCDEFGH", "xYYxMMx", "CCYYMMDD");
  EXPECT_STREQ(out, "xCDxEFx");
}

}  // namespace
