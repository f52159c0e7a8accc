// The lock protocol of a table, seen from a second open file description of
// the same file (open-file-description locks exclude each other even inside
// one process): what d4hold, d4release, reading, appending and opening lock,
// the busy result without waiting, and the once-a-second wait.
#include "d4_fixture.h"
#include "dbkit/platform/file_io.h"
#include "dbkit/table/u4.h"

namespace {

namespace fio = dbkit::platform;
using d4test::table_bytes;
using d4test::write_file;

// Checks the lock calls of a table by trying the same byte ranges through probe_, a second
// descriptor on the nine-record table that SetUp writes. A test opens the table, holds, reads or
// appends, then compares two views: what current() records and what held() finds at the system. In
// the last test probe_ becomes the competing holder, and a platform that counts sleeps stands in
// for the waiting.
class LockTest : public d4test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    std::vector<std::string> recs;
    for (int i = 1; i <= 9; ++i) recs.push_back("R" + std::to_string(i));
    write_file("NAMES.DBF", table_bytes({{"ID", 'C', 4}}, recs));
    probe_ = fio::file_open("NAMES.DBF", fio::OpenHow::existing);
    ASSERT_GE(probe_, 0);
  }
  void TearDown() override {
    fio::file_close(probe_);
    TableTest::TearDown();
  }
  // True when another descriptor holds a lock over that byte.
  bool held(std::int64_t offset, std::int64_t length = 1) {
    // The lock is really taken in order to ask, so a granted one must be undone at once or the
    // probe itself would make the next d4hold busy.
    fio::LockResult r = fio::file_lock(probe_, offset, length);
    if (r.outcome == fio::LockOutcome::granted) {
      fio::file_unlock(probe_, offset, length);
      return false;
    }
    EXPECT_EQ(r.outcome, fio::LockOutcome::busy);
    return true;
  }
  // The lock byte of record n is the base plus n, so record 5 is tested at base + 5, and base + 0
  // is left for the append area.
  bool record_held(std::int32_t n) { return held(kU4LockBase + n); }
  int probe_ = -1;
};

TEST_F(LockTest, OpenTableHoldsTheWholeFileAndOpenSharedNothing) {
  ASSERT_GE(d4open_table("NAMES"), 0);
  EXPECT_EQ(current()->lock_state, kD4FileLocked);
  EXPECT_TRUE(held(kU4LockBase));
  EXPECT_TRUE(held(kU4LockBase + kU4LockWholeLength - 1));
  EXPECT_FALSE(held(kU4LockBase - 1)) << "real data is never locked";
  // The range is half open: base + length - 1 above is its last byte and this one lies just past
  // it.
  EXPECT_FALSE(held(kU4LockBase + kU4LockWholeLength));
  // Reading under the whole-file lock takes no record lock.
  EXPECT_EQ(d4move_to(3), 0);
  EXPECT_EQ(current()->locked_record, 0);
  // Closing another descriptor of the file does not drop the lock.
  int other = fio::file_open("NAMES.DBF", fio::OpenHow::existing);
  // Classic per-process fcntl locks would all be lost here, since closing any descriptor of a file
  // drops them.
  fio::file_close(other);
  EXPECT_TRUE(held(kU4LockBase));
  EXPECT_EQ(d4release(-1), 0);
  EXPECT_EQ(current()->lock_state, kD4NoFileLock);
  EXPECT_FALSE(held(kU4LockBase, kU4LockWholeLength));
  d4close_every();

  ASSERT_GE(d4open_shared("NAMES"), 0);
  EXPECT_EQ(current()->lock_state, kD4NoFileLock);
  EXPECT_FALSE(held(kU4LockBase, kU4LockWholeLength));
}

TEST_F(LockTest, HoldAndReleaseRecordsAppendAreaAndWholeFile) {
  ASSERT_GE(d4open_shared("NAMES"), 0);
  EXPECT_EQ(d4hold(5, 1), 0);
  EXPECT_TRUE(record_held(5));
  EXPECT_EQ(d4hold(5, 1), 0);
  EXPECT_EQ(current()->locked_record, 5);
  EXPECT_EQ(d4hold(6, 1), 0);
  EXPECT_FALSE(record_held(5)) << "holding 6 gives 5 back";
  EXPECT_TRUE(record_held(6));
  // 3 is not the held record, yet 6 is let go: the release does not depend on the number matching
  // locked_record.
  EXPECT_EQ(d4release(3), 0);
  EXPECT_FALSE(record_held(6)) << "a positive release frees the held record";
  EXPECT_EQ(current()->locked_record, 0);

  EXPECT_EQ(d4hold(0, 1), 0);
  EXPECT_EQ(current()->lock_state, kD4AppendLocked);
  EXPECT_TRUE(held(kU4LockBase));
  EXPECT_EQ(d4hold(2, 1), 0);
  EXPECT_TRUE(record_held(2)) << "a record lock may sit beside the append lock";
  EXPECT_EQ(d4release(0), 0);
  EXPECT_FALSE(held(kU4LockBase));
  EXPECT_TRUE(record_held(2));

  EXPECT_EQ(d4hold(-7, 1), 0);
  EXPECT_EQ(current()->lock_state, kD4FileLocked);
  // The whole-file lock takes the place of the lock on record 2, so no single record stays
  // recorded.
  EXPECT_EQ(current()->locked_record, 0);
  EXPECT_TRUE(held(kU4LockBase + 123456));
  EXPECT_EQ(d4hold(4, 1), 0) << "covered by the whole file";
  EXPECT_EQ(current()->locked_record, 0);
  EXPECT_EQ(d4release(-1), 0);
  EXPECT_FALSE(held(kU4LockBase, kU4LockWholeLength));
}

TEST_F(LockTest, ReadLockModeDecidesWhatReadingLocks) {
  ASSERT_GE(d4open_shared("NAMES"), 0);
  // The call returns the mode in force before it; 5 and -9 change nothing, so the answer is 1 both
  // times.
  EXPECT_EQ(d4read_lock_mode(5), 1) << "only asks";
  EXPECT_EQ(d4read_lock_mode(-9), 1);
  EXPECT_EQ(d4move_to(2), 0);
  EXPECT_TRUE(record_held(2));
  EXPECT_EQ(d4step(1), 0);
  EXPECT_FALSE(record_held(2));
  EXPECT_TRUE(record_held(3));
  d4release(-1);

  EXPECT_EQ(d4read_lock_mode(0), 1);
  EXPECT_EQ(d4move_to(4), 0);
  EXPECT_FALSE(record_held(4));
  EXPECT_EQ(d4read_lock_mode(2), 0);
  EXPECT_EQ(d4move_to(4), 0);
  EXPECT_FALSE(record_held(4));

  EXPECT_EQ(d4read_lock_mode(-1), 2);
  EXPECT_EQ(d4move_to(4), 0);
  EXPECT_EQ(current()->lock_state, kD4FileLocked);
}

TEST_F(LockTest, AppendTakesAndKeepsTheAppendArea) {
  ASSERT_GE(d4open_shared("NAMES"), 0);
  EXPECT_EQ(d4hold(5, 1), 0);
  f4put_text(f4ref("ID"), "NEW");
  EXPECT_EQ(d4add_record(), 0);
  EXPECT_EQ(current()->lock_state, kD4AppendLocked);
  EXPECT_TRUE(held(kU4LockBase));
  EXPECT_FALSE(record_held(5)) << "every lock is released before the append lock";
  EXPECT_EQ(d4record_count(), 10);
}

TEST_F(LockTest, BusyLocksWithoutWaitAndTheWaitOnceASecond) {
  ASSERT_GE(d4open_shared("NAMES"), 0);
  ASSERT_EQ(d4hold(3, 1), 0);
  ASSERT_EQ(fio::file_lock(probe_, kU4LockBase + 7, 1).outcome, fio::LockOutcome::granted);
  EXPECT_EQ(d4hold(7, 0), -2);
  // Record 3 was given back before asking for 7; what is recorded is what
  // the system holds.
  EXPECT_EQ(current()->locked_record, 0);
  EXPECT_FALSE(record_held(3));
  // probe_ still owns the byte of record 7; a descriptor does not conflict with its own lock, so
  // the wider request is granted.
  ASSERT_EQ(fio::file_lock(probe_, kU4LockBase, kU4LockWholeLength).outcome,
            fio::LockOutcome::granted);
  EXPECT_EQ(d4hold(-1, 0), -2);
  EXPECT_EQ(current()->lock_state, kD4NoFileLock);

  // The other holder lets go during the third sleep.
  struct Releasing : dbkit::platform::VirtualPlatform {
    int fd = -1;
    int sleeps = 0;
    void sleep_seconds(int s) override {
      EXPECT_EQ(s, 1);
      VirtualPlatform::sleep_seconds(s);
      // Tries alternate with sleeps: three tries are busy, the third sleep frees the range and the
      // fourth try succeeds, which makes three seconds.
      if (++sleeps == 3) fio::file_unlock(fd, kU4LockBase, kU4LockWholeLength);
    }
  } waiting;
  waiting.fd = probe_;
  waiting.set_errors_as_lines(true);
  dbkit::platform::Platform* before = dbkit::platform::set_platform(&waiting);
  EXPECT_EQ(d4hold(-1, 1), 0);
  // waiting is a local object, so the earlier platform must be back in place before it goes out of
  // scope.
  dbkit::platform::set_platform(before);
  EXPECT_EQ(current()->lock_state, kD4FileLocked);
  EXPECT_EQ(waiting.seconds_slept(), 3);
  ASSERT_EQ(waiting.lock_waits().size(), 1u) << "one notice for the whole wait";
  EXPECT_EQ(waiting.lock_waits()[0], "NAMES.DBF");
}

}  // namespace
