// Index files at the borders of their layout: a rebuild whose tree ends
// exactly where a write chunk of the tree writer ends (and just before and
// after) leaves a whole, sound file; a header whose numeric-key flag is set
// over a character key is refused as the wrong key kind (error 360) when
// opened, when another program writes it under an open index, and by the
// check, which says why; a sort budget that holds exactly one entry a run
// still plans; the check names a key above its separator also in the last
// child of an interior block below the root.
#include "dbkit/table/index/sort.h"
#include "index_fixture.h"

namespace {

using d4test::read_file;
using d4test::report;
using d4test::u32_at;
using d4test::write_file;
using dbkit::ndx::KeySort;

class IndexBoundsTest : public ixtest::IndexTest {};

TEST_F(IndexBoundsTest, RebuildsEndingOnAWriteChunkBorderAreWhole) {
  // 100-character keys: four to a leaf, so a few hundred records make a
  // tree of about 128 blocks, the size of one write chunk (64 KiB), and one
  // record more or less moves the last block across the chunk's end.
  int ended_on_border = 0;
  for (int n = 395; n <= 425; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(d4close_every(), 0);
    std::vector<std::string> records;
    for (int r = 0; r < n; ++r) {
      char k[16];
      std::snprintf(k, sizeof k, "K%05d", (r * 7919) % 100000);
      records.push_back(k);
    }
    ASSERT_GE(make_table("W.DBF", {{"K", 'C', 100}}, records), 0);
    std::remove("WK.NDX");
    const std::int16_t x = i4create_file("WK", "K", 0);
    ASSERT_GE(x, 0) << last_error();
    ASSERT_EQ(i4write_back(x), 0);
    const std::string f = read_file("WK.NDX");
    const std::uint32_t blocks = u32_at(f, 4);
    EXPECT_EQ(f.size(), std::size_t(blocks) * 512) << "the file ends after its last block";
    if (blocks == 1 + 128) ++ended_on_border;
    expect_index_matches(x, "K");
    ASSERT_EQ(d4seek_text(records.back().c_str()), 1);
    EXPECT_EQ(d4record_number(), n);
  }
  EXPECT_GT(ended_on_border, 0) << "no tree ended on the chunk border";
}

TEST_F(IndexBoundsTest, NumericFlagOverACharacterKeyIsTheWrongKeyKind) {
  ASSERT_GE(make_table("P.DBF", {{"NAME", 'C', 6}}, {"CARL", "ANNA", "BERT"}), 0);
  const std::int16_t x = i4create_file("NAMES", "NAME", 0);
  ASSERT_GE(x, 0);
  ASSERT_EQ(i4write_back(x), 0);
  const std::string good = read_file("NAMES.NDX");
  std::string flagged = good;
  flagged[16] = 1;  // the numeric-key flag, over a 6-character key

  // Written by another program while the index is open: the next hold
  // reads the header again and refuses it.
  write_file("NAMES.NDX", flagged);
  EXPECT_EQ(d4seek_text("ANNA"), -1);
  EXPECT_EQ(last_error(), report(360, {"NAMES.NDX"}));
  EXPECT_EQ(i4hold(x, 1), -1);
  EXPECT_EQ(last_error(), report(360, {"NAMES.NDX"}));
  ASSERT_EQ(d4close_every(), 0);

  // Opened afresh.
  ASSERT_GE(d4open_table("P"), 0);
  EXPECT_EQ(i4open_file("NAMES"), -1);
  EXPECT_EQ(last_error(), report(360, {"NAMES.NDX"}));

  // Checked.
  std::vector<std::string> problems;
  EXPECT_EQ(i4check_structure("NAMES.NDX", -1, &problems), 1);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0],
            "header: key length 6, entry length 16, keys per block 31 (numeric keys must be 8 long)");

  // The sound header again: all is as before.
  write_file("NAMES.NDX", good);
  const std::int16_t again = i4open_file("NAMES");
  ASSERT_GE(again, 0) << last_error();
  EXPECT_EQ(d4seek_text("ANNA"), 1);
  EXPECT_EQ(d4record_number(), 2);
}

TEST_F(IndexBoundsTest, SortBudgetOfOneEntryARunStillPlans) {
  // An entry of 6 bytes takes 10 with its place in the order.
  struct Case {
    long long count;
    std::size_t memory;
    bool planned;
    long long runs;
  } cases[] = {
      {1, 10, true, 1},      // exactly one entry fits
      {1, 9, false, 0},      // not even one
      {3, 10, true, 3},      // one entry a run
      {300, 10, true, 300},  // the most runs
      {301, 10, false, 0},
      {20, 100, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " entries in " << c.memory << " bytes");
    KeySort sort;
    EXPECT_EQ(sort.plan(6, c.count, c.memory), c.planned);
    if (c.planned) {
      EXPECT_EQ(sort.runs_planned(), c.runs);
    }
  }
  // A rebuild of a one-record table in a budget of just its one entry: a
  // 6-character key and its record number, 10 bytes, and 4 for its place.
  ASSERT_GE(make_table("ONE.DBF", {{"NAME", 'C', 6}}, {"ANNA"}), 0);
  const std::int16_t x = i4create_file("ONE", "NAME", 0);
  ASSERT_GE(x, 0);
  const long previous = i4sort_memory(14);
  EXPECT_EQ(i4rebuild(x), 0) << last_error();
  i4sort_memory(13);
  EXPECT_EQ(i4rebuild(x), -1);
  EXPECT_EQ(last_error(), report(1000, {"ONE.NDX"}));
  i4sort_memory(previous);
  ASSERT_EQ(i4rebuild(x), 0);
  expect_index_matches(x, "NAME");
}

TEST_F(IndexBoundsTest, CheckFindsAKeyAboveItsSeparatorInALastChild) {
  // Four 100-character keys to a block: 40 records make a tree of three
  // levels, the root over two interior blocks over the leaves.
  std::vector<std::string> records;
  for (int r = 0; r < 40; ++r) records.push_back("K" + std::to_string(100 + r));
  ASSERT_GE(make_table("W.DBF", {{"K", 'C', 100}}, records), 0);
  const std::int16_t x = i4create_file("WK", "K", 0);
  ASSERT_GE(x, 0);
  ASSERT_EQ(d4close_every(), 0);
  std::string f = read_file("WK.NDX");
  constexpr std::size_t kEntry = 108;  // child, record, key
  auto count_of = [&](std::uint32_t b) { return u32_at(f, b * 512); };
  auto child_of = [&](std::uint32_t b, std::uint32_t e) { return u32_at(f, b * 512 + 4 + e * kEntry); };
  const std::uint32_t root = u32_at(f, 0);
  const std::uint32_t interior = child_of(root, 0);
  ASSERT_NE(child_of(interior, 0), 0u) << "the root's first child is no interior block";
  const std::uint32_t leaf = child_of(interior, count_of(interior));  // its last child
  ASSERT_EQ(child_of(leaf, 0), 0u) << "the tree is deeper than three levels";
  const std::uint32_t last = count_of(leaf) - 1;
  // The leaf's last key goes above the root's first separator (and so
  // above every key of the leaves after it).
  f.replace(leaf * 512 + 4 + last * kEntry + 8, 4, "K999");
  write_file("WK.NDX", f);
  std::vector<std::string> problems;
  EXPECT_GT(i4check_structure("WK.NDX", -1, &problems), 0);
  const std::string wanted = "block " + std::to_string(leaf) +
                             ": key above its separator in the parent at entry " +
                             std::to_string(last);
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  EXPECT_NE(all.find(wanted), std::string::npos) << all;
}

}  // namespace
