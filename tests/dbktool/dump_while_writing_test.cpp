// One process writing while another dumps: `dbktool dump --csv` into a pipe
// nobody reads for a while holds no lock, so this process locks the whole
// table, changes a record and appends one meanwhile without waiting; the
// dump then ends well, every line a whole record, the changed one as it was
// or as it became.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "tests/support/dbf_bytes.h"

namespace {

constexpr int kRecords = 20000;

std::string id_of(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08d", i);
  return buf;
}

TEST(DumpWhileWriting, TheDumpHoldsNoLockAndEndsWithWholeRecords) {
  const std::filesystem::path program = std::filesystem::path(DBKIT_BINARY_DIR) / "dbktool";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not built";
  char tmpl[] = "/tmp/dbktool-walk-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::filesystem::path dir = tmpl;
  const std::string table = (dir / "BIG.DBF").string();
  {
    std::string bytes =
        dbfbytes::head({{"ID", 'C', 8}, {"DATA", 'C', 41}}, kRecords, 124, 1, 5);
    for (int i = 1; i <= kRecords; ++i) bytes += " " + id_of(i) + std::string(41, 'o');
    bytes += '\x1A';
    std::ofstream(table, std::ios::binary) << bytes;
  }

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t dump = fork();
  ASSERT_GE(dump, 0);
  if (dump == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(program.c_str(), "dbktool", "dump", table.c_str(), "--csv", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  // The dump has begun: its first bytes are here, and it is stopped at a
  // full pipe well before the end.
  char first[4096];
  const ssize_t got = read(out[0], first, sizeof first);
  ASSERT_GT(got, 0);
  std::string text(first, static_cast<std::size_t>(got));

  dbkit::platform::VirtualPlatform screen;
  screen.set_errors_as_lines(true);
  dbkit::platform::Platform* before = dbkit::platform::set_platform(&screen);
  d4start();
  ASSERT_GE(d4open_shared(table.c_str()), 0);
  ASSERT_EQ(d4hold(-1, 0), 0) << "the dump holds a lock";
  ASSERT_EQ(d4move_to(kRecords / 2), 0);
  ASSERT_EQ(f4put_text(f4ref("DATA"), "changed"), 0);
  ASSERT_EQ(d4write_record(kRecords / 2), 0);
  ASSERT_EQ(f4put_text(f4ref("ID"), id_of(kRecords + 1).c_str()), 0);
  ASSERT_EQ(f4put_text(f4ref("DATA"), "appended"), 0);
  ASSERT_EQ(d4add_record(), 0);
  ASSERT_EQ(d4release(-1), 0);
  ASSERT_EQ(d4close_every(), 0);
  EXPECT_TRUE(screen.lock_waits().empty()) << "waited for " << screen.lock_waits().front();
  EXPECT_TRUE(screen.error_lines().empty()) << screen.error_lines().back();
  dbkit::platform::set_platform(before);

  char buf[65536];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(dump, &status, 0), dump);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::istringstream lines(text);
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "*,ID,DATA");
  int n = 0;
  while (std::getline(lines, line)) {
    ++n;
    SCOPED_TRACE(n);
    if (n == kRecords / 2 && line == "," + id_of(n) + ",changed") continue;
    if (n == kRecords + 1) {
      EXPECT_EQ(line, "," + id_of(n) + ",appended");
      continue;
    }
    ASSERT_EQ(line, "," + id_of(n) + "," + std::string(41, 'o'));
  }
  EXPECT_GE(n, kRecords);
  EXPECT_LE(n, kRecords + 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
