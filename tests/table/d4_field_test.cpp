// Fields: lookup by name, reading each type as text, number, integer, date
// and logical, and putting text and numbers into the record.
#include "d4_fixture.h"
#include "dbkit/table/date.h"

namespace {

using d4test::report;
using d4test::table_bytes;
using d4test::write_file;

// Opens one table with a field of each type and stands on its first record, so that each test can
// fetch references with f4ref and pass them to the f4 calls. Reads and puts work on the current
// record in the table's buffer, which the tests also inspect directly through f4data_at. The
// second record holds the blank and non-numeric values.
class D4FieldTest : public d4test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    std::string wide(300, 'w');
    // A distinct first letter shows that a long field is read from its start.
    wide[0] = 'W';
    write_file("INVEST2.DBF",
               table_bytes({{"NL_NO", 'N', 6, 2},
                            {"NAME", 'C', 10},
                            {"WHEN", 'D', 8},
                            {"PAID", 'L', 1},
                            {"MEMO", 'M', 10},
                            {"NOTES", 'C', 300},
                            {"NL_NOTE", 'C', 2}},
                           {"-12.50Smith     19911231t         7" + wide + "ab",
                            "  abc Jones             N          " + wide + "cd"}));
    ASSERT_GE(d4open_table("INVEST2"), 0);
    // Opening leaves the table at end of file with a blank buffer, so the first record must be
    // read explicitly.
    ASSERT_EQ(d4first(), 0);
  }
};

TEST_F(D4FieldTest, LookupByName) {
  std::int16_t t = d4current(-1);
  std::int32_t nl = f4ref("NL_NO");
  // A reference is the table number in the high 16 bits and the field's index, from 0, in the low
  // 16.
  EXPECT_EQ(nl, (static_cast<std::int32_t>(t) << 16) | 0);
  EXPECT_EQ(f4ref("nl_no"), nl);
  EXPECT_EQ(f4ref("NL_NO   "), nl);
  // NL_NO is a prefix of NL_NOTE, so this and the lookup of NL show that whole names are compared.
  EXPECT_EQ(f4ref("nl_note"), nl + 6);
  EXPECT_EQ(f4ref("NL"), -1);
  EXPECT_EQ(last_error(), report(270, {"NL"}));
  EXPECT_EQ(f4ref(""), -1);
  EXPECT_EQ(last_error(), report(270));
  EXPECT_EQ(f4ref("NOTESXXXXXYYY"), -1) << "compared on its first 10";
  d4close_every();
  EXPECT_EQ(f4ref("NL_NO"), -1);
  EXPECT_EQ(last_error(), report(240, {"When Calling 'f4ref()'"}));
}

TEST_F(D4FieldTest, ReadingEachType) {
  std::int32_t nl = f4ref("NL_NO"), name = f4ref("NAME"), when = f4ref("WHEN"),
               paid = f4ref("PAID"), memo = f4ref("MEMO"), notes = f4ref("NOTES");
  EXPECT_DOUBLE_EQ(f4as_double(nl), -12.5);
  // The fraction is dropped toward zero: -12.5 gives -12, not -13.
  EXPECT_EQ(f4as_int(nl), -12);
  EXPECT_STREQ(f4as_text(nl), "-12.50");
  EXPECT_DOUBLE_EQ(f4as_double(name), 0.0);
  // As a double a date is a Julian day number, as an int its digits yyyymmdd.
  EXPECT_EQ(f4as_double(when), 2448622.0);
  EXPECT_EQ(f4as_int(when), 19911231);
  EXPECT_STREQ(f4as_text(when), "19911231");
  EXPECT_EQ(f4as_logical(paid), 1);
  EXPECT_EQ(f4as_double(paid), 0.0);
  EXPECT_EQ(f4as_int(memo), 7);
  std::string text = f4as_text(notes);
  // Text is cut at 256 characters, while f4width_of still gives the full 300.
  EXPECT_EQ(text.size(), 256u);
  EXPECT_EQ(text[0], 'W');
  EXPECT_EQ(f4width_of(notes), 300);
  EXPECT_EQ(f4type_of(when), 'D');
  EXPECT_EQ(f4decimals_of(nl), 2);
  // 1 byte of deletion flag and the 6 of NL_NO come before NAME.
  EXPECT_EQ(f4data_at(name), reinterpret_cast<char*>(current()->buffer) + 7);

  ASSERT_EQ(d4step(1), 0);
  // A blank date has its own value, apart from the 0 of an illegal one.
  EXPECT_EQ(f4as_double(when), kC4BlankDay);
  EXPECT_EQ(f4as_logical(paid), 0);
  EXPECT_DOUBLE_EQ(f4as_double(nl), 0.0) << "non-numeric text reads as 0";

  std::int16_t t = d4current(-1);
  // The -1 of a failed lookup, an index one past the seven fields, and a table number that is not
  // open.
  std::int32_t bad[] = {-1, (static_cast<std::int32_t>(t) << 16) | 7, (99 << 16)};
  for (std::int32_t ref : bad) {
    EXPECT_EQ(f4as_text(ref), nullptr);
    EXPECT_EQ(f4data_at(ref), nullptr);
    EXPECT_EQ(f4width_of(ref), -1);
    EXPECT_EQ(f4type_of(ref), 0);
    EXPECT_EQ(f4decimals_of(ref), -1);
    EXPECT_EQ(f4put_text(ref, "x"), -1);
  }
}

TEST_F(D4FieldTest, PuttingTextAndNumbers) {
  std::int32_t nl = f4ref("NL_NO"), name = f4ref("NAME"), when = f4ref("WHEN");
  f4put_text(name, "Li");
  EXPECT_EQ(std::string(f4data_at(name), 10), "Li        ");
  f4put_text(name, "A very long name");
  EXPECT_EQ(std::string(f4data_at(name), 10), "A very lon");
  EXPECT_EQ(std::string(f4data_at(when), 8), "19911231") << "no spill into the next field";
  f4put_double(nl, 3.14159);
  EXPECT_EQ(std::string(f4data_at(nl), 6), "  3.14");
  // 123456.00 needs 9 characters and the field has 6, so it is filled with asterisks rather than
  // cut to a wrong number.
  f4put_double(nl, 123456.0);
  EXPECT_EQ(std::string(f4data_at(nl), 6), "******");
  f4put_double(when, 2451545.0);
  EXPECT_EQ(std::string(f4data_at(when), 8), "20000101");
  f4put_double(when, kC4BlankDay);
  EXPECT_EQ(std::string(f4data_at(when), 8), "        ");
  // A number put into a character field is right-aligned.
  f4put_double(name, 42);
  EXPECT_EQ(std::string(f4data_at(name), 10), "        42");
  EXPECT_EQ(current()->changed, 1);
}

}  // namespace
