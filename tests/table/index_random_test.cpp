// Random operations against a table with a character, a numeric and a date
// index: appends, writes with changed keys, deletion marks and packs. After
// each batch every index is sound and holds each record once with its
// current key, keys non-decreasing, equal keys in the order they were added
// (after a pack's rebuild: record-number order). Incremental upkeep and a
// rebuild of the final table give the same key sequence.
#include <random>

#include "index_fixture.h"

namespace {

class IndexRandomTest : public ixtest::IndexTest {
 protected:
  struct Ix {
    const char* file;
    const char* expression;
    std::int16_t ref;
    std::map<std::uint32_t, long> seq;  // when each record's key went in
  };
  std::vector<Ix> ix = {{"RNAME.NDX", "NAME", -1, {}},
                        {"RAMT.NDX", "AMT", -1, {}},
                        {"RDAY.NDX", "DAY", -1, {}}};
  long clock_ = 0;
  std::mt19937 rng{20261222};

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

  void random_fields() {
    static const char* names[] = {"ALPHA", "BETA", "GAMMA", "DELTA", "EPSILON", "ZETA"};
    f4put_text(f4ref("NAME"), names[pick(6)]);
    f4put_double(f4ref("AMT"), (pick(4001) - 2000) / 4.0);
    if (pick(8) == 0) {
      f4put_text(f4ref("DAY"), "        ");
    } else {
      char d[32];
      std::snprintf(d, sizeof d, "2024%02d%02d", 1 + pick(12), 1 + pick(28));
      f4put_text(f4ref("DAY"), d);
    }
  }

  // Keys of the current record, one per index.
  std::vector<std::string> keys_now() {
    std::vector<std::string> k;
    for (Ix& x : ix) k.push_back(key_of_current(x.ref, x.expression));
    return k;
  }

  void check_all() {
    for (Ix& x : ix) {
      SCOPED_TRACE(x.file);
      std::vector<std::string> problems;
      EXPECT_EQ(i4check_index(x.file, &problems), 0) << (problems.empty() ? "" : problems[0]);
      expect_index_matches(x.ref, x.expression);
      const std::vector<I4CheckEntry> e = entries_of(x.file);
      for (std::size_t n = 1; n < e.size(); ++n)
        if (e[n].key == e[n - 1].key) {
          ASSERT_LT(x.seq[e[n - 1].record], x.seq[e[n].record])
              << "equal keys out of arrival order at entry " << n;
        }
    }
  }
};

TEST_F(IndexRandomTest, BatchesOfAppendsWritesDeletesAndPacks) {
  ASSERT_GE(make_table("RAND.DBF", {{"NAME", 'C', 8}, {"AMT", 'N', 9, 2}, {"DAY", 'D', 8}}), 0);
  for (Ix& x : ix) {
    x.ref = i4create_file(x.file, x.expression, 0);
    ASSERT_GE(x.ref, 0);
  }
  constexpr int kBatches = 16, kOps = 320;
  for (int b = 0; b < kBatches; ++b) {
    for (int op = 0; op < kOps; ++op) {
      const std::int32_t count = d4record_count();
      const int what = count < 20 ? 0 : pick(10);
      if (what < 5) {  // append
        d4move_to(0);
        random_fields();
        ASSERT_EQ(d4add_record(), 0);
        ++clock_;
        for (Ix& x : ix) x.seq[std::uint32_t(count + 1)] = clock_;
      } else if (what < 9) {  // rewrite one record, one field or all
        const std::int32_t r = 1 + pick(count);
        ASSERT_EQ(d4move_to(r), 0);
        const std::vector<std::string> before = keys_now();
        if (pick(3) == 0) {
          random_fields();
        } else {
          const char* field[] = {"NAME", "AMT", "DAY"};
          const std::string keep = buffer();
          random_fields();
          const std::string fresh = buffer();
          std::memcpy(current()->buffer, keep.data(), keep.size());
          const int f = pick(3);
          const std::int32_t ref = f4ref(field[f]);
          std::memcpy(f4data_at(ref), fresh.data() + (f4data_at(ref) - (char*)current()->buffer),
                      std::size_t(f4width_of(ref)));
        }
        ASSERT_EQ(d4write_record(r), 0);
        ++clock_;
        const std::vector<std::string> after = keys_now();
        for (std::size_t j = 0; j < ix.size(); ++j)
          if (before[j] != after[j]) ix[j].seq[std::uint32_t(r)] = clock_;
      } else {  // mark for deletion
        ASSERT_EQ(d4mark_deleted(1 + pick(count)), 0);
      }
    }
    if (b % 4 == 3) {
      ASSERT_EQ(d4pack_deleted(), 0) << last_error();
      for (Ix& x : ix) {
        x.seq.clear();
        for (std::int32_t r = 1; r <= d4record_count(); ++r) x.seq[std::uint32_t(r)] = r;
      }
      clock_ = std::max<long>(clock_, d4record_count()) + 1;
    }
    ASSERT_NO_FATAL_FAILURE(check_all()) << "batch " << b;
    ASSERT_TRUE(errors().empty()) << last_error();
  }

  // The same final table rebuilt: the same sequence of key values.
  std::vector<std::vector<std::string>> incremental;
  for (Ix& x : ix) {
    ASSERT_EQ(i4write_back(x.ref), 0);
    std::vector<std::string> keys;
    for (const I4CheckEntry& e : entries_of(x.file)) keys.push_back(e.key);
    incremental.push_back(keys);
  }
  ASSERT_EQ(i4rebuild(-1), 0);
  for (std::size_t j = 0; j < ix.size(); ++j) {
    std::vector<std::string> keys;
    std::vector<std::uint32_t> records;
    for (const I4CheckEntry& e : entries_of(ix[j].file)) {
      keys.push_back(e.key);
      records.push_back(e.record);
    }
    EXPECT_EQ(keys, incremental[j]) << ix[j].file;
    for (std::size_t n = 1; n < keys.size(); ++n)
      if (keys[n] == keys[n - 1]) {
        EXPECT_LT(records[n - 1], records[n]);
      }
  }
}

}  // namespace
