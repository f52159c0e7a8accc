// The rebuild sort: runs sorted in memory and merged back from the spool
// file "T4nnnnnn" (named from the clock, the next number when a name is
// taken, error 100 after 100 taken names), the spool file removed on every
// path, a budget too small to plan (1000) or to merge (fatal 900), and a
// rebuild through the spool giving the same index as one in memory; a
// spool left behind removed by the next rebuild, a live (locked) one never.
#include <filesystem>
#include <memory>
#include <random>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/index/sort.h"
#include "dbkit/table/u4.h"
#include "index_fixture.h"

namespace {

using d4test::read_file;
using d4test::report;
using d4test::write_file;
using dbkit::ndx::KeySort;
namespace fio = dbkit::platform;

// A file held open and locked as a live rebuild holds its spool.
struct LockedFile {
  int fd;
  explicit LockedFile(const std::string& name) : fd(fio::file_open(name, fio::OpenHow::existing)) {
    EXPECT_GE(fd, 0);
    EXPECT_EQ(fio::file_lock(fd, kU4LockBase, 1).outcome, fio::LockOutcome::granted);
  }
  ~LockedFile() { fio::file_close(fd); }
};

class IndexSortTest : public ixtest::IndexTest {
 protected:
  void TearDown() override {
    i4sort_memory(kDefault);
    ixtest::IndexTest::TearDown();
  }
  static constexpr long kDefault = 64L * 1024 * 1024;
  // The spool name for the fixture's clock (4th, 09:15:00): the seconds
  // ((4 x 24 + 9) x 60 + 15) x 60 = 378900.
  static constexpr const char* kSpool = "T4378900";

  std::vector<std::string> spool_files() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename().string().rfind("T4", 0) == 0) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  void make_names(int n) {
    std::vector<std::string> records;
    std::mt19937 rng(7);
    for (int i = 0; i < n; ++i) {
      char r[16];
      std::snprintf(r, sizeof r, "N%06u", unsigned(rng() % 5000));
      records.push_back(r);
    }
    ASSERT_GE(make_table("BIG.DBF", {{"NAME", 'C', 10}}, records), 0);
  }
};

TEST_F(IndexSortTest, RunsAreSpooledMergedAndTheFileRemoved) {
  KeySort sort;
  constexpr int kEntries = 5000;
  ASSERT_TRUE(sort.plan(6, kEntries, 6000));  // 600 entries a run
  EXPECT_EQ(sort.runs_planned(), 9);
  std::mt19937 rng(3);
  std::vector<std::string> expect;
  for (int n = 0; n < kEntries; ++n) {
    std::string e(6, '\0');
    e[0] = char('A' + rng() % 3);  // many equal keys
    e[1] = char('A' + rng() % 3);
    e[2] = char(n >> 24);
    e[3] = char(n >> 16);
    e[4] = char(n >> 8);
    e[5] = char(n);
    expect.push_back(e);
    ASSERT_EQ(sort.put(reinterpret_cast<const std::uint8_t*>(e.data())), 0);
  }
  EXPECT_EQ(sort.spool_name(), kSpool);
  EXPECT_TRUE(std::filesystem::exists(kSpool));
  ASSERT_EQ(sort.finish(), 0);
  std::sort(expect.begin(), expect.end());
  std::vector<std::string> got;
  while (const std::uint8_t* e = sort.next()) got.emplace_back(reinterpret_cast<const char*>(e), 6);
  EXPECT_FALSE(sort.failed());
  EXPECT_EQ(got, expect);
  sort.release();
  EXPECT_TRUE(spool_files().empty());
  EXPECT_TRUE(errors().empty()) << last_error();
}

TEST_F(IndexSortTest, RebuildThroughTheSpoolMatchesTheOneInMemory) {
  make_names(3000);
  const std::int16_t i = i4create_file("BIGNAME", "NAME", 0);
  ASSERT_GE(i, 0);
  ASSERT_EQ(i4write_back(i), 0);
  const std::string in_memory = read_file("BIGNAME.NDX");
  i4sort_memory(20000);  // 1,111 entries a run: 3 runs
  ASSERT_EQ(i4rebuild(i), 0);
  EXPECT_EQ(read_file("BIGNAME.NDX").substr(12), in_memory.substr(12));
  EXPECT_EQ(read_file("BIGNAME.NDX").substr(0, 8), in_memory.substr(0, 8));
  EXPECT_TRUE(spool_files().empty());
  // A name in use by a live rebuild (its spool locked) is never touched:
  // the spool moves to the next number.
  write_file(kSpool, "x");
  {
    const LockedFile live(kSpool);
    ASSERT_EQ(i4rebuild(i), 0);
    EXPECT_EQ(spool_files(), std::vector<std::string>{kSpool});
    EXPECT_EQ(read_file(kSpool), "x");
  }
  // Left behind by a rebuild that was killed (no lock): the next rebuild
  // removes it.
  ASSERT_EQ(i4rebuild(i), 0);
  EXPECT_TRUE(spool_files().empty());
  // Only names of exactly that form are spools.
  write_file("T4123", "x");
  write_file("T41234567", "x");
  write_file("T4abcdef", "x");
  ASSERT_EQ(i4rebuild(i), 0);
  EXPECT_EQ(spool_files(), (std::vector<std::string>{"T4123", "T41234567", "T4abcdef"}));
}

TEST_F(IndexSortTest, NoSpoolNameLeftIsError100) {
  make_names(400);
  const std::int16_t i = i4create_file("BIGNAME", "NAME", 0);
  ASSERT_GE(i, 0);
  std::vector<std::unique_ptr<LockedFile>> live;
  for (int n = 0; n < 100; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "T4%06d", 378900 + n);
    write_file(name, "taken");
    live.push_back(std::make_unique<LockedFile>(name));
  }
  i4sort_memory(2000);
  EXPECT_LT(i4rebuild(i), 0);
  EXPECT_EQ(last_error(), report(100, {"Temporary Working File Create"}));
  EXPECT_EQ(spool_files().size(), 100u);
  // Room again: the rebuild works and leaves nothing behind.
  live[50].reset();
  std::filesystem::remove("T4378950");
  ASSERT_EQ(i4rebuild(i), 0);
  EXPECT_EQ(spool_files().size(), 99u);
  expect_index_matches(i, "NAME");
}

TEST_F(IndexSortTest, BudgetTooSmallToPlanOrToMerge) {
  make_names(3000);
  const std::int16_t i = i4create_file("BIGNAME", "NAME", 0);
  ASSERT_GE(i, 0);
  i4sort_memory(100);  // more than 300 runs
  EXPECT_EQ(i4rebuild(i), -1);
  EXPECT_EQ(last_error(), report(1000, {"BIGNAME.NDX"}));
  i4sort_memory(500);  // 112 runs of 27 entries; 500 bytes cannot hold one entry each
  EXPECT_THROW(i4rebuild(i), dbkit::platform::ProcessExit);
  d4work_return();  // the program would have ended here, work memory and all
  EXPECT_EQ(last_error(), report(900, {"Reindexing a File"}));
  EXPECT_TRUE(spool_files().empty());
}

}  // namespace
