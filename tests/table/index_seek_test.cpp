// Seeking: number, text and date seeks on character, numeric and date
// indexes, the results 0 to 3 with the record they leave current, duplicates
// before and after a rebuild, the seek index when none is selected, and the
// layout of the files an index creation writes.
#include "index_fixture.h"

namespace {

using d4test::read_file;
using d4test::report;
using d4test::u32_at;

class IndexSeekTest : public ixtest::IndexTest {
 protected:
  // NAME C10, AMT N8.2, DAY D; records in this order.
  void make_ledger() {
    ASSERT_GE(make_table("LEDGER.DBF", {{"NAME", 'C', 10}, {"AMT", 'N', 8, 2}, {"DAY", 'D', 8}},
                         {"SMITH       120.5020240115", "JONES        99.0020231231", "SMITHSON     15.25        ", "ADAMS       120.5020240301", "SMITH        -3.7520240115"}),
              0);
  }
  std::int32_t name_at() { return d4record_number(); }
};

TEST_F(IndexSeekTest, CreationWritesAStandardHeaderAndTree) {
  make_ledger();
  ASSERT_GE(i4create_file("NAMES", "NAME", 0), 0);
  ASSERT_GE(i4create_file("AMTS", "AMT", 1), 0);
  ASSERT_GE(i4create_file("DAYS", "DAY", 0), 0);
  d4close_every();
  const std::string c = read_file("NAMES.NDX");
  ASSERT_EQ(c.size() % 512, 0u);
  EXPECT_EQ(u32_at(c, 4), c.size() / 512);                 // block count = next free
  EXPECT_EQ(c[12] | (c[13] << 8), 10);                      // key length
  EXPECT_EQ(c[18] | (c[19] << 8), 20);                      // entry length: 10 + 8 up to 4
  EXPECT_EQ(c[14] | (c[15] << 8), 504 / 20);                // keys per block
  EXPECT_EQ(c[16] | (c[17] << 8), 0);                       // character keys
  EXPECT_EQ(c[22] | (c[23] << 8), 0);
  EXPECT_EQ(std::string(c.data() + 24), "NAME");
  EXPECT_EQ(c.substr(24 + 5, 512 - 29), std::string(512 - 29, '\0'));
  const std::string n = read_file("AMTS.NDX");
  EXPECT_EQ(n[12], 8);
  EXPECT_EQ(n[16], 1);                                      // numeric keys
  EXPECT_EQ(n[18], 16);
  EXPECT_EQ(n[14], 31);
  EXPECT_EQ(n[22], 1);                                      // unique
  // The single leaf of the numeric index: 4 keys (120.50 once), ascending.
  const std::uint32_t root = u32_at(n, 0);
  const std::string leaf = n.substr(root * 512, 512);
  ASSERT_EQ(u32_at(leaf, 0), 4u);
  const double expect[] = {-3.75, 15.25, 99.0, 120.5};
  const std::uint32_t records[] = {5, 3, 2, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(u32_at(leaf, 4 + i * 16), 0u);
    EXPECT_EQ(u32_at(leaf, 8 + i * 16), records[i]);
    EXPECT_EQ(real_of(leaf.substr(12 + i * 16, 8)), expect[i]);
  }
}

TEST_F(IndexSeekTest, NumberSeeks) {
  make_ledger();
  const std::int16_t names = i4create_file("NAMES", "NAME", 0);
  ASSERT_GE(names, 0);
  ASSERT_EQ(d4move_to(2), 0);
  // A number seek on character keys does nothing.
  EXPECT_EQ(d4seek_number(99), 3);
  EXPECT_EQ(d4record_number(), 2);
  EXPECT_EQ(d4at_end(), 0);

  ASSERT_GE(i4create_file("AMTS", "AMT", 0), 0);
  EXPECT_EQ(d4seek_number(99), 0);
  EXPECT_EQ(d4record_number(), 2);
  EXPECT_EQ(d4seek_number(100), 2);  // next greater: 120.50, added first
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4seek_number(-100), 2);
  EXPECT_EQ(d4record_number(), 5);
  EXPECT_EQ(d4seek_number(500), 3);
  EXPECT_EQ(d4at_end(), 1);
  EXPECT_EQ(d4record_number(), 6);
  EXPECT_EQ(d4at_start(), 0);
  // Text seeks on a numeric index read the text as a number.
  EXPECT_EQ(d4seek_text("15.25"), 0);
  EXPECT_EQ(d4record_number(), 3);
}

TEST_F(IndexSeekTest, TextSeeksOnCharacterKeys) {
  make_ledger();
  ASSERT_GE(i4create_file("NAMES", "NAME", 0), 0);
  EXPECT_EQ(d4seek_text("SMI"), 1);  // begins a key: the first such key
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4seek_text("SMITHSON  "), 0);
  EXPECT_EQ(d4record_number(), 3);
  EXPECT_EQ(d4seek_text("SMITH     "), 0);  // duplicates: the lower record after a rebuild
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4seek_text("B"), 2);
  EXPECT_EQ(d4record_number(), 2);
  EXPECT_EQ(d4seek_text("ZZ"), 3);
  EXPECT_EQ(d4at_end(), 1);
  EXPECT_EQ(d4seek_text("SMITHSON  AND MORE"), 0);  // cut to the key length
}

TEST_F(IndexSeekTest, DateSeeksAndBlankDatesLast) {
  make_ledger();
  ASSERT_GE(i4create_file("DAYS", "DAY", 0), 0) << last_error();
  EXPECT_EQ(d4seek_text("20240115"), 0);
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4seek_text("20240201"), 2);
  EXPECT_EQ(d4record_number(), 4);
  double day = 0;
  ASSERT_EQ(c4date_to_day_number("20231231", &day), 0);
  EXPECT_EQ(d4seek_number(day), 0);
  EXPECT_EQ(d4record_number(), 2);
  // The blank date sorts after every date.
  EXPECT_EQ(d4seek_text("        "), 0);
  EXPECT_EQ(d4record_number(), 3);
  EXPECT_EQ(d4last(), 0);
  EXPECT_EQ(d4record_number(), 3);
  EXPECT_EQ(records_of("DAYS.NDX"), (std::vector<std::uint32_t>{2, 1, 5, 4, 3}));
}

TEST_F(IndexSeekTest, EmptyTableAndNoIndex) {
  ASSERT_GE(make_table("EMPTY.DBF", {{"AMT", 'N', 6, 0}}), 0);
  EXPECT_EQ(d4seek_number(1), -1);
  EXPECT_EQ(last_error(), report(380, {"EMPTY.DBF"}));
  ASSERT_GE(i4create_file("EMPTYAMT", "AMT", 0), 0);
  EXPECT_EQ(d4seek_number(1), 3);
  EXPECT_EQ(d4at_end(), 1);
  EXPECT_EQ(d4at_start(), 1);
  EXPECT_EQ(d4first(), 3);
  d4close_every();
  // Rebuilding an empty table writes one empty leaf as block 1, the root.
  const std::string f = read_file("EMPTYAMT.NDX");
  ASSERT_EQ(f.size(), 1024u);
  EXPECT_EQ(u32_at(f, 0), 1u);
  EXPECT_EQ(u32_at(f, 4), 2u);
  EXPECT_EQ(f.substr(512), std::string(512, '\0'));
}

TEST_F(IndexSeekTest, DuplicatesKeepTheOrderTheyWereAdded) {
  ASSERT_GE(make_table("DUP.DBF", {{"K", 'C', 3}, {"N", 'N', 3, 0}}), 0);
  const std::int16_t k = i4create_file("DUPK", "K", 0);
  ASSERT_GE(k, 0);
  // Added in the order 3, 1, 2 by rewriting keys: record 3 gets the value
  // first, then records 1 and 2.
  for (int r = 0; r < 3; ++r) {
    f4put_text(f4ref("K"), "ZZZ");
    ASSERT_EQ(d4add_record(), 0);
  }
  for (int r : {3, 1, 2}) {
    ASSERT_EQ(d4move_to(r), 0);
    f4put_text(f4ref("K"), "AAA");
    ASSERT_EQ(d4write_record(r), 0);
  }
  EXPECT_EQ(d4seek_text("AAA"), 0);
  EXPECT_EQ(d4record_number(), 3);
  EXPECT_EQ(d4step(1), 0);
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4step(1), 0);
  EXPECT_EQ(d4record_number(), 2);
  ASSERT_EQ(i4rebuild(k), 0);
  EXPECT_EQ(d4seek_text("AAA"), 0);
  EXPECT_EQ(d4record_number(), 1);
}

TEST_F(IndexSeekTest, SelectionAndTheSeekIndex) {
  make_ledger();
  const std::int16_t names = i4create_file("NAMES", "NAME", 0);
  const std::int16_t amts = i4create_file("AMTS", "AMT", 0);
  ASSERT_GE(names, 0);
  ASSERT_GE(amts, 0);
  EXPECT_EQ(i4current(-1), amts);
  // Record-number order for moves, the newest index for seeks.
  EXPECT_EQ(d4first(), 0);
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4step(1), 0);
  EXPECT_EQ(d4record_number(), 2);
  EXPECT_EQ(i4seek_index(), amts);
  EXPECT_EQ(d4seek_number(15.25), 0);
  EXPECT_EQ(d4record_number(), 3);
  // Opening an open index neither reopens nor selects it.
  EXPECT_EQ(i4open_file("names.ndx"), names);
  EXPECT_EQ(i4current(-1), -1);
  EXPECT_EQ(i4lookup("NAMES"), names);
  EXPECT_EQ(i4current(names), -1);
  EXPECT_EQ(d4first(), 0);
  EXPECT_EQ(d4record_number(), 4);  // ADAMS
  EXPECT_EQ(i4type_of(names), 'C');
  EXPECT_EQ(i4type_of(amts), 'N');
  EXPECT_STREQ(i4name_of(names), "NAMES.NDX");
}

TEST_F(IndexSeekTest, UniqueIndexLeavesOutSecondValueButWritesTheRecord) {
  ASSERT_GE(make_table("U.DBF", {{"K", 'C', 4}}), 0);
  const std::int16_t u = i4create_file("UK", "K", 1);
  ASSERT_GE(u, 0);
  for (const char* v : {"BBBB", "AAAA", "BBBB"}) {
    f4put_text(f4ref("K"), v);
    ASSERT_EQ(d4add_record(), 0);
  }
  EXPECT_EQ(d4record_count(), 3);
  EXPECT_TRUE(errors().empty()) << last_error();
  ASSERT_EQ(i4write_back(u), 0);
  EXPECT_EQ(records_of("UK.NDX"), (std::vector<std::uint32_t>{2, 1}));
  EXPECT_EQ(i4put_key(u, "BBBB", 3), 1);
  EXPECT_EQ(i4put_key(u, "BBBB", 1), 2);
}

TEST_F(IndexSeekTest, RebuildStoresExactNumbersSoARewriteDropsTheOldKey) {
  ASSERT_GE(make_table("X.DBF", {{"V", 'N', 10, 3}}, {"   123.456", "   123.455", "    -0.001"}), 0);
  const std::int16_t v = i4create_file("XV", "V", 0);
  ASSERT_GE(v, 0);
  std::vector<I4CheckEntry> e = entries_of("XV.NDX");
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(real_of(e[0].key), -0.001);
  EXPECT_EQ(real_of(e[1].key), 123.455);
  EXPECT_EQ(real_of(e[2].key), 123.456);
  EXPECT_EQ(e[1].record, 2u);
  ASSERT_EQ(d4move_to(1), 0);
  f4put_double(f4ref("V"), 7);
  ASSERT_EQ(d4write_record(1), 0);
  expect_index_matches(v, "V");
}

TEST_F(IndexSeekTest, ExpressionKeys) {
  make_ledger();
  const std::int16_t i = i4create_file("MIX", "UPPER(SUBSTR(NAME,1,3))+DTOS(DAY)", 0);
  ASSERT_GE(i, 0);
  EXPECT_EQ(d4seek_text("SMI20240115"), 0);
  EXPECT_EQ(d4record_number(), 1);
  expect_index_matches(i, "UPPER(SUBSTR(NAME,1,3))+DTOS(DAY)");
}

}  // namespace
