// Waiting for a lock another holder keeps, and giving the wait up: the
// notice names the file and the holding process while the wait lasts and
// goes when it ends, keys typed meanwhile are dropped, Esc gives up with
// nothing locked (an open that gave up leaves no table behind); and a pack
// or rebuild that fails leaves neither the whole-file lock nor an index
// header lock for another program to wait on.
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/window.h"
#include "index_fixture.h"
#include "tests/support/books_outside.h"

namespace {

namespace fio = dbkit::platform;
namespace k = dbkit::keys;

// A screen platform that keeps what the screen showed at the first pause
// of a wait.
struct WaitScreen : fio::VirtualPlatform {
  std::string during;
  void sleep_seconds(int s) override {
    if (during.empty()) during = screen_text();
    VirtualPlatform::sleep_seconds(s);
  }
};

class LockWaitTest : public ixtest::IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    ASSERT_GE(make_table("T.DBF", {{"K", 'C', 4}}, {"B", "A", "C"}), 0);
    ASSERT_GE(i4create_file("TK", "K", 0), 0);
    ASSERT_GE(i4create_file("TL", "K", 0), 0);
    ASSERT_EQ(d4release(-1), 0);
  }
  // True when nobody holds a lock over the region of `file`.
  static bool free_region(const std::string& file, std::int64_t offset, std::int64_t length) {
    const int fd = fio::file_open(file, fio::OpenHow::existing);
    if (fd < 0) return false;
    const fio::LockResult r = fio::file_lock(fd, offset, length);
    fio::file_close(fd);
    return r.outcome == fio::LockOutcome::granted;
  }
  // The regions still held: the table's whole file, each index's header.
  static std::vector<std::string> held_locks() {
    std::vector<std::string> held;
    if (!free_region("T.DBF", kU4LockBase, kU4LockWholeLength)) held.push_back("T.DBF");
    for (const char* ndx : {"TK.NDX", "TL.NDX"})
      if (!free_region(ndx, kU4LockBase, 1)) held.push_back(ndx);
    return held;
  }
};

TEST_F(LockWaitTest, TheNoticeNamesTheHolderKeysAreDroppedAndEscGivesUpCleanly) {
  // Another open of the file holds it whole (in this process: open-file-
  // description locks of two opens exclude each other).
  const int other = fio::file_open("T.DBF", fio::OpenHow::existing);
  ASSERT_EQ(fio::file_lock(other, kU4LockBase, kU4LockWholeLength).outcome,
            fio::LockOutcome::granted);
  WaitScreen vp;
  fio::Platform* before = fio::set_platform(&vp);
  // Two keys typed during the wait, then Esc; a key for the error window.
  vp.push_keys({'x', k::kDown, k::kEsc, k::kEnter});
  const int r = d4hold(-1, 1);
  const std::string after = vp.screen_text();
  fio::set_platform(before);

  EXPECT_EQ(r, -1);
  EXPECT_EQ(current()->lock_state, kD4NoFileLock);
  const std::string holder = "T.DBF is in use by process " + std::to_string(::getpid()) + ".";
  EXPECT_NE(vp.during.find(holder), std::string::npos) << vp.during;
  EXPECT_NE(vp.during.find("Esc gives up"), std::string::npos) << vp.during;
  EXPECT_EQ(after.find("Esc gives up"), std::string::npos) << "the notice is gone";
  EXPECT_FALSE(w4wait_notice_shown());
  EXPECT_EQ(vp.keys_dropped_in_waits(), 2);
  EXPECT_EQ(vp.keys_left(), 0u);
  EXPECT_EQ(vp.lock_waits(), std::vector<std::string>{"T.DBF"});
  EXPECT_EQ(vp.lock_holders(), std::vector<long>{static_cast<long>(::getpid())});
  EXPECT_EQ(vp.lock_waits_ended(), 1);
  EXPECT_EQ(w4last_error(), 400);
  EXPECT_EQ(std::string(w4last_error_line()),
            "error 400 Locking a File: T.DBF in use by process " + std::to_string(::getpid()) +
                ": the wait was given up");
  EXPECT_TRUE(u4lock_given_up());

  // Waited for again, until the other lets go during the second pause:
  // granted, and the screen is as it was before the notice.
  struct LettingGo : WaitScreen {
    int fd = -1, pauses = 0;
    void sleep_seconds(int s) override {
      WaitScreen::sleep_seconds(s);
      if (++pauses == 2) fio::file_close(fd);
    }
  } granting;
  granting.fd = other;
  before = fio::set_platform(&granting);
  w4clear_rows(-1);
  w4put_text(12, 30, "the screen under it");
  const std::string under = granting.screen_text();
  EXPECT_EQ(d4hold(-1, 1), 0);
  const std::string then = granting.screen_text();
  fio::set_platform(before);
  EXPECT_EQ(current()->lock_state, kD4FileLocked);
  EXPECT_NE(granting.during.find(holder), std::string::npos) << granting.during;
  EXPECT_EQ(then, under) << "the cells under the notice are back";
  EXPECT_EQ(granting.lock_waits_ended(), 1);
  EXPECT_FALSE(u4lock_given_up());
}

TEST_F(LockWaitTest, AnOpenWhoseWaitIsGivenUpLeavesNoTableOpen) {
  ASSERT_EQ(d4close_every(), 0);
  const int files = u4files_open();
  const int other = fio::file_open("T.DBF", fio::OpenHow::existing);
  ASSERT_EQ(fio::file_lock(other, kU4LockBase, kU4LockWholeLength).outcome,
            fio::LockOutcome::granted);
  screen.push_keys({k::kEsc});
  EXPECT_EQ(d4open_table("T"), -1);
  EXPECT_EQ(u4files_open(), files) << "the file opened for the table is closed again";
  EXPECT_EQ(d4table(0), nullptr);
  fio::file_close(other);
  EXPECT_GE(d4open_table("T"), 0) << "and can be opened afresh";
}

TEST_F(LockWaitTest, FailedPacksAndRebuildsLeaveNoLockBehind) {
  // Every record marked, so that the pack copies, moves and rebuilds.
  for (std::int32_t n = 1; n <= 3; n += 2) ASSERT_EQ(d4mark_deleted(n), 0);
  ASSERT_EQ(d4release(-1), 0);
  struct Case {
    const char* what;
    fio::FileCall call;
    long long nth;
  };
  const Case cases[] = {
      {"side file sync", fio::FileCall::sync, 1},
      {"first write", fio::FileCall::write, 1},
      {"a later write", fio::FileCall::write, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fio::file_fault_clear();
    fio::file_fault_arm(c.call, c.nth, EIO);
    const int packed = d4pack_deleted();
    fio::file_fault_clear();
    EXPECT_LT(packed, 0);
    EXPECT_EQ(held_locks(), std::vector<std::string>{});
    EXPECT_EQ(current()->lock_state, kD4NoFileLock);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("rebuild: ") + c.what);
    fio::file_fault_clear();
    fio::file_fault_arm(c.call, c.nth, EIO);
    const int rebuilt = i4rebuild(-1);
    fio::file_fault_clear();
    if (rebuilt < 0) {
      EXPECT_EQ(held_locks(), std::vector<std::string>{});
    }
  }
  // Whatever the failures left marked, a pack with the disk back succeeds
  // and gives its locks back too.
  EXPECT_EQ(d4pack_deleted(), 0);
  EXPECT_EQ(held_locks(), std::vector<std::string>{});
  d4close_every();
  testoutside::expect_indexes(".", {{"T.DBF", "TK.NDX"}, {"T.DBF", "TL.NDX"}},
                              testoutside::Want::sound);
}

}  // namespace
