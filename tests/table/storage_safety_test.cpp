// What a second process sees of this one's writes: an index left marked by
// a writer killed with its changes under way is refused for seeks and at
// open until rebuilt; the header's record count is written when an append
// hold is released; a count taken under a new hold includes what another
// process appended meanwhile; a write past the file-size limit fails and is
// reported instead of ending the process. Also: a changed record is written
// before its record lock is released, and closing the selected index
// leaves record-number order.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "dbkit/platform/file_io.h"
#include "index_fixture.h"
#include "tests/support/books_outside.h"

namespace {

using d4test::read_file;
using d4test::u32_at;
using d4test::write_file;

class StorageSafetyTest : public ixtest::IndexTest {
 protected:
  std::int16_t make_keys(int n) {
    std::vector<std::string> records;
    for (int r = 1; r <= n; ++r) {
      char k[16];
      std::snprintf(k, sizeof k, "K%03d", r);
      records.push_back(k);
    }
    return make_table("T.DBF", {{"K", 'C', 4}}, records);
  }
  static int exit_code(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -100;
    if (WIFSIGNALED(status)) return -WTERMSIG(status);
    return WEXITSTATUS(status);
  }
};

TEST_F(StorageSafetyTest, IndexOfAKilledWriterIsRefusedUntilRebuilt) {
  ASSERT_GE(make_keys(30), 0);
  ASSERT_GE(i4create_file("TK", "K", 0), 0);
  ASSERT_EQ(d4close_every(), 0);
  // This process has the index open, its blocks cached, before the other
  // one changes it.
  ASSERT_GE(d4open_shared("T"), 0);
  const std::int16_t k = i4open_file("TK");
  ASSERT_GE(k, 0);
  ASSERT_EQ(d4seek_text("K010"), 0);
  ASSERT_EQ(d4release(-1), 0);

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    if (d4open_shared("T") < 0 || i4open_file("TK") < 0) _exit(1);
    for (const char* v : {"A001", "Z001", "K015"}) {
      f4put_text(f4ref("K"), v);
      if (d4add_record() != 0) _exit(2);
    }
    // The records are in the table, the keys still in this process's
    // buffers: killed now, its index changes never reach the file.
    (void)!write(ready[1], "x", 1);
    for (;;) pause();
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  ASSERT_EQ(exit_code(child), -SIGKILL);

  const std::string refusal =
      d4test::report(330, {"TK.NDX", "Left half-changed: the index must be rebuilt"});
  EXPECT_EQ(d4record_count(), 33);
  EXPECT_LT(d4seek_text("K015"), 0) << "no seek through a half-changed index";
  EXPECT_EQ(last_error(), refusal);
  EXPECT_LT(d4step(1), 0);
  EXPECT_EQ(last_error(), refusal);
  ASSERT_EQ(d4close_every(), 0);
  testoutside::expect_indexes(".", {{"T.DBF", "TK.NDX"}}, testoutside::Want::sound_or_marked);

  ASSERT_GE(d4open_shared("T"), 0);
  EXPECT_EQ(i4open_file("TK"), -1) << "refused at open";
  EXPECT_EQ(last_error(), refusal);
  const std::int16_t again = i4open_to_rebuild("TK");
  ASSERT_GE(again, 0);
  EXPECT_EQ(i4refused(again), 1);
  ASSERT_EQ(i4rebuild(again), 0);
  EXPECT_EQ(i4refused(again), 0);
  EXPECT_EQ(d4seek_text("K015"), 0);
  EXPECT_EQ(d4record_number(), 15) << "ties in record order after the rebuild";
  expect_index_matches(again, "K");
  EXPECT_EQ(read_file("TK.NDX")[511], '\0');
  ASSERT_EQ(d4close_every(), 0);
  testoutside::expect_indexes(".", {{"T.DBF", "TK.NDX"}}, testoutside::Want::sound);
}

TEST_F(StorageSafetyTest, HeaderCountIsWrittenWhenTheAppendHoldIsReleased) {
  ASSERT_GE(make_keys(2), 0);
  ASSERT_EQ(d4close_every(), 0);
  ASSERT_GE(d4open_shared("T"), 0);
  for (const char* v : {"A", "B", "C"}) {
    f4put_text(f4ref("K"), v);
    ASSERT_EQ(d4add_record(), 0);
  }
  EXPECT_EQ(u32_at(read_file("T.DBF"), 4), 2u) << "not yet: the append area is held";
  ASSERT_EQ(d4release(0), 0);
  const std::string head = read_file("T.DBF");
  EXPECT_EQ(u32_at(head, 4), 5u);
  EXPECT_EQ(head.substr(1, 3), std::string("\x7e\x07\x04", 3)) << "today, 2026-07-04";
  // Under the whole-file lock the same, at its release.
  ASSERT_EQ(d4hold(-1, 1), 0);
  ASSERT_EQ(d4add_record(), 0);
  EXPECT_EQ(u32_at(read_file("T.DBF"), 4), 5u);
  ASSERT_EQ(d4release(-1), 0);
  EXPECT_EQ(u32_at(read_file("T.DBF"), 4), 6u);
}

TEST_F(StorageSafetyTest, CountTakenUnderANewHoldIncludesAnotherProcessesAppends) {
  ASSERT_GE(make_keys(2), 0);
  ASSERT_EQ(d4close_every(), 0);
  ASSERT_GE(d4open_shared("T"), 0);
  ASSERT_EQ(d4hold(0, 1), 0);
  EXPECT_EQ(d4record_count(), 2);
  ASSERT_EQ(d4release(0), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (d4open_shared("T") < 0) _exit(1);
    for (const char* v : {"X1", "X2", "X3"}) {
      f4put_text(f4ref("K"), v);
      if (d4add_record() != 0) _exit(2);
    }
    _exit(d4close_every() == 0 ? 0 : 3);
  }
  ASSERT_EQ(exit_code(child), 0);
  ASSERT_EQ(d4hold(0, 1), 0);
  EXPECT_EQ(d4record_count(), 5);
  f4put_text(f4ref("K"), "MINE");
  ASSERT_EQ(d4add_record(), 0);
  EXPECT_EQ(d4record_number(), 6) << "appended after the other process's records";
  ASSERT_EQ(d4move_to(5), 0);
  EXPECT_EQ(buffer(), " X3  ");
}

TEST_F(StorageSafetyTest, WritePastTheFileSizeLimitFailsLikeAFullDisk) {
  ASSERT_GE(make_table("T.DBF", {{"TEXT", 'C', 40}}), 0);
  ASSERT_EQ(d4close_every(), 0);
  const long long empty = static_cast<long long>(read_file("T.DBF").size());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(empty + 100);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    if (d4open_table("T") < 0) _exit(11);
    int appended = 0;
    for (; appended < 10; ++appended) {
      f4put_text(f4ref("TEXT"), "a record of text");
      if (d4add_record() != 0) break;
    }
    // Two records of 41 bytes fit under the limit, the third does not.
    if (appended != 2) _exit(12);
    if (w4last_error() != 160) _exit(13);
    if (d4record_count() != 2) _exit(14);
    _exit(d4close_every() == 0 ? 0 : 15);
  }
  EXPECT_EQ(exit_code(child), 0) << "negative: ended by that signal";
  const std::string file = read_file("T.DBF");
  EXPECT_EQ(file.size(), static_cast<std::size_t>(empty + 2 * 41));
  EXPECT_EQ(file.back(), '\x1A') << "cut back to its old end, marker in place";
  EXPECT_EQ(u32_at(file, 4), 2u);
}

TEST_F(StorageSafetyTest, FailedAppendTakesBackOnlyTheKeysItAdded) {
  // U is unique and already holds "A" for record 1: the new record's "A"
  // is left out of it; O takes every key.
  ASSERT_GE(make_table("T.DBF", {{"K", 'C', 4}}, {"A", "B"}), 0);
  const std::int16_t u = i4create_file("TU", "K", 1);
  const std::int16_t o = i4create_file("TO", "K", 0);
  ASSERT_GE(u, 0);
  ASSERT_GE(o, 0);
  std::int32_t count = 2;
  for (auto [error, fresh] : {std::pair{ENOSPC, "C"}, std::pair{EIO, "E"}}) {
    SCOPED_TRACE(error);
    // A fresh key first: both indexes are then marked for this lock period
    // and keep their changes in their buffers, so that the next write is
    // the record's.
    f4put_text(f4ref("K"), fresh);
    ASSERT_EQ(d4add_record(), 0);
    ++count;
    const std::size_t size = read_file("T.DBF").size();
    f4put_text(f4ref("K"), "A");
    dbkit::platform::file_fault_arm(dbkit::platform::FileCall::write, 1, error);
    EXPECT_EQ(d4add_record(), -1);
    dbkit::platform::file_fault_clear();
    EXPECT_EQ(w4last_error(), 160);
    EXPECT_EQ(d4record_count(), count);
    const std::string dbf = read_file("T.DBF");
    EXPECT_EQ(dbf.size(), size) << "cut back to its old end";
    EXPECT_EQ(dbf.back(), '\x1A');
    EXPECT_EQ(i4refused(u), 0);
    EXPECT_EQ(i4refused(o), 0);
    expect_index_matches(u, "K", true);
    expect_index_matches(o, "K");
    EXPECT_EQ(records_of("TU.NDX").front(), 1u) << "U keeps record 1's A";
  }
  // Once space returns the next append takes the next record number and a
  // seek finds it there.
  f4put_text(f4ref("K"), "D");
  ASSERT_EQ(d4add_record(), 0);
  EXPECT_EQ(d4record_number(), count + 1);
  i4current(o);
  ASSERT_EQ(d4seek_text("D   "), 0);
  EXPECT_EQ(d4record_number(), count + 1);
  i4current(u);
  ASSERT_EQ(d4seek_text("A   "), 0);
  EXPECT_EQ(d4record_number(), 1);
}

TEST_F(StorageSafetyTest, FailedInPlaceWriteLeavesTheStoredRecord) {
  // No index: nothing else would have read the record before the write.
  ASSERT_GE(make_keys(3), 0);
  const std::string before = read_file("T.DBF");
  for (int error : {ENOSPC, EIO}) {
    SCOPED_TRACE(error);
    ASSERT_EQ(d4move_to(2), 0);
    f4put_text(f4ref("K"), "NEW");
    // A failing ENOSPC write leaves half of its bytes in the file first.
    dbkit::platform::file_fault_arm(dbkit::platform::FileCall::write, 1, error);
    EXPECT_EQ(d4write_record(2), -1);
    dbkit::platform::file_fault_clear();
    EXPECT_EQ(w4last_error(), 160);
    EXPECT_EQ(read_file("T.DBF"), before);
  }
}

TEST_F(StorageSafetyTest, ChangedRecordIsWrittenBeforeItsLockIsReleased) {
  ASSERT_GE(make_keys(3), 0);
  ASSERT_EQ(d4close_every(), 0);
  ASSERT_GE(d4open_shared("T"), 0);
  ASSERT_EQ(d4move_to(2), 0);  // the read locks record 2
  ASSERT_EQ(current()->locked_record, 2);
  f4put_text(f4ref("K"), "NEW");
  EXPECT_EQ(read_file("T.DBF").substr(32 + 32 + 1 + 5, 5), " K002");
  ASSERT_EQ(d4release(2), 0);
  EXPECT_EQ(read_file("T.DBF").substr(32 + 32 + 1 + 5, 5), " NEW ");
  EXPECT_EQ(current()->changed, 0);
}

TEST_F(StorageSafetyTest, ClosingTheSelectedIndexLeavesRecordOrder) {
  ASSERT_GE(make_table("T.DBF", {{"K", 'C', 4}}, {"CCC", "AAA", "BBB"}), 0);
  const std::int16_t k = i4create_file("TK", "K", 0);
  ASSERT_GE(k, 0);
  ASSERT_EQ(d4first(), 0);
  EXPECT_EQ(d4record_number(), 2);
  ASSERT_EQ(i4close_file(k), 0);
  EXPECT_EQ(i4seek_index(), -1);
  ASSERT_EQ(d4first(), 0);
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4step(1), 0);
  EXPECT_EQ(d4record_number(), 2);
  EXPECT_EQ(i4lookup("TK"), -1);
}

}  // namespace
