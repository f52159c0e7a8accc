// A lock wait's pause on the virtual platform (which keys give up, which are
// dropped), the free-memory figure's cap, and the holder named for a refused
// lock when another process holds the range next to it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "dbkit/platform/batch.h"
#include "dbkit/platform/file_io.h"
#include "dbkit/platform/keys.h"
#include "dbkit/platform/virtual.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

using namespace dbkit::platform;

TEST(VirtualPlatformWait, EscOrCtrlCGiveUpOtherKeysAreDropped) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::vector<bool> gave_up;  // one per pause
    int dropped;
    int slept;
  };
  const std::vector<Case> cases = {
      {"Esc", {27}, {true}, 0, 0},
      {"Ctrl-C", {3}, {true}, 0, 0},
      {"no key: a second slept", {}, {false, false}, 0, 2},
      {"other keys dropped, then Esc", {'a', 13, 2, dbkit::keys::kUp, 27}, {false, false, false, false, true}, 4, 4},
      {"Ctrl-B and Ctrl-D are no way out", {2, 4}, {false, false}, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualPlatform p;
    p.push_keys(c.keys);
    for (std::size_t i = 0; i < c.gave_up.size(); ++i) EXPECT_EQ(p.lock_wait_pause(), c.gave_up[i]) << i;
    EXPECT_EQ(p.keys_dropped_in_waits(), c.dropped);
    EXPECT_EQ(p.seconds_slept(), c.slept);
    EXPECT_EQ(p.keys_left(), 0u);
  }
}

// The machine this runs on has far more than 640 KiB available: the figure
// is the cap itself.
TEST(FreeMemory, CappedAt640KiB) {
  long long available_kib = 0;
  std::ifstream meminfo("/proc/meminfo");
  for (std::string key; meminfo >> key;) {
    long long value = 0;
    meminfo >> value;
    if (key == "MemAvailable:") available_kib = value;
    std::string rest;
    std::getline(meminfo, rest);
  }
  if (available_kib <= 640) GTEST_SKIP() << "less than 640 KiB available: " << available_kib;
  BatchPlatform b;
  EXPECT_EQ(b.free_memory(), 655360);
}

// Two other processes hold ranges that meet: [A, B) and [B, C). A refused
// lock inside the first range names the first range's holder, never the
// one whose range starts just after it.
TEST(LockHolderNeighbours, TheHolderOfTheRangeAskedIsNamed) {
  testfiles::ScratchDir here("lock-neighbours");
  testfiles::write_file("HELD.DBF", std::string(64, ' '));
  constexpr long long kA = 1000000000, kB = 1000000010, kC = 1000000020;
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  auto holder = [&](long long from, long long to) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int fd = file_open("HELD.DBF", OpenHow::existing);
      const bool ok = file_lock(fd, from, to - from).outcome == LockOutcome::granted;
      (void)!::write(ready[1], ok ? "y" : "n", 1);
      char c;
      (void)!::read(done[0], &c, 1);
      ::_exit(0);
    }
    return child;
  };
  // The upper range's holder is started first, so that a look through the
  // processes in their order meets it first.
  const pid_t upper = holder(kB, kC);
  ASSERT_GT(upper, 0);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  const pid_t lower = holder(kA, kB);
  ASSERT_GT(lower, 0);
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');

  const int mine = file_open("HELD.DBF", OpenHow::existing);
  ASSERT_GE(mine, 0);
  struct Case {
    long long offset;
    long expected;
  };
  for (const Case& k : {Case{kA, lower}, Case{kB - 1, lower}, Case{kB, upper}, Case{kC - 1, upper},
                        Case{kC, 0}, Case{kA - 1, 0}})
    EXPECT_EQ(file_lock_holder(mine, k.offset, 1), k.expected) << k.offset - kA;

  (void)!::write(done[1], "xx", 2);
  int status = 0;
  ::waitpid(upper, &status, 0);
  ::waitpid(lower, &status, 0);
  file_close(mine);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

// This process reads the file with a shared lock and another process holds
// a shared lock over the same range: a write lock asked for on this
// process's own descriptor is refused because of the other, which is named,
// never this process for the lock its own descriptor holds.
TEST(LockHolderNeighbours, OwnSharedLockIsNotNamedForAnothersSharedLock) {
  testfiles::ScratchDir here("lock-shared");
  testfiles::write_file("READ.DBF", std::string(64, ' '));
  const int mine = file_open("READ.DBF", OpenHow::read_only);
  ASSERT_GE(mine, 0);
  ASSERT_EQ(file_lock(mine, 1000000000, 10).outcome, LockOutcome::granted);
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = file_open("READ.DBF", OpenHow::read_only);
    const bool ok = file_lock(fd, 1000000000, 10).outcome == LockOutcome::granted;
    (void)!::write(ready[1], ok ? "y" : "n", 1);
    char c;
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y') << "shared with this process's lock";
  EXPECT_EQ(file_lock_holder(mine, 1000000005, 1), static_cast<long>(child));
  (void)!::write(done[1], "x", 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  file_close(mine);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}
