// The start-of-file flag and the locks around moves and packs as a caller
// sees them: a step back from the first record sets the flag, in record
// order and in index order alike, and d4first and d4last clear it; any
// negative number given to d4release gives back every lock; a pack that
// cannot take the whole-file lock packs nothing; an unfinished pack whose
// side file cannot be opened is refused, the table untouched, and so is a
// pack of a table another program's stopped pack left behind; a repair
// whose index locks fail repairs nothing; an append whose record write or
// sync fails leaves no side file and keeps the lock wait setting; a step
// back at the end of an empty index stays at both ends.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "d4_fixture.h"
#include "dbkit/platform/file_io.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/u4.h"

namespace {

namespace fio = dbkit::platform;
using d4test::read_file;
using d4test::report;
using d4test::table_bytes;
using d4test::write_file;

class D4OrderFlagsTest : public d4test::TableTest {
 protected:
  void TearDown() override {
    fio::file_fault_clear();
    d4test::TableTest::TearDown();
  }
  std::string ref() { return f4as_text(f4ref("REF")); }
};

TEST_F(D4OrderFlagsTest, AStepBeforeTheFirstRecordSetsTheFlagAndTheEndsClearIt) {
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "index order" : "record order");
    // In index order the first record is the third one.
    write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, {"B2", "C3", "A1"}));
    ASSERT_GE(d4open_table("T"), 0);
    if (indexed) {
      ASSERT_GE(i4create_file("TREF", "REF", 0), 0) << last_error();
    }
    const std::string first = indexed ? "A1" : "B2";
    const std::string second = indexed ? "B2" : "C3";
    struct Case {
      const char* name;
      std::function<int()> end;  // puts the table on a record, the flag clear
    } ends[] = {{"d4first", [] { return d4first(); }}, {"d4last", [] { return d4last(); }}};
    for (const Case& e : ends) {
      SCOPED_TRACE(e.name);
      ASSERT_EQ(d4first(), 0);
      ASSERT_EQ(d4step(-1), 1);
      EXPECT_EQ(d4at_start(), 1);
      EXPECT_EQ(ref(), first) << "still on the first record";
      ASSERT_EQ(e.end(), 0);
      EXPECT_EQ(d4at_start(), 0);
    }
    // From the second record, a step of five back ends on the first.
    ASSERT_EQ(d4first(), 0);
    ASSERT_EQ(d4step(1), 0);
    ASSERT_EQ(ref(), second);
    EXPECT_EQ(d4step(-5), 1);
    EXPECT_EQ(d4at_start(), 1);
    EXPECT_EQ(ref(), first);
    ASSERT_EQ(d4close_every(), 0);
    std::filesystem::remove("TREF.NDX");
  }
}

TEST_F(D4OrderFlagsTest, AnyNegativeReleaseGivesBackEveryLock) {
  write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, {"A1"}));
  for (std::int32_t n : {-1, -2, -1000}) {
    SCOPED_TRACE(n);
    ASSERT_GE(d4open_table("T"), 0);
    ASSERT_EQ(current()->lock_state, kD4FileLocked);
    EXPECT_EQ(d4release(n), 0);
    EXPECT_EQ(current()->lock_state, kD4NoFileLock);
    ASSERT_EQ(d4hold(1, 0), 0);
    ASSERT_EQ(d4hold(0, 0), 0);
    EXPECT_EQ(d4release(n), 0);
    EXPECT_EQ(current()->lock_state, kD4NoFileLock);
    EXPECT_EQ(current()->locked_record, 0);
    ASSERT_EQ(d4close_current(), 0);
  }
}

TEST_F(D4OrderFlagsTest, APackThatCannotLockTheFilePacksNothing) {
  write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, {"*A1", " A2"}, true));
  ASSERT_GE(d4open_shared("T"), 0);
  const std::string before = read_file("T.DBF");
  fio::file_fault_clear();
  fio::file_fault_arm(fio::FileCall::lock, 1, EIO);
  EXPECT_EQ(d4pack_deleted(), -1);
  EXPECT_EQ(last_error(), report(400, {"errno", "         5"}));
  fio::file_fault_clear();
  EXPECT_EQ(read_file("T.DBF"), before);
  EXPECT_FALSE(std::filesystem::exists("T.DBF.PACK"));
  EXPECT_EQ(d4record_count(), 2);
}

TEST_F(D4OrderFlagsTest, AnUnfinishedPackWhoseSideFileCannotBeOpenedIsRefused) {
  std::string bytes = table_bytes({{"REF", 'C', 2}}, {"*A1", " A2"}, true);
  bytes[14] = '\x01';  // records were moving
  write_file("T.DBF", bytes);
  // A side file that is there but cannot be opened for its records.
  ASSERT_TRUE(std::filesystem::create_directory("T.DBF.PACK"));
  EXPECT_EQ(d4pack_unfinished("T"), 1);
  EXPECT_EQ(d4open_table("T"), -1);
  EXPECT_EQ(last_error(),
            report(120, {"T.DBF", "Pack not finished: its side file cannot be opened"}));
  EXPECT_EQ(read_file("T.DBF"), bytes) << "nothing was cut";
  EXPECT_EQ(d4tables_open(), 0);
}

TEST_F(D4OrderFlagsTest, APackOfATableAnotherProgramsStoppedPackLeftIsRefused) {
  write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, {"*A1", " A2"}, true));
  ASSERT_GE(d4open_shared("T"), 0);
  // Another program's pack was stopped after its records began to move,
  // and its side file is not whole.
  std::string bytes = read_file("T.DBF");
  bytes[14] = '\x01';
  write_file("T.DBF", bytes);
  write_file("T.DBF.PACK", "DBKPACK1 cut short");
  EXPECT_EQ(d4pack_deleted(), -1);
  EXPECT_EQ(last_error(), report(120, {"T.DBF", "Pack not finished: its side file is damaged"}));
  EXPECT_EQ(read_file("T.DBF"), bytes);
  EXPECT_EQ(current()->lock_state, kD4NoFileLock) << "a failed pack leaves no lock behind";
}

TEST_F(D4OrderFlagsTest, ARepairWhoseIndexCannotBeLockedRepairsNothing) {
  std::string bytes = table_bytes({{"REF", 'C', 2}}, {"A1", "A2"});
  write_file("T.DBF", bytes);
  ASSERT_GE(d4open_table("T"), 0);
  ASSERT_GE(i4create_file("TREF", "REF", 0), 0) << last_error();
  ASSERT_EQ(d4close_every(), 0);
  bytes = read_file("T.DBF");
  bytes[4] = '\x05';  // the header counts five records; the file holds two
  write_file("T.DBF", bytes);
  ASSERT_GE(d4open_table("T"), 0);
  ASSERT_GE(i4open_file("TREF"), 0);
  fio::file_fault_clear();
  fio::file_fault_arm(fio::FileCall::lock, 1, EIO);
  D4LengthFit fit;
  EXPECT_EQ(d4repair_count(&fit), -1);
  EXPECT_EQ(last_error(), report(400, {"errno", "         5"}));
  fio::file_fault_clear();
  EXPECT_EQ(read_file("T.DBF"), bytes) << "the count is as it was";
}

TEST_F(D4OrderFlagsTest, AnAppendWhoseRecordsCannotBeWrittenLeavesNoSideFile) {
  struct Case {
    const char* name;
    fio::FileCall call;
    std::string report;
  } cases[] = {
      // The side file's header is the first write and the first sync.
      {"record write", fio::FileCall::write,
       report(160, {"T.DBF", "Record Number:", "         2"})},
      {"table sync", fio::FileCall::sync, report(160, {"T.DBF"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, {"A1"}));
    ASSERT_GE(d4open_table("T"), 0);
    const std::string before = read_file("T.DBF");
    const int wait = u4lock_wait(1);
    fio::file_fault_clear();
    fio::file_fault_arm(c.call, 2, EIO);
    const unsigned char records[] = " B2 B3";
    EXPECT_EQ(d4append_all(records, 2), -1);
    EXPECT_EQ(last_error(), c.report);
    fio::file_fault_clear();
    EXPECT_EQ(u4lock_wait(-1), 1) << "the lock wait setting is left as it was";
    u4lock_wait(wait);
    EXPECT_FALSE(std::filesystem::exists("T.DBF.APPEND"));
    EXPECT_EQ(d4record_count(), 1);
    ASSERT_EQ(d4close_current(), 0);
    const std::string after = read_file("T.DBF");
    EXPECT_EQ(after.substr(32 + 32 + 1), " A1\x1A");
  }
}

TEST_F(D4OrderFlagsTest, AStepBackFromTheEndOfAnEmptyIndexStaysAtBothEnds) {
  write_file("T.DBF", table_bytes({{"REF", 'C', 2}}));
  ASSERT_GE(d4open_table("T"), 0);
  ASSERT_GE(i4create_file("TREF", "REF", 0), 0) << last_error();
  ASSERT_EQ(d4at_end(), 1);
  for (std::int32_t n : {-1, -3}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(d4step(n), 1);
    EXPECT_EQ(d4at_start(), 1);
    EXPECT_EQ(d4at_end(), 1);
    EXPECT_EQ(buffer(), "   ");
  }
  EXPECT_EQ(d4first(), 3);
}

}  // namespace
