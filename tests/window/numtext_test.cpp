// Number text: fixed-width integers, fixed-decimal reals with ties to even,
// the locale-free readers and trailing-blank cutting.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "dbkit/window/numtext.h"

namespace {

// Checks the number writers and readers first against tables of exact results, then against each
// other. The integer writer fills a buffer given by the caller and adds no zero byte, while the
// writer for reals returns a terminated text in one shared area that its next call overwrites, so
// a result must be used or copied before then. The readers take a pointer and a length and stop at
// the first character that cannot continue the number. The random tests write a value, read it
// back and compare, and then feed the readers arbitrary bytes. The last test covers the change to
// upper case.
struct LongCase {
  std::int32_t value;
  std::int16_t width;
  const char* text;
};

TEST(LongToText, WritesExactlyTheWidth) {
  // A negative width pads with zeros: 91 in -4 gives 0091. A negative value has no zero-padded
  // form, so -5 in -3 is all stars although two characters would fit. The smallest 32-bit value
  // needs 11 cells and turns to stars in 10.
  const LongCase cases[] = {
      {91, -4, "0091"},        {-12, 6, "   -12"},      {1234, 3, "***"},
      {-5, -3, "***"},         {0, 5, "    0"},        {-123, 3, "***"},
      {12345, 3, "***"},       {-12, 3, "-12"},        {7, 1, "7"},
      {-7, 1, "*"},            {-7, 2, "-7"},          {0, -3, "000"},
      {100, 5, "  100"},       {999, 3, "999"},        {1000, 3, "***"},
      {std::numeric_limits<std::int32_t>::min(), 11, "-2147483648"},
      {std::numeric_limits<std::int32_t>::min(), 10, "**********"},
      {std::numeric_limits<std::int32_t>::max(), 10, "2147483647"},
  };
  for (const LongCase& c : cases) {
    char buf[32];
    // The filler shows where writing stopped: the byte after the width must still be #, so not
    // even a zero byte may follow the digits.
    std::memset(buf, '#', sizeof buf);
    char* r = c4long_to_text(c.value, buf, c.width);
    EXPECT_EQ(r, buf);
    std::size_t n = std::strlen(c.text);
    EXPECT_EQ(std::string(buf, n), c.text) << c.value << " width " << c.width;
    EXPECT_EQ(buf[n], '#') << "wrote past the width";
  }
}

TEST(LongToText, ZeroWidthWritesNothing) {
  char buf[4] = {'#', '#', '#', '#'};
  c4long_to_text(5, buf, 0);
  EXPECT_EQ(std::string(buf, 4), "####");
}

// A row for the writer of reals. Its result is terminated, so the whole text is compared, padding
// included.
struct DoubleCase {
  double value;
  std::int16_t width, decimals;
  const char* text;
};

TEST(DoubleToText, LayoutOfSignsDigitsAndPoint) {
  // The zero before the point is dropped when the width is short: -0.5 with two decimals is -0.50
  // in 6 cells but -.50 in 4. Whether a value fits is judged after rounding, as 99.995 becomes
  // 100.00 and needs 6. Unlike with integers, a negative width still pads with blanks.
  const DoubleCase cases[] = {
      {1234.567, 10, 2, "   1234.57"},
      {-0.5, 6, 2, " -0.50"},
      {0.5, 4, 2, "0.50"},
      {-0.5, 4, 2, "-.50"},
      {12345, 4, 0, "****"},
      {-12, 3, 0, "-12"},
      {-123, 3, 0, "***"},
      {0.05, 5, 2, " 0.05"},
      {0.001234, 8, 5, " 0.00123"},
      {0.0, 5, 2, " 0.00"},
      {0.0, 1, 0, "0"},
      {7.0, 1, 0, "7"},
      {-7.0, 2, 0, "-7"},
      {-7.0, 1, 0, "*"},
      {99.995, 6, 2, "100.00"},
      {99.995, 5, 2, "*****"},
      {-9.5, 3, 0, "-10"},
      {1.5, -6, 2, "  1.50"},
      {1e20, 25, 2, " 100000000000000000000.00"},
  };
  for (const DoubleCase& c : cases)
    EXPECT_STREQ(c4double_to_text(c.value, c.width, c.decimals), c.text)
        << c.value << " width " << c.width << " decimals " << c.decimals;
}

TEST(DoubleToText, RoundsTheExactValueHalfToEven) {
  // A tie exists only where the stored binary value lies exactly halfway: 0.125 does and goes to
  // the even 0.12. The double nearest to 1.115 lies just below it and gives 1.11, while the one
  // for 8.345 lies just above and gives 8.35.
  const DoubleCase cases[] = {
      // Exact binary ties go to the even digit.
      {0.125, 5, 2, " 0.12"},
      {0.375, 5, 2, " 0.38"},
      {2.5, 3, 0, "  2"},
      {3.5, 3, 0, "  4"},
      {0.5, 2, 0, " 0"},
      {-2.5, 3, 0, " -2"},
      // Decimal "ties" that are not exact in binary round by their true value.
      {1.115, 5, 2, " 1.11"},
      {2.675, 5, 2, " 2.67"},
      {8.345, 5, 2, " 8.35"},
      {0.045, 5, 2, " 0.04"},
  };
  for (const DoubleCase& c : cases)
    EXPECT_STREQ(c4double_to_text(c.value, c.width, c.decimals), c.text)
        << c.value << " width " << c.width << " decimals " << c.decimals;
}

TEST(DoubleToText, DecimalsAreCutToFitTheWidthAndFifteen) {
  // Decimals above width - 1 are cut: nothing is left before the point.
  EXPECT_STREQ(c4double_to_text(0.25, 3, 5), ".25");
  // Width 3 leaves 2 decimals, so .25 fills it and the sign has no cell left.
  EXPECT_STREQ(c4double_to_text(-0.25, 3, 5), "***");
  EXPECT_STREQ(c4double_to_text(1.25, 3, 5), "***");
  // At most 15 decimals.
  EXPECT_STREQ(c4double_to_text(0.5, 20, 18), "   0.500000000000000");
  // The width is at most 128.
  const char* wide = c4double_to_text(1.0, 200, 0);
  // A width of 200 is taken as 128, with the digit in the last cell.
  EXPECT_EQ(std::strlen(wide), 128u);
  EXPECT_EQ(wide[127], '1');
}

TEST(DoubleToText, NonFiniteAndTinyNegatives) {
  // NaN and both infinities have no digits to show, so they fill the width with stars like a value
  // that does not fit.
  EXPECT_STREQ(c4double_to_text(std::nan(""), 5, 2), "*****");
  EXPECT_STREQ(c4double_to_text(HUGE_VAL, 4, 0), "****");
  EXPECT_STREQ(c4double_to_text(-HUGE_VAL, 4, 0), "****");
  // A value that rounds to zero is written as zero, without a sign.
  EXPECT_STREQ(c4double_to_text(-0.001, 6, 2), "  0.00");
  EXPECT_STREQ(c4double_to_text(-0.0, 3, 0), "  0");
}

TEST(DoubleToText, ResultLivesInTheSharedArea) {
  char* a = c4double_to_text(1.0, 3, 0);
  EXPECT_EQ(a, c4result_area());
  c4double_to_text(22.0, 3, 0);
  // The first pointer now shows the second result: a caller that needs two texts at once must copy
  // the first.
  EXPECT_STREQ(a, " 22");
}

// Used for both readers. The value is a double, which holds every 32-bit integer exactly, so the
// cast back in the integer test loses nothing.
struct ReadCase {
  const char* text;
  int len;  // -1: strlen
  double value;
};

TEST(TextToLong, ReadsBlanksSignAndDigits) {
  // 126 blanks and two digits make 128 characters; reading stops after 127, so only the 4 is seen.
  std::string long_blanks(126, ' ');
  long_blanks += "42";
  // Values out of range stop at the nearest 32-bit limit instead of wrapping. The row with a zero
  // byte inside gives its length of 5 itself, because strlen would stop at 2 and never test that
  // the reader ends there.
  const ReadCase cases[] = {
      {"  123", -1, 123},        {"-45x", -1, -45},        {"+7", -1, 7},
      {"abc", -1, 0},            {"", 0, 0},               {"12 34", -1, 12},
      {"\t 5", -1, 5},           {"12345", 3, 123},        {"-", -1, 0},
      {"1.9", -1, 1},            {"0x1A", -1, 0},          {"12\0 3", 5, 12},
      {"99999999999", -1, 2147483647.0},
      {"-99999999999", -1, -2147483648.0},
      {"-2147483648", -1, -2147483648.0},
      {long_blanks.c_str(), -1, 4},  // at most 127 characters are read
  };
  for (const ReadCase& c : cases) {
    int len = c.len < 0 ? static_cast<int>(std::strlen(c.text)) : c.len;
    EXPECT_EQ(c4text_to_long(c.text, len), static_cast<std::int32_t>(c.value))
        << "\"" << c.text << "\"";
  }
  // A negative length and a null pointer both read as 0.
  EXPECT_EQ(c4text_to_long("7", -5), 0);
  EXPECT_EQ(c4text_to_long(nullptr, 3), 0);
}

TEST(TextToDouble, ReadsTheLongestNumberAtTheStart) {
  // 48 blanks and two digits make 50 characters, one more than is read, so the result is 1.
  std::string long_blanks(48, ' ');
  long_blanks += "12";
  // An exponent counts only with digits after it: 1e and 1e+ both read as 1. Words such as nan and
  // inf are no numbers, and 0x1A ends after its first 0.
  const ReadCase cases[] = {
      {"  1.5", -1, 1.5},     {"-2.25e2", -1, -225},  {".5", -1, 0.5},
      {"5.", -1, 5},          {"1e", -1, 1},          {"1e+", -1, 1},
      {"1e3x", -1, 1000},     {"2E-2", -1, 0.02},     {"nan", -1, 0},
      {"inf", -1, 0},         {"-infinity", -1, 0},   {"0x1A", -1, 0},
      {"-", -1, 0},           {"+.e5", -1, 0},        {"1.2.3", -1, 1.2},
      {"12,5", -1, 12},       {"1e-400", -1, 0},      {"123.456", 5, 123.4},
      {"0.1", -1, 0.1},       {"  -0.000", -1, 0},
      {long_blanks.c_str(), -1, 1},  // at most 49 characters are read
  };
  for (const ReadCase& c : cases) {
    int len = c.len < 0 ? static_cast<int>(std::strlen(c.text)) : c.len;
    // Compared without tolerance, so 0.1 must give the very double the compiler makes of it.
    EXPECT_EQ(c4text_to_double(c.text, len), c.value) << "\"" << c.text << "\"";
  }
  // Too large a real becomes an infinity with its sign, where the integer reader stops at its
  // limit.
  EXPECT_EQ(c4text_to_double("1e400", 5), HUGE_VAL);
  EXPECT_EQ(c4text_to_double("-1e400", 6), -HUGE_VAL);
}

TEST(CutBlanks, TerminatesAndRemovesTrailingBlanks) {
  // The count covers the whole area. The text ends at the zero byte in place 4, the two blanks
  // before it become zeros, and the bytes after it stay.
  char a[8] = {'a', 'b', ' ', ' ', '\0', 'x', 'x', 'x'};
  c4cut_blanks(a, 8);
  EXPECT_STREQ(a, "ab");
  EXPECT_EQ(a[2], '\0');
  EXPECT_EQ(a[3], '\0');
  EXPECT_EQ(a[5], 'x');

  // The z is given up for the zero byte, and then the blank before it is cut.
  char b[5] = {'a', 'b', 'c', ' ', 'z'};  // no zero byte: the last byte ends it
  c4cut_blanks(b, 5);
  EXPECT_STREQ(b, "abc");

  char c[4] = {' ', ' ', ' ', ' '};
  c4cut_blanks(c, 4);
  EXPECT_EQ(c[0], '\0');

  // With a count of 0 there is no last byte to end the text in, so nothing may be written.
  char d[3] = {'q', 'q', 'q'};
  c4cut_blanks(d, 0);
  EXPECT_EQ(d[0], 'q');
}

}  // namespace

namespace {

// Text written and read back gives the value again, to within the rounding
// of the decimals; text that did not fit is all "*". Random values of every
// size, widths and decimals.
TEST(NumberTextRoundTrip, WrittenTextReadsBackAsTheRoundedValue) {
  // A fixed seed makes each run use the same values, so a failure can be repeated. It must not be
  // 0, because shifts and exclusive-ors of 0 only give 0 again.
  std::uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto next = [&seed] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  for (int n = 0; n < 20000; ++n) {
    int width = static_cast<int>(next() % 30) + 1;
    int decimals = static_cast<int>(next() % 8);
    // Gives -1000000 to 1000000 in steps of 0.001; the next line scales that by a power of two
    // from -20 to 19.
    double mantissa = static_cast<double>(next() % 2000000001) / 1000.0 - 1000000.0;
    double value = std::ldexp(mantissa, static_cast<int>(next() % 40) - 20);
    // Copied into a string at once, since the shared area is overwritten by the next call.
    std::string text = c4double_to_text(value, static_cast<std::int16_t>(width),
                                        static_cast<std::int16_t>(decimals));
    ASSERT_EQ(text.size(), static_cast<std::size_t>(width));
    if (text.find('*') != std::string::npos) {
      // One star means the value did not fit, and then no digit may stand beside it.
      EXPECT_EQ(text, std::string(static_cast<std::size_t>(width), '*'));
      continue;
    }
    // Cuts the decimals as the writer does: width 3 with 7 decimals leaves 2.
    int d = std::min(decimals, width - 1);
    double back = c4text_to_double(text.c_str(), width);
    // The text may be off by half a unit of its last decimal, 0.005 for two; the small extra terms
    // allow for rounding in the comparison itself.
    EXPECT_LE(std::fabs(back - value), 0.5 * std::pow(10.0, -d) * (1 + 1e-9) + 1e-9 * std::fabs(value))
        << value << " width " << width << " decimals " << decimals << " gave \"" << text << "\"";

    // The subtraction wraps in unsigned arithmetic, and the cast brings it back to -2000000000 to
    // 2000000000.
    std::int32_t whole = static_cast<std::int32_t>(next() % 4000000001ull - 2000000000ll);
    char buf[32];
    c4long_to_text(whole, buf, static_cast<std::int16_t>(width > 12 ? 12 : width));
    // The length is given because the integer writer leaves no zero byte in buf.
    std::string lt(buf, static_cast<std::size_t>(width > 12 ? 12 : width));
    if (lt.find('*') == std::string::npos) {
      EXPECT_EQ(c4text_to_long(lt.c_str(), static_cast<int>(lt.size())), whole) << lt;
    }
  }
}

TEST(NumberTextRoundTrip, ArbitraryBytesNeverBreakTheReaders) {
  std::uint64_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>(seed >> 33);
  };
  // The zero byte inside is one of the characters drawn; sizeof less 1 leaves out only the one
  // that ends the literal.
  const char alphabet[] = " +-.eE0123456789\t\0xn";
  for (int n = 0; n < 20000; ++n) {
    char buf[64];
    // Lengths run from 0 to 63 and no zero byte is added, so the readers must go by the length
    // alone.
    int len = static_cast<int>(next() % 64);
    for (int i = 0; i < len; ++i)
      buf[i] = (next() % 4 == 0) ? static_cast<char>(next() % 256)
                                 : alphabet[next() % (sizeof alphabet - 1)];
    double v = c4text_to_double(buf, len);
    EXPECT_FALSE(std::isnan(v));
    (void)c4text_to_long(buf, len);
  }
}

// Only a to z change case: code page 437 letters, digits, signs and key
// codes past 255 stay; the counted form stops at its count and at a zero.
TEST(UpperCase, OnlyAToZChange) {
  // The brace comes right after z in the code page and the backquote below right before a, so both
  // test the ends of the range.
  EXPECT_EQ(c4upper_copy("inv1.ndx Ab_9z{"), "INV1.NDX AB_9Z{");
  EXPECT_EQ(c4upper_copy("\x81\x84\xa4`"), "\x81\x84\xa4`");
  EXPECT_EQ(c4upper('q'), 'Q');
  // The low byte is that of a, but the whole code lies past 255 and must not change.
  EXPECT_EQ(c4upper(0x1E00 + 'a'), 0x1E00 + 'a');
  char text[] = "abc\0de";
  // A count of 2 leaves the c small; the count of 7 below reaches it but stops at the zero byte,
  // so d and e wait for the call that starts at them.
  c4upper_text(text, 2);
  EXPECT_EQ(std::string(text, 7), std::string("ABc\0de", 7));
  c4upper_text(text, 7);
  EXPECT_EQ(std::string(text, 7), std::string("ABC\0de", 7));
  c4upper_text(text + 4);
  EXPECT_EQ(std::string(text, 7), std::string("ABC\0DE", 7));
}

}  // namespace
