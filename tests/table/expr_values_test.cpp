// Expressions without tables: constants, operators and functions through
// e4evaluate, the raw results of e4vary, the key form and the index form.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/table/expr_fixture.h"

namespace {

struct Case {
  const char* text;
  char type;         // type letter of the normal form
  const char* text_result;  // for C and D
  double number;     // for N (and L as 0 / 1)
};

const Case kCases[] = {
    // Precedence and grouping.
    {"8-2-1", 'N', nullptr, 5},
    {"2^3^2", 'N', nullptr, 64},
    {"2**3**2", 'N', nullptr, 64},
    {"2+3*4", 'N', nullptr, 14},
    {"(2+3)*4", 'N', nullptr, 20},
    {"2*3^2", 'N', nullptr, 18},
    {"12/4/3", 'N', nullptr, 1},
    {"  1 +\t2  ", 'N', nullptr, 3},
    // Numbers: signs belong to numbers, a lone point is a number.
    {".5", 'N', nullptr, 0.5},
    {"-5+3", 'N', nullptr, -2},
    {"2--1", 'N', nullptr, 3},
    {"+7", 'N', nullptr, 7},
    {"1.25.9", 'N', nullptr, 1.25},
    // A zero divisor gives 0.
    {"1/0", 'N', nullptr, 0},
    {"0/0", 'N', nullptr, 0},
    // Texts.
    {"'AB'+'CD'", 'C', "ABCD", 0},
    {"'AB  '-'CD'", 'C', "ABCD  ", 0},
    {"'AB'-'CD'", 'C', "ABCD", 0},
    {"'  '-'CD'", 'C', "CD  ", 0},
    {"\"it's\"", 'C', "it's", 0},
    {"''", 'C', "", 0},
    {"UPPER('abC1z')", 'C', "ABC1Z", 0},
    {"SUBSTR('ABC', 5, 2)", 'C', "", 0},
    {"SUBSTR('ABCDE', 2)", 'C', "BCDE", 0},
    {"SUBSTR('ABCDE', 2, 2)", 'C', "BC", 0},
    {"SUBSTR('ABCDE', 0, 2)", 'C', "AB", 0},
    {"SUBSTR('ABCDE', 3, -1)", 'C', "", 0},
    {"SUBSTR('ABCDE', 4, 99)", 'C', "DE", 0},
    {"substr('ABCDE', 5.9, 1.9)", 'C', "E", 0},
    {"STR(3.14159)", 'C', "         3", 0},
    {"STR(3.14159, 6, 2)", 'C', "  3.14", 0},
    {"STR(-2.5, 6, 1)", 'C', "  -2.5", 0},
    {"STR(12345, 3)", 'C', "***", 0},
    {"STR(5, 0)", 'C', "", 0},
    {"VAL('  12.5xyz')", 'N', nullptr, 12.5},
    {"VAL('abc')", 'N', nullptr, 0},
    {"VAL('-3')+1", 'N', nullptr, -2},
    // Comparisons of texts over the shorter length.
    {"'AB' = 'ABC'", 'L', nullptr, 0},
    {"'ABC' = 'AB'", 'L', nullptr, 1},
    {"'AB' < 'ABC'", 'L', nullptr, 1},
    {"'AB' <> 'ABC'", 'L', nullptr, 1},
    {"'ABC' # 'AB'", 'L', nullptr, 0},
    {"'B' > 'A'", 'L', nullptr, 1},
    {"'b' >= 'a'", 'L', nullptr, 1},
    {"'a' <= 'A'", 'L', nullptr, 0},
    {"'\xe9' > 'e'", 'L', nullptr, 1},  // bytes compare unsigned
    // Equal texts of equal length, with each comparison.
    {"'ABC' = 'ABC'", 'L', nullptr, 1},
    {"'ABC' # 'ABC'", 'L', nullptr, 0},
    {"'ABC' < 'ABC'", 'L', nullptr, 0},
    {"'ABC' <= 'ABC'", 'L', nullptr, 1},
    {"'ABC' > 'ABC'", 'L', nullptr, 0},
    {"'ABC' >= 'ABC'", 'L', nullptr, 1},
    {"'ABD' = 'ABC'", 'L', nullptr, 0},
    {"'ABC' < 'ABD'", 'L', nullptr, 1},
    {"'ABD' < 'ABC'", 'L', nullptr, 0},
    // Text comparisons bind tighter than .AND. and .OR.; .NOT. takes the
    // rest of its level.
    {"'A' < 'B' .AND. 'C' < 'B'", 'L', nullptr, 0},
    {"'A' < 'B' .AND. 'B' < 'C'", 'L', nullptr, 1},
    {"'B' < 'A' .OR. 'A' < 'B'", 'L', nullptr, 1},
    {".NOT. 'B' < 'A' .AND. 'A' < 'B'", 'L', nullptr, 1},
    {".NOT. 'A' < 'B' .AND. 'A' < 'B'", 'L', nullptr, 0},
    {"'A' < 'B' .AND. .NOT. 'C' < 'B'", 'L', nullptr, 1},
    {"'A' < 'B' .AND. .NOT. 'A' < 'B'", 'L', nullptr, 0},
    {"1 < 2", 'L', nullptr, 1},
    {"2 >= 2", 'L', nullptr, 1},
    {"3 <= 2", 'L', nullptr, 0},
    {"1 = 1.0", 'L', nullptr, 1},
    {".T. = .T.", 'L', nullptr, 1},
    {".T. # .F.", 'L', nullptr, 1},
    {".F. <> .F.", 'L', nullptr, 0},
    // Containment at every start, the last one included.
    {"'XYZ' $ 'AXYZB'", 'L', nullptr, 1},
    {"'B' $ 'AB'", 'L', nullptr, 1},
    {"'A' $ 'AB'", 'L', nullptr, 1},
    {"'AB' $ 'AB'", 'L', nullptr, 1},
    {"'ABC' $ 'AB'", 'L', nullptr, 0},
    {"'C' $ 'AB'", 'L', nullptr, 0},
    {"'' $ 'X'", 'L', nullptr, 1},
    {"'' $ ''", 'L', nullptr, 1},
    {"'A' $ ''", 'L', nullptr, 0},
    // Logical constants and operators; .NOT. reaches to the end of its level.
    {".TRUE.", 'L', nullptr, 1},
    {".t.", 'L', nullptr, 1},
    {".False.", 'L', nullptr, 0},
    {".T. .AND. .F.", 'L', nullptr, 0},
    {".T. .OR. .F.", 'L', nullptr, 1},
    {".F. .OR. .T. .AND. .F.", 'L', nullptr, 0},
    {".T. .OR. .NOT. .T.", 'L', nullptr, 1},
    {".NOT. .T. .AND. .F.", 'L', nullptr, 1},
    {"(.NOT. .T.) .AND. .F.", 'L', nullptr, 0},
    {".NOT. 1 = 2", 'L', nullptr, 1},
    {".T..AND..F.", 'L', nullptr, 0},
    {"1 = 1 .AND. 2 > 1", 'L', nullptr, 1},
    // IIF with each overload.
    {"IIF(.T., 'A', 'BB')", 'C', "A", 0},
    {"IIF(1 > 2, 1, 2)", 'N', nullptr, 2},
    {"IIF(.F., .T., .F.)", 'L', nullptr, 0},
    {"IIF(.T., STOD('20000101'), STOD('19991231'))", 'D', "20000101", 0},
    // Dates and day numbers.
    {"STOD('20000101')", 'D', "20000101", 0},
    {"DTOS(STOD('20000229'))", 'C', "20000229", 0},
    {"DTOC(STOD('19911231'))", 'C', "12/31/91", 0},
    {"CTOD('12/31/91') = STOD('19911231')", 'L', nullptr, 1},
    {"DAY(STOD('19911231'))", 'N', nullptr, 31},
    {"MONTH(STOD('19911231'))", 'N', nullptr, 12},
    {"YEAR(STOD('19911231'))", 'N', nullptr, 1991},
    {"STOD('20000101') - STOD('19991231')", 'N', nullptr, 1},
    {"STOD('20000101') + 1", 'D', "20000102", 0},
    {"1 + STOD('20000228')", 'D', "20000229", 0},
    {"STOD('20000101') - 1", 'D', "19991231", 0},
    {"STOD('20000101') > STOD('19991231')", 'L', nullptr, 1},
    // Every comparison of two dates, equal and not.
    {"STOD('20000101') # STOD('20000102')", 'L', nullptr, 1},
    {"STOD('20000101') # STOD('20000101')", 'L', nullptr, 0},
    {"STOD('20000101') <> STOD('20000101')", 'L', nullptr, 0},
    {"STOD('20000101') = STOD('20000101')", 'L', nullptr, 1},
    {"STOD('20000101') = STOD('20000102')", 'L', nullptr, 0},
    {"STOD('20000101') < STOD('20000102')", 'L', nullptr, 1},
    {"STOD('20000102') < STOD('20000102')", 'L', nullptr, 0},
    {"STOD('20000102') <= STOD('20000102')", 'L', nullptr, 1},
    {"STOD('20000103') <= STOD('20000102')", 'L', nullptr, 0},
    {"STOD('20000101') >= STOD('20000102')", 'L', nullptr, 0},
    {"STOD('20000102') >= STOD('20000102')", 'L', nullptr, 1},
    {"STOD('20000102') > STOD('20000102')", 'L', nullptr, 0},
    // A day number outside the years 1 to 9999 has no date text.
    {"DTOS(STOD('20000101') - 9999999)", 'C', "        ", 0},
    {"STOD('20000101') + 99999999", 'D', "        ", 0},
};

}  // namespace

TEST_F(ExprTest, CaseTable) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    char* r = e4evaluate(c.text);
    ASSERT_NE(r, nullptr) << (errors().empty() ? "" : errors().back());
    ASSERT_EQ(e4result_type(), c.type);
    switch (c.type) {
      case 'C':
      case 'D':
        EXPECT_EQ(bytes(r), c.text_result);
        EXPECT_EQ(r[e4result_length()], '\0');
        break;
      case 'N':
        EXPECT_EQ(e4result_length(), 8);
        EXPECT_DOUBLE_EQ(real(r), c.number);
        break;
      case 'L':
        EXPECT_EQ(e4result_length(), 2);
        EXPECT_EQ(logical(r), static_cast<int>(c.number));
        break;
    }
  }
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(ExprTest, RawResultsKeepTheirTypes) {
  struct Raw {
    const char* text;
    char type;
    int length;
  } const raws[] = {
      {"STOD('20000101')", 'd', 8}, {"DATE()", 'd', 8},  {"1", 'N', 8},
      {"'ABC'", 'C', 3},            {".T.", 'L', 2},      {"TIME()", 'C', 8},
  };
  for (const Raw& w : raws) {
    SCOPED_TRACE(w.text);
    ASSERT_NE(with_code(w.text, e4vary), nullptr);
    EXPECT_EQ(e4result_type(), w.type);
    EXPECT_EQ(e4result_length(), w.length);
  }
  char* r = with_code("STOD('20000101')", e4vary);
  EXPECT_DOUBLE_EQ(real(r), 2451545.0);
}

TEST_F(ExprTest, DateAndTimeComeFromTheClock) {
  screen.set_clock({2026, 3, 7, 9, 5, 0});
  char* r = e4evaluate("date()");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(e4result_type(), 'D');
  EXPECT_EQ(bytes(r), "20260307");
  r = e4evaluate("time()");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(e4result_type(), 'C');
  EXPECT_EQ(bytes(r), "09:05:00");
  r = e4evaluate("Date() - STOD('20260301')");
  ASSERT_NE(r, nullptr);
  EXPECT_DOUBLE_EQ(real(r), 6.0);
  screen.set_clock({1999, 12, 31, 23, 59, 58});
  EXPECT_EQ(bytes(e4evaluate("DTOS(DATE())")), "19991231");
  EXPECT_EQ(bytes(e4evaluate("TIME()")), "23:59:58");
}

TEST_F(ExprTest, NumberKeyForm) {
  struct KeyCase {
    const char* text;
    const char* key;
  } const keys[] = {
      {"123.456", "00000000000123.46"},
      {"0", "00000000000000.00"},
      {"0.5", "00000000000000.50"},
      {"10^15", "*****************"},
      {"99999999999999", "99999999999999.00"},
      {"-5", ",,,,,,,,,,,,,'.,,"},  // 13 "," for the zeros
  };
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(k.text);
    char* r = with_code(k.text, e4key_form);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(e4result_type(), 'n');
    EXPECT_EQ(e4result_length(), 17);
    EXPECT_EQ(bytes(r), k.key);
    EXPECT_EQ(r[17], '\0');
  }
  // Keys order as the numbers do, negatives first and larger magnitudes
  // before smaller ones.
  const char* ordered[] = {"-1000", "-5.5", "-5", "-0.01", "0", "0.01", "5", "1000"};
  std::vector<std::string> got;
  for (const char* t : ordered) got.push_back(bytes(with_code(t, e4key_form)));
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());
}

TEST_F(ExprTest, OtherKeyFormsAndIndexKeys) {
  char* r = with_code("STOD('20000101') + 1", e4key_form);
  EXPECT_EQ(e4result_type(), 'D');
  EXPECT_EQ(bytes(r), "20000102");
  r = with_code("'AB'", e4key_form);
  EXPECT_EQ(e4result_type(), 'C');
  EXPECT_EQ(bytes(r), "AB");

  // The index form keeps the exact real and turns dates into day numbers.
  r = with_code("123.456", e4index_key);
  EXPECT_EQ(e4result_type(), 'N');
  EXPECT_EQ(real(r), 123.456);
  r = with_code("STOD('20000101')", e4index_key);
  EXPECT_EQ(e4result_type(), 'D');
  EXPECT_EQ(e4result_length(), 8);
  EXPECT_EQ(real(r), 2451545.0);
  // A NaN has no place in an ordered index: it is stored as 0.
  r = with_code("(-1)^0.5", e4vary);
  EXPECT_TRUE(std::isnan(real(r)));
  r = with_code("(-1)^0.5", e4index_key);
  EXPECT_EQ(real(r), 0.0);
  r = with_code("'AB'+'C'", e4index_key);
  EXPECT_EQ(e4result_type(), 'C');
  EXPECT_EQ(bytes(r), "ABC");
}

TEST_F(ExprTest, CompiledBlockIsTheCallers) {
  char* code = nullptr;
  int size = e4make_code("1 + 2", &code);
  ASSERT_GT(size, 0);
  ASSERT_NE(code, nullptr);
  EXPECT_STREQ(e4source(code), "1 + 2");
  // The block stands on its own: the area may be reused in between.
  ASSERT_NE(e4evaluate("'something else'"), nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(real(e4vary(code)), 3.0);
  std::free(code);
}

TEST_F(ExprTest, TypeCheckOfABlock) {
  char* code = nullptr;
  struct Typed {
    const char* text;
    int type;
  } const typed[] = {{"1 + 2", 'N'}, {"DATE()", 'd'}, {"'A' + 'B'", 'C'}, {"1 < 2", 'L'}};
  for (const Typed& t : typed) {
    ASSERT_GT(e4make_code(t.text, &code), 0);
    EXPECT_EQ(e4type_check(code), t.type) << t.text;
    std::free(code);
  }
}

TEST_F(ExprTest, ResultFillingTheAreaIsTerminated) {
  // 23 texts of 128 characters and one of 56: exactly the 3,000 bytes.
  std::string text = "SUBSTR(STR(1, 128), 1, 56)";
  for (int i = 0; i < 23; ++i) text += " + STR(1, 128)";
  char* r = e4evaluate(text.c_str());
  ASSERT_NE(r, nullptr) << errors().back();
  EXPECT_EQ(e4result_length(), kE4AreaSize);
  EXPECT_EQ(r[kE4AreaSize], '\0');
  // One more character does not fit.
  text += " + 'x'";
  EXPECT_EQ(e4evaluate(text.c_str()), nullptr);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors().back(), report(540, {text}));
}
