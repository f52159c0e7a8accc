// A tree of at least three levels (100-character keys, four keys a block):
// seeks of every key, skips both ways across block boundaries, and removals
// that empty blocks until the root is an empty leaf again; the file is
// checked for soundness after every batch.
#include <set>

#include "index_fixture.h"

namespace {

using d4test::read_file;
using d4test::u32_at;

class IndexTreeTest : public ixtest::IndexTest {
 protected:
  static constexpr int kRecords = 300;
  static std::string key_text(int v) {
    char k[16];
    std::snprintf(k, sizeof k, "K%05d", v);
    std::string s(k);
    s.resize(100, ' ');
    return s;
  }
  // Depth of the tree on disk, following first children.
  static int depth_of(const std::string& f) {
    std::uint32_t b = u32_at(f, 0);
    int d = 1;
    while (u32_at(f, b * 512 + 4) != 0 && d < 50) {
      b = u32_at(f, b * 512 + 4);
      ++d;
    }
    return d;
  }
  using Model = std::set<std::pair<std::string, std::uint32_t>>;
  void expect_model(std::int16_t i, const Model& model) {
    ASSERT_EQ(i4write_back(i), 0);
    const std::vector<I4CheckEntry> e = entries_of("DEEP.NDX");
    ASSERT_EQ(e.size(), model.size());
    std::size_t n = 0;
    for (const auto& m : model) {
      EXPECT_EQ(e[n].key, m.first);
      EXPECT_EQ(e[n].record, m.second);
      ++n;
    }
  }
};

TEST_F(IndexTreeTest, ThreeLevelsSeekSkipAndEmptyAgain) {
  ASSERT_GE(make_table("DEEP.DBF", {{"K", 'C', 100}}), 0);
  const std::int16_t i = i4create_file("DEEP", "K", 0);
  ASSERT_GE(i, 0);
  Model model;
  // Keys arrive in a scrambled order so that splits happen everywhere.
  for (int r = 1; r <= kRecords; ++r) {
    const int v = (r * 7919) % 1009;
    f4put_text(f4ref("K"), key_text(v).c_str());
    ASSERT_EQ(d4add_record(), 0);
    model.insert({key_text(v), std::uint32_t(r)});
  }
  expect_model(i, model);
  ASSERT_GE(depth_of(read_file("DEEP.NDX")), 3);

  // Every key is found on its record.
  for (const auto& m : model) {
    ASSERT_EQ(d4seek_text(m.first.c_str()), 0);
    ASSERT_EQ(d4record_number(), std::int32_t(m.second));
  }
  // Forward and backward one at a time, then in jumps.
  std::vector<std::uint32_t> order;
  for (const auto& m : model) order.push_back(m.second);
  ASSERT_EQ(d4first(), 0);
  for (std::size_t n = 0; n < order.size(); ++n) {
    ASSERT_EQ(d4record_number(), std::int32_t(order[n])) << n;
    ASSERT_EQ(d4step(1), n + 1 < order.size() ? 0 : 3);
  }
  EXPECT_EQ(d4at_end(), 1);
  ASSERT_EQ(d4step(-1), 0);
  for (std::size_t n = order.size(); n-- > 0;) {
    ASSERT_EQ(d4record_number(), std::int32_t(order[n])) << n;
    ASSERT_EQ(d4step(-1), n > 0 ? 0 : 1);
  }
  EXPECT_EQ(d4at_start(), 1);
  ASSERT_EQ(d4step(37), 0);
  EXPECT_EQ(d4record_number(), std::int32_t(order[37]));
  ASSERT_EQ(d4step(-23), 0);
  EXPECT_EQ(d4record_number(), std::int32_t(order[14]));
  ASSERT_EQ(d4step(1000), 3);
  ASSERT_EQ(d4step(-1000), 1);
  EXPECT_EQ(d4record_number(), std::int32_t(order[0]));
  EXPECT_EQ(i4skip(i, -5), 0);  // already on the first key

  // Removals: a run from the middle (emptying whole blocks), then the
  // greatest keys (separator upkeep on the rightmost path), then the rest.
  auto drop = [&](const std::pair<std::string, std::uint32_t>& m) {
    ASSERT_EQ(i4drop_key(i, m.first.c_str(), std::int32_t(m.second)), 0);
  };
  std::vector<std::pair<std::string, std::uint32_t>> all(model.begin(), model.end());
  for (std::size_t n = 100; n < 180; ++n) {
    drop(all[n]);
    model.erase(all[n]);
  }
  expect_model(i, model);
  for (std::size_t n = all.size(); n-- > 250;) {
    drop(all[n]);
    model.erase(all[n]);
  }
  expect_model(i, model);
  EXPECT_EQ(i4drop_key(i, all[120].first.c_str(), std::int32_t(all[120].second)), 1);
  ASSERT_EQ(d4last(), 0);
  EXPECT_EQ(d4record_number(), std::int32_t(all[249].second));
  ASSERT_EQ(d4seek_text(all[99].first.c_str()), 0);
  ASSERT_EQ(d4step(1), 0);
  EXPECT_EQ(d4record_number(), std::int32_t(all[180].second));
  // Separators still lead the search after the removals.
  for (const auto& m : model) {
    ASSERT_EQ(d4seek_text(m.first.c_str()), 0);
    ASSERT_EQ(d4record_number(), std::int32_t(m.second));
  }
  while (!model.empty()) {
    drop(*model.begin());
    model.erase(model.begin());
    if (model.size() % 50 == 0) expect_model(i, model);
  }
  EXPECT_EQ(d4first(), 3);
  EXPECT_EQ(i4to_last(i), 3);
  const std::string f = read_file("DEEP.NDX");
  EXPECT_EQ(u32_at(f, u32_at(f, 0) * 512), 0u);  // the root: an empty leaf
  // And it grows again from there.
  ASSERT_EQ(i4put_key(i, key_text(5).c_str(), 3), 0);
  ASSERT_EQ(i4put_key(i, key_text(5).c_str(), 1), 0);
  EXPECT_EQ(d4seek_text(key_text(5).c_str()), 0);
  EXPECT_EQ(d4record_number(), 3);
}

TEST_F(IndexTreeTest, SplitsKeepEqualKeysInArrivalOrderAcrossBlocks) {
  ASSERT_GE(make_table("DEEP.DBF", {{"K", 'C', 100}}), 0);
  const std::int16_t i = i4create_file("DEEP", "K", 0);
  ASSERT_GE(i, 0);
  Model ignored;
  // 60 equal keys spread over many blocks, with others around them.
  std::vector<std::uint32_t> equal;
  for (int r = 1; r <= 120; ++r) {
    const bool same = r % 2 == 0;
    f4put_text(f4ref("K"), (same ? key_text(500) : key_text(r * 13 % 1000)).c_str());
    ASSERT_EQ(d4add_record(), 0);
    if (same) equal.push_back(std::uint32_t(r));
  }
  ASSERT_EQ(d4seek_text(key_text(500).c_str()), 0);
  for (std::size_t n = 0; n < equal.size(); ++n) {
    ASSERT_EQ(d4record_number(), std::int32_t(equal[n]));
    ASSERT_EQ(d4step(1), 0);
  }
  ASSERT_EQ(i4write_back(i), 0);
  EXPECT_EQ(entries_of("DEEP.NDX").size(), 120u);
}

}  // namespace
