// A walk in record order that holds no lock reads records ahead: it reads
// every record right in a handful of system calls, reads fresh wherever it
// read fresh before (under a lock, after this process wrote, after another
// move), reaches records another program appended and ends at the end of a
// file another program cut.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "d4_fixture.h"
#include "dbkit/platform/file_io.h"

namespace {

using d4test::table_bytes;
using d4test::write_file;

constexpr int kLength = 50;  // flag + ID 8 + DATA 41

std::string record(int i, const char* data = "old") {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%08d%-41s", i, data);
  return buf;
}

class D4WalkTest : public d4test::TableTest {
 protected:
  void make(int records) {
    std::vector<std::string> recs;
    for (int i = 1; i <= records; ++i) recs.push_back(record(i));
    write_file("WALK.DBF", table_bytes({{"ID", 'C', 8}, {"DATA", 'C', 41}}, recs));
    header_ = 32 + 2 * 32 + 1;
  }
  void open_unlocked() {
    d4read_lock_mode(0);
    ASSERT_GE(d4open_shared("WALK"), 0) << last_error();
  }
  // Another program's write: straight to the file, past this process's file
  // services, as a write from another process looks to this one.
  // `at` counts from the record's deletion flag.
  void other_program_writes(int n, int at_in_record, const std::string& bytes) {
    const int fd = ::open("WALK.DBF", O_RDWR);
    ASSERT_GE(fd, 0);
    const off_t at = header_ + static_cast<off_t>(n - 1) * kLength + at_in_record;
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  std::string id() { return f4as_text(f4ref("ID")); }
  std::string data() {
    std::string s = f4as_text(f4ref("DATA"));
    return s.substr(0, s.find(' '));
  }
  // Steps until record n is current.
  void step_to(int n) {
    while (d4record_number() < n) ASSERT_EQ(d4step(1), 0) << last_error();
    ASSERT_EQ(d4record_number(), n);
  }
  off_t header_ = 0;
};

TEST_F(D4WalkTest, EveryRecordIsReadRightInAHandfulOfSystemCalls) {
  make(5000);
  open_unlocked();
  const long long before = dbkit::platform::file_calls();
  int r = d4first();
  int seen = 0;
  while (r == 0) {
    ++seen;
    ASSERT_EQ(id(), record(seen).substr(0, 8));
    r = d4step(1);
  }
  EXPECT_EQ(r, 3);
  EXPECT_EQ(seen, 5000);
  EXPECT_LT(dbkit::platform::file_calls() - before, 5000 / 20) << "under 0.05 a record";
  EXPECT_TRUE(errors().empty()) << last_error();
}

TEST_F(D4WalkTest, ReadsAreFreshUnderALockAfterThisProcessWritesAndAfterAnotherMove) {
  struct Case {
    const char* what;
    void (*before_step)();
    const char* seen;  // record 4's DATA when the walk reaches it
  } cases[] = {
      // The control: the walk read record 4 ahead, before the other write.
      {"nothing", [] {}, "old"},
      {"a whole-file lock", [] { ASSERT_EQ(d4hold(-1, 0), 0); }, "new"},
      {"a lock of record 4", [] { ASSERT_EQ(d4hold(4, 0), 0); }, "new"},
      {"a lock of record 4 taken and given back",
       [] {
         ASSERT_EQ(d4hold(4, 0), 0);
         ASSERT_EQ(d4release(4), 0);
       },
       "new"},
      {"reads that take record locks", [] { d4read_lock_mode(1); }, "new"},
      {"a write of record 2 by this process",
       [] { ASSERT_EQ(f4put_text(f4ref("DATA"), "mine"), 0); }, "new"},
      {"a move to record 3", [] { ASSERT_EQ(d4move_to(3), 0); }, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make(200);
    open_unlocked();
    ASSERT_EQ(d4first(), 0);
    step_to(2);
    other_program_writes(4, 9, "new");
    c.before_step();
    step_to(4);
    EXPECT_EQ(data(), c.seen);
    EXPECT_EQ(id(), record(4).substr(0, 8));
    d4close_every();
    EXPECT_TRUE(errors().empty()) << last_error();
  }
}

TEST_F(D4WalkTest, RecordsAnotherProgramAppendedAreReached) {
  make(100);
  open_unlocked();
  ASSERT_EQ(d4first(), 0);
  step_to(50);
  std::string more;
  for (int i = 101; i <= 120; ++i) more += " " + record(i, "appended");
  other_program_writes(101, 0, more + "\x1A");
  int r = 0, last = 50;
  while ((r = d4step(1)) == 0) last = d4record_number();
  EXPECT_EQ(r, 3);
  EXPECT_EQ(last, 120);
  ASSERT_EQ(d4move_to(120), 0);
  EXPECT_EQ(data(), "appended");
  EXPECT_TRUE(errors().empty()) << last_error();
}

TEST_F(D4WalkTest, AWalkPastTheEndOfAFileAnotherProgramCutEndsThere) {
  make(400);
  open_unlocked();
  ASSERT_EQ(d4first(), 0);
  step_to(2);
  ASSERT_EQ(::truncate("WALK.DBF", header_ + 150 * kLength), 0);
  // Every record shown is the one its number names, and none past the cut.
  int r = 0;
  int last = 2;
  while ((r = d4step(1)) == 0) {
    last = d4record_number();
    ASSERT_EQ(id(), record(last).substr(0, 8));
  }
  EXPECT_EQ(last, 150);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(d4at_end(), 1);
  EXPECT_TRUE(errors().empty()) << last_error();
}

}  // namespace
