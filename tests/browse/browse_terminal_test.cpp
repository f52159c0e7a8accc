// `dbktool browse` in a real pseudo-terminal (tmux): open a fixture table,
// add a record with A, leave with X, and the table (and `dbktool dump`)
// then holds the new record; a resize to a terminal too small and back
// leaves the screen as it was; a terminal of unknown kind is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "browse_fixture.h"
#include "browse_session.h"
#include "tests/support/tmux_session.h"

using namespace browse_test;

namespace {

// Runs the real program inside a detached tmux session and judges it by what it shows and what it
// leaves on disk. run() captures a shell command's output, and Tmux builds on it to start a
// server, send keys and read the screen. The program runs on its own time, so the test waits for
// expected text after each stage before it goes on.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
  }
  return out;
}

// Waits until the command run in the session has written its status line
// (`echo done-$? > status.txt` in the working folder).
void wait_for_status() {
  procstate::wait_until([] {
    const std::string text = run("cat status.txt 2>/dev/null");
    return !text.empty() && text.back() == '\n';
  });
}

bool have_tmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

class Tmux {
 public:
  Tmux(const std::string& dir, const std::string& command)
      : name_("browse_test_" + std::to_string(getpid())) {
    // A private server socket, so that no other tmux session is touched.
    // A socket of its own for each session: a next session on the same
    // socket could reach the server still going away.
    static int sessions = 0;
    socket_ = dir + "/tmux" + std::to_string(++sessions) + ".sock";
    run(base() + " new-session -d -s " + name_ + " -x 80 -y 25 'cd " + dir +
        " && " + command + "; sleep 30'");
  }
  ~Tmux() { run(base() + " kill-server 2>/dev/null"); }
  std::string screen() { return run(base() + " capture-pane -p -t " + name_); }
  // The cells with their attributes (as escape sequences).
  std::string cells() { return run(base() + " capture-pane -p -e -t " + name_); }
  void resize(int cols, int rows) {
    run(base() + " resize-window -t " + name_ + " -x " + std::to_string(cols) + " -y " +
        std::to_string(rows));
  }
  void keys(const std::string& k) { run(base() + " send-keys -t " + name_ + " " + k); }
  bool wait_for(const std::string& text) {
    return procstate::wait_until([&] { return screen().find(text) != std::string::npos; });
  }
  // Waits until the program waits for a key with all it drew shown.
  bool settled() {
    return tmuxtest::Session::wait_settled([&] { return pane_pid(); }, [&] { return cells(); });
  }
  // The bytes the program waiting for a key has read (-1 when none waits).
  long long program_read() {
    const pid_t p = procstate::waiting_process(pane_pid());
    return p < 0 ? -1 : procstate::chars_read(p);
  }
  pid_t pane_pid() {
    return static_cast<pid_t>(
        std::atol(run(base() + " display-message -p -t " + name_ + " '#{pane_pid}'").c_str()));
  }

 private:
  std::string base() const { return "tmux -S " + socket_; }
  std::string name_, socket_;
};

}  // namespace

TEST(BrowseTerminal, DbktoolBrowseAddsARecordThatDumpShows) {
  const std::string tool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "dbktool not built";
  TempDir dir;
  auto rows = ten_people();
  rows.resize(3);
  write_people(rows);
  {
    Tmux t(dir.path().string(), tool + " browse PEOPLE; echo done-$? > status.txt");
    ASSERT_TRUE(t.wait_for("Help")) << t.screen();
    ASSERT_TRUE(t.wait_for("ANNA")) << t.screen();
    EXPECT_NE(t.screen().find("NAME"), std::string::npos);
    t.keys("A");
    t.keys("ZED Enter 42 Enter Enter");
    ASSERT_TRUE(t.wait_for("ZED")) << t.screen();
    t.keys("X");
    wait_for_status();
  }
  ASSERT_TRUE(std::filesystem::exists("status.txt"));
  EXPECT_EQ(run("cat status.txt"), "done-0\n");
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[3].substr(0, 19), " ZED" + std::string(7, ' ') + "   42.00");
  const std::string dump = run(tool + " dump PEOPLE 2>&1");
  EXPECT_NE(dump.find("ZED"), std::string::npos) << dump;
}

// A table and index four folders deep under a path of more than 100
// characters are opened by their whole names.
TEST(BrowseTerminal, ALongNameIsUsedWhole) {
  const std::string tool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "dbktool not built";
  TempDir dir;
  const std::string folder = std::filesystem::current_path().string() + "/long-folder-" +
                             std::string(90, 'x') + "/one/two/three/four";
  std::filesystem::create_directories(folder);
  const std::string table = folder + "/co37_d90", index = folder + "/byname";
  ASSERT_EQ(run(tool + " create '" + table + "' NAME:C:8 AMOUNT:N:8:2 >/dev/null 2>&1 && "
                "printf 'NAME,AMOUNT\nsmith,1\njones,2\n' > in.csv && " + tool + " import '" +
                table + "' in.csv >/dev/null 2>&1 && " + tool + " index '" + index + "' '" +
                table + "' NAME >/dev/null 2>&1; echo $?"),
            "0\n");
  Tmux t(dir.path(), tool + " browse '" + table + "' '" + index + "'");
  ASSERT_TRUE(t.wait_for("jones")) << t.screen();
  const std::string screen = t.screen();
  EXPECT_LT(screen.find("jones"), screen.find("smith")) << "in the order of the index";
}

TEST(BrowseTerminal, ResizeTooSmallAndBackRepaintsTheSameCells) {
  const std::string tool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "dbktool not built";
  TempDir dir;
  write_people(ten_people());
  Tmux t(dir.path(), tool + " browse PEOPLE");
  ASSERT_TRUE(t.wait_for("ANNA")) << t.screen();
  t.keys("Z");  // to the list, which fills the screen's middle
  ASSERT_TRUE(t.wait_for("CARL")) << t.screen();
  ASSERT_TRUE(t.settled()) << t.screen();
  const std::string before = t.cells(), before_text = t.screen();
  t.resize(60, 20);
  ASSERT_TRUE(t.wait_for("at least 80 x 25 (it is 60 x 20)")) << t.screen();
  // Keys typed meanwhile are not acted on: the key (three bytes) is read
  // while the terminal is still too small.
  ASSERT_TRUE(t.settled()) << t.screen();
  const long long read_before = t.program_read();
  ASSERT_GE(read_before, 0);
  t.keys("Down");
  ASSERT_TRUE(procstate::wait_until([&] { return t.program_read() >= read_before + 3; }));
  t.resize(80, 25);
  ASSERT_TRUE(t.wait_for("ANNA")) << t.screen();
  ASSERT_TRUE(t.settled()) << t.screen();
  EXPECT_EQ(t.screen(), before_text);
  EXPECT_EQ(tmuxtest::cell_grid(t.cells()), tmuxtest::cell_grid(before));
}

TEST(BrowseTerminal, UnknownTerminalKindIsRefusedInOneLine) {
  const std::string tool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "dbktool not built";
  TempDir dir;
  write_people(ten_people());
  for (const char* env : {"TERM=dumb", "-u TERM"}) {
    SCOPED_TRACE(env);
    std::filesystem::remove("status.txt");
    Tmux t(dir.path(), std::string("env ") + env + " " + tool +
                           " browse PEOPLE 2>err.txt; echo done-$? > status.txt");
    wait_for_status();
    EXPECT_EQ(run("cat status.txt"), "done-1\n");
    const std::string err = run("cat err.txt");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("TERM"), std::string::npos) << err;
  }
}

// After a change, the index files of the folder that were not named and whose
// key fits the table are marked half-changed and listed on standard error,
// with no command that names a table for them (an index file does not say
// which table it was made for; one whose key does not compile against the
// table is not the table's and is left alone); an error the screen ended on
// is written there too once the screen is restored.
TEST(BrowseTerminal, UnnamedIndexesAndTheEndingErrorAreToldOnStderr) {
  const std::string tool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "dbktool not built";
  TempDir dir;
  write_people(ten_people());
  write_empty_index("OTHER.NDX", "NOSUCH", 10, false);
  ASSERT_EQ(run(tool + " reindex PEOPLE NAMES AMTS >/dev/null 2>&1; echo $?"), "0\n");
  {
    Tmux t(dir.path(), tool + " browse PEOPLE NAMES 2>err.txt; echo done-$? > status.txt");
    ASSERT_TRUE(t.wait_for("ANNA")) << t.screen();
    t.keys("X");
    wait_for_status();
    EXPECT_EQ(run("cat status.txt"), "done-0\n");
    EXPECT_EQ(run("cat err.txt"), "") << "nothing changed, nothing to tell";
  }
  std::filesystem::remove("status.txt");
  {
    Tmux t(dir.path(), tool + " browse PEOPLE NAMES 2>err.txt; echo done-$? > status.txt");
    ASSERT_TRUE(t.wait_for("ANNA")) << t.screen();
    t.keys("M C-y ZOE PgDn");
    ASSERT_TRUE(t.wait_for("ZOE")) << t.screen();
    ASSERT_TRUE(t.settled()) << t.screen();
    t.keys("X");
    wait_for_status();
    EXPECT_EQ(run("cat status.txt"), "done-0\n");
    EXPECT_EQ(run("cat err.txt"),
              "dbktool: records of PEOPLE.DBF changed; these index files were not kept and are "
              "now marked half-changed (nothing uses them until they are rebuilt): AMTS.NDX\n"
              "an index file does not record its table: rebuild each on the table it was made "
              "for with: dbktool reindex TABLE INDEX (next time keep the table's own with "
              "--index NAME)\n");
    EXPECT_EQ(run(tool + " check PEOPLE AMTS 2>/dev/null"),
              "AMTS.NDX: left half-changed by a program that stopped: it must be rebuilt\n");
    EXPECT_EQ(run(tool + " check PEOPLE NAMES OTHER 2>/dev/null; echo $?").substr(0, 38),
              "NAMES.NDX: sound, every record indexed");
  }
  std::filesystem::remove("status.txt");
  {
    Tmux t(dir.path(), tool + " browse NOPE 2>err.txt; echo done-$? > status.txt");
    ASSERT_TRUE(t.wait_for("Opening File")) << t.screen();
    t.keys("Enter");
    wait_for_status();
    EXPECT_EQ(run("cat status.txt"), "done-1\n");
    EXPECT_EQ(run("cat err.txt"), "dbktool: cannot open NOPE: no such file\n");
  }
}

// Text imported from UTF-8 is shown by the screen as the same characters
// (the table holds code page 437); a table marked with another code page is
// refused before the screen is taken.
TEST(BrowseTerminal, ImportedTextShowsAsTypedAndOtherCodePagesAreRefused) {
  const std::string tool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "dbktool not built";
  TempDir dir;
  ASSERT_EQ(run(tool + " create P NAME:C:10 AMT:N:6:2 >/dev/null 2>&1; echo $?"), "0\n");
  ASSERT_EQ(run("printf 'NAME,AMT\\nZo\\303\\253 \\302\\2435,1\\n' > in.csv; " + tool +
                " import P in.csv >/dev/null 2>&1; echo $?"),
            "0\n");
  {
    Tmux t(dir.path(), tool + " browse P");
    ASSERT_TRUE(t.wait_for("Help")) << t.screen();
    EXPECT_TRUE(t.wait_for("Zo\u00eb \u00a35")) << t.screen();
  }
  // Marked 1252: refused at once, the terminal untouched.
  run("printf '\\003' | dd of=P.DBF bs=1 seek=29 conv=notrunc 2>/dev/null");
  EXPECT_EQ(run(tool + " browse P </dev/null 2>&1; echo $?"),
            "dbktool: P holds text in code page 1252 (its language byte), written by another "
            "program: browse shows and stores code page 437 and refuses it; --raw works on "
            "the bytes\n1\n");
}
