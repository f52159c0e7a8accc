// Expressions over table fields: loads and their conversions, table names
// before "->", the functions of the expression's table, field key forms and
// index key values, against small tables written in a temporary directory.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbkit/table/d4.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/scratch_dir.h"
#include "tests/table/expr_fixture.h"

namespace {

// Writes a dBASE III data file: header, descriptors, terminator, records
// (each its deletion flag and fields' characters), end-of-file byte.
void write_dbf(const std::string& path, const std::vector<dbfbytes::Field>& fields,
               const std::vector<std::string>& records) {
  const int record_length = dbfbytes::record_length(fields);
  std::string h = dbfbytes::head(fields, static_cast<std::uint32_t>(records.size()), 124, 1, 1);
  for (const std::string& r : records) {
    EXPECT_EQ(static_cast<int>(r.size()), record_length) << r;
    h += r;
  }
  h += '\x1A';
  std::ofstream(path, std::ios::binary) << h;
}

class ExprFieldsTest : public ExprTest {
 protected:
  void SetUp() override {
    ExprTest::SetUp();
    ASSERT_TRUE(scratch_.make("expr_fields"));
    dir_ = scratch_.path().string();
    //                 NAME      AMOUNT  WHEN    O COUNT NOTE      ODD
    write_dbf("PEOPLE.DBF",
              {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"WHEN", 'D', 8, 0},
               {"OK", 'L', 1, 0}, {"COUNT", 'N', 5, 0}, {"NOTE", 'M', 10, 0},
               {"ODD", 'N', 3, 3}, {"RATE", 'F', 6, 1}},
              {" Smith        -5.0020000101T   420000000001  5   1.5",
               "*Jones         5.00        n     0000000002 12  -2.0",
               " brown             20001350Y   -70000000003     10.0"});
    write_dbf("OTHER.DBF", {{"CODE", 'C', 4, 0}},
              {" A1  ", " B2  ", " C3  ", " D4  ", " E5  "});
    people_ = d4open_table("PEOPLE");
    ASSERT_GE(people_, 0);
  }
  void TearDown() override {
    d4close_every();
    scratch_.remove();
    ExprTest::TearDown();
  }

  // The normal form of `text` on record `n` of the current table.
  char* on_record(std::int32_t n, const char* text) {
    EXPECT_EQ(d4move_to(n), 0);
    return e4evaluate(text);
  }

  std::int16_t people_ = -1;
  testfiles::ScratchDir scratch_;
  std::string dir_;
};

}  // namespace

TEST_F(ExprFieldsTest, FieldsInTheirNormalForms) {
  struct FieldCase {
    std::int32_t record;
    const char* text;
    char type;
    const char* chars;  // C and D
    double number;      // N, and L as 0 / 1
  } const cases[] = {
      {1, "NAME", 'C', "Smith     ", 0},
      {1, "name", 'C', "Smith     ", 0},
      {1, "people->name", 'C', "Smith     ", 0},
      {1, "AMOUNT", 'N', nullptr, -5},
      {1, "AMOUNT * 2", 'N', nullptr, -10},
      {1, "COUNT + 1", 'N', nullptr, 43},
      {1, "RATE + AMOUNT", 'N', nullptr, -3.5},
      {1, "WHEN", 'D', "20000101", 0},
      {1, "WHEN + 1", 'D', "20000102", 0},
      {1, "DTOS(WHEN)", 'C', "20000101", 0},
      {1, "DTOC(WHEN)", 'C', "01/01/00", 0},
      {1, "YEAR(WHEN) + MONTH(WHEN) + DAY(WHEN)", 'N', nullptr, 2002},
      {1, "WHEN < DATE()", 'L', nullptr, 1},
      {1, "DATE() - WHEN", 'N', nullptr, 8780},
      {1, "WHEN = STOD('20000101')", 'L', nullptr, 1},
      {1, "IIF(OK, WHEN, DATE())", 'D', "20000101", 0},
      {1, "OK", 'L', nullptr, 1},
      {2, "OK", 'L', nullptr, 0},
      {3, "OK", 'L', nullptr, 1},
      {1, "OK .AND. AMOUNT < 0", 'L', nullptr, 1},
      {1, "UPPER(NAME) + STR(AMOUNT, 8, 2)", 'C', "SMITH        -5.00", 0},
      {3, "UPPER(NAME)", 'C', "BROWN     ", 0},
      {3, "AMOUNT", 'N', nullptr, 0},
      {2, "WHEN", 'D', "        ", 0},
      // A blank date is the day number 1.0E+100, after every date.
      {2, "WHEN > DATE()", 'L', nullptr, 1},
      {2, "WHEN + 1", 'D', "        ", 0},
      // An illegal date loads as day 0, which has no date text.
      {3, "WHEN + 0", 'D', "        ", 0},
      {1, "'mi' $ NAME", 'L', nullptr, 1},
      {1, "NAME = 'Smi'", 'L', nullptr, 1},
  };
  screen.set_clock({2024, 1, 15, 10, 30, 0});
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.text);
    char* r = on_record(c.record, c.text);
    ASSERT_NE(r, nullptr) << (errors().empty() ? "" : errors().back());
    ASSERT_EQ(e4result_type(), c.type);
    if (c.type == 'C' || c.type == 'D')
      EXPECT_EQ(bytes(r), c.chars);
    else if (c.type == 'N')
      EXPECT_DOUBLE_EQ(real(r), c.number);
    else
      EXPECT_EQ(logical(r), static_cast<int>(c.number));
  }
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(ExprFieldsTest, RawLoadsAndThePointOfNumericText) {
  ASSERT_EQ(d4move_to(3), 0);
  // A blank numeric field reads as blanks with its point in place.
  ASSERT_NE(with_code("AMOUNT", e4vary), nullptr);
  EXPECT_EQ(e4result_type(), 'n');
  EXPECT_EQ(bytes(e4area()), "     .  ");
  // Decimals not below the width: no point is written anywhere.
  ASSERT_NE(with_code("ODD", e4vary), nullptr);
  EXPECT_EQ(bytes(e4area()), "   ");
  ASSERT_EQ(d4move_to(2), 0);
  ASSERT_NE(with_code("ODD", e4vary), nullptr);
  EXPECT_EQ(bytes(e4area()), " 12");
  ASSERT_NE(with_code("WHEN", e4vary), nullptr);
  EXPECT_EQ(e4result_type(), 'D');
  ASSERT_NE(with_code("WHEN + 0", e4vary), nullptr);
  EXPECT_EQ(e4result_type(), 'd');
  EXPECT_EQ(real(e4area()), 1.0E+100);
}

TEST_F(ExprFieldsTest, NumericFieldKeysOrderAsNumbers) {
  std::vector<std::string> keys;
  for (std::int32_t n : {1, 3, 2}) {  // -5.00, blank, 5.00
    ASSERT_EQ(d4move_to(n), 0);
    char* r = with_code("AMOUNT", e4key_form);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(e4result_type(), 'n');
    EXPECT_EQ(e4result_length(), 8);
    keys.push_back(bytes(r));
  }
  EXPECT_EQ(keys[0], ",,,,'.,,");
  EXPECT_EQ(keys[1], "00000.00");
  EXPECT_EQ(keys[2], "00005.00");
  EXPECT_LT(keys[0], keys[1]);
  EXPECT_LT(keys[1], keys[2]);
  ASSERT_EQ(d4move_to(1), 0);
  EXPECT_EQ(bytes(with_code("AMOUNT * 1", e4key_form)), ",,,,,,,,,,,,,'.,,");
  EXPECT_EQ(bytes(with_code("WHEN + 1", e4key_form)), "20000102");
}

TEST_F(ExprFieldsTest, IndexKeyValues) {
  ASSERT_EQ(d4move_to(1), 0);
  char* r = with_code("AMOUNT", e4index_key);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(e4result_type(), 'N');
  EXPECT_EQ(e4result_length(), 8);
  EXPECT_EQ(real(r), -5.0);
  r = with_code("WHEN", e4index_key);
  EXPECT_EQ(e4result_type(), 'D');
  EXPECT_EQ(real(r), 2451545.0);
  r = with_code("NAME", e4index_key);
  EXPECT_EQ(e4result_type(), 'C');
  EXPECT_EQ(bytes(r), "Smith     ");
  ASSERT_EQ(d4move_to(2), 0);
  r = with_code("WHEN", e4index_key);
  EXPECT_EQ(real(r), 1.0E+100);
  EXPECT_TRUE(errors().empty());
  ASSERT_EQ(d4move_to(3), 0);
  EXPECT_EQ(with_code("WHEN", e4index_key), nullptr);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors().back(), report(515, {"20001350"}));
}

TEST_F(ExprFieldsTest, FunctionsOfTheExpressionsTable) {
  char* recno = nullptr;
  char* count = nullptr;
  char* deleted = nullptr;
  char* flag = nullptr;
  ASSERT_GT(e4make_code("RECNO()", &recno), 0);
  ASSERT_GT(e4make_code("Recc()", &count), 0);
  ASSERT_GT(e4make_code("dele()", &deleted), 0);
  ASSERT_GT(e4make_code("DEL()", &flag), 0);
  ASSERT_EQ(d4move_to(2), 0);

  // Another table is current while they run: they still look at PEOPLE,
  // and the other table stays current.
  std::int16_t other = d4open_table("OTHER");
  ASSERT_GE(other, 0);
  ASSERT_EQ(d4move_to(4), 0);
  EXPECT_DOUBLE_EQ(real(e4vary(recno)), 2.0);
  EXPECT_DOUBLE_EQ(real(e4vary(count)), 3.0);
  EXPECT_EQ(logical(e4vary(deleted)), 1);
  EXPECT_EQ(bytes(e4vary(flag)), "*");
  EXPECT_EQ(d4current(-1), other);
  EXPECT_DOUBLE_EQ(real(e4evaluate("RECCOUNT()")), 5.0);
  EXPECT_DOUBLE_EQ(real(e4evaluate("RECNO()")), 4.0);
  // The table named before "->" is current only while its field is read.
  EXPECT_EQ(bytes(e4evaluate("PEOPLE->NAME + CODE")), "Jones     D4  ");
  EXPECT_EQ(d4current(-1), other);

  d4current(people_);
  ASSERT_EQ(d4move_to(1), 0);
  EXPECT_EQ(logical(e4vary(deleted)), 0);
  EXPECT_EQ(bytes(e4vary(flag)), " ");
  // Once the table is closed, its blocks see no record: none counted, none
  // current, none deleted.
  d4current(people_);
  ASSERT_EQ(d4close_current(), 0);
  EXPECT_DOUBLE_EQ(real(e4vary(count)), 0.0);
  EXPECT_DOUBLE_EQ(real(e4vary(recno)), 0.0);
  EXPECT_EQ(logical(e4vary(deleted)), 0);
  EXPECT_EQ(bytes(e4vary(flag)), " ");
  for (char* c : {recno, count, deleted, flag}) std::free(c);
  EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(ExprFieldsTest, FieldErrors) {
  struct Bad {
    const char* text;
    std::vector<std::string> lines;
  } const bad[] = {
      {"NOSUCH", {report(270, {"NOSUCH"}), report(580, {"NOSUCH"})}},
      // Without blanks a logical operator is part of the name.
      {"OK.AND.OK", {report(270, {"OK.AND.OK"}), report(580, {"OK.AND.OK"})}},
      {"ABCDEFGHIJK", {report(580, {"ABCDEFGHIJK"})}},
      {"NOTE", {report(580, {"NOTE"})}},
      {"-AMOUNT", {report(575, {"-AMOUNT"})}},
      {"MISSING->NAME", {report(500, {"MISSING->NAME"})}},
      {"PEOPLE->CODE", {report(270, {"CODE"}), report(580, {"PEOPLE->CODE"})}},
      {"WHEN + NAME", {report(550, {"Expression:", "WHEN + NAME", "", "Function:", "+"})}},
      {"NAME * 2", {report(550, {"Expression:", "NAME * 2", "", "Function:", "*"})}},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.text);
    std::size_t before = errors().size();
    char* code = nullptr;
    EXPECT_EQ(e4make_code(b.text, &code), -1);
    EXPECT_EQ(code, nullptr);
    std::vector<std::string> got(errors().begin() + static_cast<long>(before), errors().end());
    EXPECT_EQ(got, b.lines);
    EXPECT_EQ(d4current(-1), people_);
  }
  // OK .AND. OK with blanks is two fields and an operator.
  ASSERT_EQ(d4move_to(1), 0);
  EXPECT_EQ(logical(e4evaluate("OK .AND. OK")), 1);
}
