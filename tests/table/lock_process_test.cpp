// Locking between processes: a whole-file lock another process holds is
// waited for, its holder named, and granted once released, and four processes appending in
// batches under the append lock lose and overwrite nothing.
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "d4_fixture.h"

namespace {

using d4test::table_bytes;
using d4test::write_file;

// Waits between lock attempts for a fiftieth of a second of real time, so
// that the tests stay short; counts the waits and, at the first, writes a
// byte to `on_first_wait` (when set), which tells the other process to let go.
struct QuickWait : dbkit::platform::VirtualPlatform {
  void sleep_seconds(int) override {
    if (++waits == 1 && on_first_wait >= 0) (void)!::write(on_first_wait, "w", 1);
    ::usleep(20000);
  }
  int waits = 0;
  int on_first_wait = -1;
};

class LockProcessTest : public d4test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    quick_.set_errors_as_lines(true);
    before_ = dbkit::platform::set_platform(&quick_);
  }
  // Undone in the reverse order of SetUp. quick_ is a member of the fixture, so it must not stay
  // installed once the fixture is destroyed.
  void TearDown() override {
    dbkit::platform::set_platform(before_);
    TableTest::TearDown();
  }
  // A child cannot report a failed check to the parent's test run, so it returns a code: 0 for
  // success, otherwise the step that failed.
  static void wait_ok(pid_t pid) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  QuickWait quick_;
  dbkit::platform::Platform* before_ = nullptr;
};

TEST_F(LockProcessTest, HoldWaitsForTheWholeFileUntilTheOtherProcessReleases) {
  write_file("SHARED.DBF", table_bytes({{"ID", 'C', 4}}, {"A", "B"}));
  // The other process holds the table until this one has begun to wait.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    close(go[1]);
    int code = d4open_table("SHARED") >= 0 ? 0 : 1;
    (void)!write(ready[1], "x", 1);
    char w;
    if (read(go[0], &w, 1) != 1) code = 3;
    if (d4close_every() != 0) code = 2;
    _exit(code);
  }
  close(ready[1]);
  close(go[0]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  ASSERT_GE(d4open_shared("SHARED"), 0);
  EXPECT_EQ(d4hold(-1, 0), -2) << "held by the other process";
  quick_.on_first_wait = go[1];
  EXPECT_EQ(d4hold(-1, 1), 0);
  close(go[1]);
  EXPECT_GE(quick_.waits, 1) << "granted only after a wait";
  EXPECT_EQ(current()->lock_state, kD4FileLocked);
  ASSERT_EQ(quick_.lock_waits().size(), 1u);
  EXPECT_EQ(quick_.lock_waits()[0], "SHARED.DBF");
  EXPECT_EQ(quick_.lock_holders(), std::vector<long>{static_cast<long>(child)})
      << "the notice names the process that holds the lock";
  wait_ok(child);
}

TEST_F(LockProcessTest, FourProcessesAppendingInBatchesLoseNothing) {
  write_file("SHARED.DBF", table_bytes({{"ID", 'C', 8}, {"SEQ", 'N', 5}}));
  constexpr int kProcesses = 4, kBatches = 10, kPerBatch = 50;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int code = 0;
      // Opened after the fork, so the processes share no descriptor or table state.
      if (d4open_shared("SHARED") < 0) _exit(1);
      std::int32_t id = f4ref("ID"), seq = f4ref("SEQ");
      for (int b = 0; b < kBatches && code == 0; ++b) {
        // Record 0 stands for the append lock here, while -1 above is the whole file. It is held
        // for all 50 appends of a batch.
        if (d4hold(0, 1) != 0) code = 2;
        for (int i = 0; i < kPerBatch && code == 0; ++i) {
          std::string text = "P" + std::to_string(p);
          f4put_text(id, text.c_str());
          // SEQ runs from 0 to 499 in each process, so every pair of ID and SEQ is unique.
          f4put_double(seq, b * kPerBatch + i);
          if (d4add_record() != 0) code = 3;
        }
        if (d4release(0) != 0) code = 4;
      }
      if (d4close_every() != 0) code = 5;
      _exit(code);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) wait_ok(pid);

  ASSERT_GE(d4open_table("SHARED"), 0);
  ASSERT_EQ(d4record_count(), kProcesses * kBatches * kPerBatch);
  // An overwritten record would leave a pair missing, which the record count alone might not show.
  std::set<std::pair<std::string, int>> seen;
  std::int32_t id = f4ref("ID"), seq = f4ref("SEQ");
  for (int r = d4first(); r == 0; r = d4step(1)) {
    EXPECT_EQ(d4is_deleted(), 0);
    seen.insert({f4as_text(id), f4as_int(seq)});
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kProcesses * kBatches * kPerBatch))
      << "every record is one process's own, none overwritten";
  std::string bytes = d4test::read_file("SHARED.DBF");
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(d4test::u32_at(bytes, 4), 2000u);
}

}  // namespace
