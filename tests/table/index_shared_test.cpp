// Two processes sharing an indexed table: a writer appends in batches and
// releases its locks after each; a reader that opened the table shared
// seeks the new keys once the index's change counter has moved, and the
// index is sound at the end. Pipes keep the two in step and every wait is
// bounded, so the test takes well under a second.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "index_fixture.h"

namespace {

using d4test::read_file;
using d4test::u32_at;

class IndexSharedTest : public ixtest::IndexTest {};

constexpr int kBatches = 6, kPerBatch = 40;

// Waits up to 5 s for one byte; false on timeout or end of pipe.
bool wait_byte(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 5000) != 1) return false;
  char c;
  return read(fd, &c, 1) == 1;
}

void writer(int to_reader, int from_reader) {
  alarm(10);  // never outlive a broken test
  // Start only once the reader has seen the index without the new keys.
  if (!wait_byte(from_reader)) _exit(7);
  if (d4open_table("SHARED") < 0 || i4open_file("SHKEY") < 0) _exit(2);
  const std::int32_t field = f4ref("N");
  for (int b = 0; b < kBatches; ++b) {
    for (int k = 0; k < kPerBatch; ++k) {
      d4move_to(0);
      f4put_double(field, 1000 * (b + 1) + k);
      if (d4add_record() != 0) _exit(3);
    }
    if (d4release(-1) != 0) _exit(4);
    if (write(to_reader, "b", 1) != 1) _exit(5);
    if (!wait_byte(from_reader)) _exit(6);
  }
  d4close_every();
  _exit(0);
}

TEST_F(IndexSharedTest, ReaderSeesTheWritersKeysAfterTheCounterMoves) {
  ASSERT_GE(make_table("SHARED.DBF", {{"N", 'N', 8, 0}}, {"       1"}), 0);
  ASSERT_GE(i4create_file("SHKEY", "N", 0), 0);
  d4close_every();

  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(up[0]);
    close(down[1]);
    writer(up[1], down[0]);
  }
  close(up[1]);
  close(down[0]);

  ASSERT_GE(d4open_shared("SHARED"), 0);
  const std::int16_t i = i4open_file("SHKEY");
  ASSERT_GE(i, 0);
  EXPECT_EQ(d4seek_number(1000), 3);  // nothing of the writer's yet
  ASSERT_EQ(d4release(-1), 0);
  // The counter is read before the writer is let go: read after, it could
  // already hold the writer's first batch.
  std::uint32_t counter = u32_at(read_file("SHKEY.NDX"), 8);
  ASSERT_EQ(write(down[1], "s", 1), 1);
  for (int b = 0; b < kBatches; ++b) {
    ASSERT_TRUE(wait_byte(up[0])) << "writer stopped in batch " << b;
    const std::uint32_t now = u32_at(read_file("SHKEY.NDX"), 8);
    EXPECT_GT(now, counter);
    counter = now;
    for (int k : {0, kPerBatch / 2, kPerBatch - 1}) {
      ASSERT_EQ(d4seek_number(1000 * (b + 1) + k), 0) << "batch " << b << " key " << k;
      EXPECT_EQ(d4record_number(), 2 + b * kPerBatch + k);
    }
    EXPECT_EQ(d4seek_number(1000 * (b + 2)), 3);
    ASSERT_EQ(d4release(-1), 0);
    ASSERT_EQ(write(down[1], "a", 1), 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(up[0]);
  close(down[1]);

  EXPECT_EQ(d4record_count(), 1 + kBatches * kPerBatch);
  expect_index_matches(i, "N");
  EXPECT_TRUE(errors().empty()) << last_error();
}

}  // namespace
