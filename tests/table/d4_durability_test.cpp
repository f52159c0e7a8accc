// Durability: a process killed in the middle of appending leaves a table
// that opens, counts every record whose append returned and reads them all.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "d4_fixture.h"

namespace {

// Forks a child that appends numbered records and reports each number through a pipe once its
// append has returned. The parent kills it in mid-run, drains the pipe to learn the last number
// reported, then reopens the table and checks the count and every record against that number.
class D4DurabilityTest : public d4test::TableTest {};

TEST_F(D4DurabilityTest, KilledWhileAppending) {
  d4test::write_file("LEDGER.DBF",
                     d4test::table_bytes({{"N", 'N', 8}, {"TEXT", 'C', 40}}));
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child leaves only through _exit: returning would run the fixture's TearDown and remove the
  // directory the parent still needs.
  if (child == 0) {
    close(pipefd[0]);
    if (d4open_shared("LEDGER") < 0) _exit(1);
    std::int32_t n = f4ref("N"), text = f4ref("TEXT");
    for (std::int32_t i = 1; i <= 200000; ++i) {
      f4put_double(n, i);
      std::string t = "record " + std::to_string(i);
      f4put_text(text, t.c_str());
      if (d4add_record() != 0) _exit(2);
      if (write(pipefd[1], &i, sizeof i) != sizeof i) _exit(3);
    }
    _exit(0);
  }
  // Without this the parent would itself keep the pipe open, and the draining read after the kill
  // would never see its end.
  close(pipefd[1]);
  std::int32_t last = 0, got = 0;
  while (last < 3000 && read(pipefd[0], &got, sizeof got) == sizeof got) last = got;
  kill(child, SIGKILL);
  while (read(pipefd[0], &got, sizeof got) == sizeof got) last = got;
  close(pipefd[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child was killed, not finished";

  ASSERT_GE(d4open_table("LEDGER"), 0);
  std::int32_t count = d4record_count();
  EXPECT_GE(count, last);
  // The child can die after an append has landed but before its number is sent, so one extra
  // record is allowed.
  EXPECT_LE(count, last + 1) << "at most the append that was under way";
  std::int32_t n = f4ref("N"), text = f4ref("TEXT");
  for (std::int32_t i = 1; i <= count; ++i) {
    ASSERT_EQ(d4move_to(i), 0);
    ASSERT_EQ(f4as_int(n), i);
    std::string want = "record " + std::to_string(i);
    want.resize(40, ' ');
    ASSERT_EQ(std::string(f4as_text(text)), want);
  }
  EXPECT_EQ(d4step(1), 3);
}

}  // namespace
