// The index check behind `dbktool check`: a sound index gives nothing; a
// damaged one is described problem by problem (header fields, key counts,
// children, order) without ending the program; keys are checked against
// their records and records against the index, a unique index excusing a
// record whose value it already holds.
#include "index_fixture.h"

namespace {

using d4test::read_file;
using d4test::u32_at;
using d4test::write_file;

class IndexCheckTest : public ixtest::IndexTest {
 protected:
  void SetUp() override {
    ixtest::IndexTest::SetUp();
    std::vector<std::string> records;
    for (int i = 0; i < 120; ++i) {
      char r[16];
      std::snprintf(r, sizeof r, "K%03d", (i * 37) % 100);  // some values twice
      records.push_back(r);
    }
    ASSERT_GE(make_table("T.DBF", {{"K", 'C', 4}}, records), 0);
    ASSERT_GE(i4create_file("TK", "K", 0), 0);
    ASSERT_GE(i4create_file("TU", "K", 1), 0);
    d4close_every();
    ASSERT_GE(d4open_shared("T"), 0);
  }
  std::vector<std::string> check(const char* name) {
    std::vector<std::string> p;
    const int found = i4check_index(name, &p);
    EXPECT_EQ(found, int(p.size()));
    d4close_every();
    EXPECT_GE(d4open_shared("T"), 0);
    return p;
  }
  static void patch32(std::string& f, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = char(v >> (8 * i));
  }
  static bool has(const std::vector<std::string>& p, const std::string& text) {
    for (const std::string& s : p)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(IndexCheckTest, SoundIndexesGiveNothing) {
  EXPECT_EQ(check("TK"), std::vector<std::string>{});
  EXPECT_EQ(check("TU"), std::vector<std::string>{});  // duplicates left out on purpose
}

TEST_F(IndexCheckTest, ProblemsAreListedOneByOne) {
  const std::string good = read_file("TK.NDX");
  const std::uint32_t root = u32_at(good, 0);
  // Entry length 12 in a 4-character index: a leaf entry's key is at 8.
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    const char* problem;
  } cases[] = {
      {"key count", 512, 99, "block 1: key count 99 above keys per block 42"},
      {"child past the blocks", root * 512 + 4, 77, "child block number outside"},
      {"child looping", root * 512 + 4, root, "path deeper than|reached a second time"},
      {"record past the table", 512 + 4 + 4, 500, "key for record 500 past the end"},
      {"wrong record", 512 + 4 + 4, 2, "record 2 indexed twice"},
      {"key changed", 512 + 4 + 8, 0x5A5A5A5A, "keys out of order"},
      {"block count", 4, 1, "block count 1 below 2"},
      // Still in order, but no longer the greatest key below its child.
      {"separator", root * 512 + 4 + 8, u32_at(good, root * 512 + 4 + 12 + 8),
       "key at entry 0 is not the greatest key below its child"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string f = good;
    patch32(f, c.at, c.value);
    write_file("TK.NDX", f);
    const std::vector<std::string> p = check("TK");
    ASSERT_FALSE(p.empty());
    std::string all;
    for (const std::string& s : p) all += s + "\n";
    bool found = false;
    std::string wanted = c.problem;
    for (std::size_t at = 0; !found && at != std::string::npos;) {
      const std::size_t bar = wanted.find('|', at);
      found = has(p, wanted.substr(at, bar == std::string::npos ? bar : bar - at));
      at = bar == std::string::npos ? bar : bar + 1;
    }
    EXPECT_TRUE(found) << all;
  }
  write_file("TK.NDX", good);
  EXPECT_TRUE(check("TK").empty());
}

TEST_F(IndexCheckTest, RecordsMissingAndKeysNotMatching) {
  // The table changes behind the index's back.
  ASSERT_EQ(d4close_every(), 0);
  std::string t = read_file("T.DBF");
  const std::size_t first = 32 + 32 + 1;
  t.replace(first + 1, 4, "ZZZZ");  // record 1: K "ZZZZ", indexed as K000
  write_file("T.DBF", t);
  ASSERT_GE(d4open_shared("T"), 0);
  const std::vector<std::string> p = check("TK");
  EXPECT_TRUE(has(p, "record 1: its key in the index does not match the record")) << p.size();
  // An index that lacks a record: dropped by hand.
  ASSERT_GE(d4open_shared("T"), 0);
  const std::int16_t u = i4open_file("TU");
  ASSERT_GE(u, 0);
  ASSERT_EQ(d4seek_text("K037"), 0);
  const std::int32_t r = d4record_number();
  ASSERT_EQ(i4drop_key(u, "K037", r), 0);
  ASSERT_EQ(i4write_back(u), 0);
  std::vector<std::string> q = check("TU");
  EXPECT_TRUE(has(q, "record " + std::to_string(r) + " missing from the index"));
}

TEST_F(IndexCheckTest, NegativeZeroIsTheKeyZero) {
  // V * -1 of a zero is -0.0: stored as 0.0 by a rebuild and by upkeep
  // alike, and compared by value.
  ASSERT_EQ(d4close_every(), 0);
  ASSERT_GE(make_table("Z.DBF", {{"V", 'N', 5, 0}}, {"    0", "    3"}), 0);
  const std::int16_t z = i4create_file("ZV", "V*-1", 0);
  ASSERT_GE(z, 0);
  f4put_text(f4ref("V"), "0");
  ASSERT_EQ(d4add_record(), 0);
  ASSERT_EQ(i4write_back(z), 0);
  const std::vector<I4CheckEntry> e = entries_of("ZV.NDX");
  ASSERT_EQ(e.size(), 3u);
  for (int n : {1, 2}) {
    EXPECT_EQ(e[std::size_t(n)].key, std::string(8, '\0')) << n;
  }
  std::vector<std::string> p;
  EXPECT_EQ(i4check_index("ZV", &p), 0);
  EXPECT_TRUE(p.empty()) << p.front();
  // A file whose writer kept -0.0 is sound as well.
  ASSERT_EQ(d4close_every(), 0);
  std::string f = read_file("ZV.NDX");
  const std::uint32_t root = u32_at(f, 0);
  f[root * 512 + 4 + 16 + 8 + 7] = char(0x80);  // the second entry's key
  write_file("ZV.NDX", f);
  ASSERT_GE(d4open_shared("Z"), 0);
  p.clear();
  EXPECT_EQ(i4check_index("ZV", &p), 0);
  EXPECT_TRUE(p.empty()) << p.front();
  // A key that is no number matches no record and no place in the order.
  ASSERT_EQ(d4close_every(), 0);
  f[root * 512 + 4 + 16 + 8 + 6] = char(0xF8);
  f[root * 512 + 4 + 16 + 8 + 7] = char(0x7F);
  write_file("ZV.NDX", f);
  ASSERT_GE(d4open_shared("Z"), 0);
  p.clear();
  EXPECT_GT(i4check_index("ZV", &p), 0);
  EXPECT_TRUE(has(p, "key at entry 1 is not a number"));
  EXPECT_TRUE(has(p, "its key in the index does not match the record"));
}

TEST_F(IndexCheckTest, ARecordWhoseKeyCannotBeMadeIsAProblem) {
  ASSERT_EQ(d4close_every(), 0);
  ASSERT_GE(make_table("DT.DBF", {{"D", 'D', 8}}, {"20240101", "20240102"}), 0);
  ASSERT_GE(i4create_file("DTD", "D", 0), 0);
  ASSERT_EQ(d4close_every(), 0);
  std::string t = read_file("DT.DBF");
  t.replace(32 + 32 + 1 + 1, 8, "20241399");  // record 1: no date
  write_file("DT.DBF", t);
  ASSERT_GE(d4open_shared("DT"), 0);
  std::vector<std::string> p;
  EXPECT_GT(i4check_index("DTD", &p), 0);
  EXPECT_TRUE(has(p, "record 1: its key cannot be made"));
}

}  // namespace
