// The built fxcashbook program in a real terminal (a tmux server of the
// test's own) on demo books made by dbktool init: the main menu appears,
// the entry screen shows its form with the pound sign, the reports menu
// comes and goes, and Esc ends the program with status 0, the cursor on
// row 23 and the terminal's modes as they were; Quit instead leaves a
// cleared screen with the cursor at the top left.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string shell_output(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

class CashbookInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (shell_output("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(scratch_.make("fxcashbook_tmux", testfiles::ScratchDir::kStayOutside));
    dir_ = scratch_.path();
    socket_ = "fxcashbook_test_" + std::to_string(::getpid()) + name;
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\nset -g default-size 80x25\n";
  }
  void TearDown() override {
    if (!socket_.empty()) shell_output(tmux("kill-server") + " 2>/dev/null");
    scratch_.remove();
  }

  std::string tmux(const std::string& args) const {
    return "LANG=C.UTF-8 tmux -u -L " + socket_ + " -f " + quoted((dir_ / "tmux.conf").string()) +
           " " + args;
  }
  std::string screen() const { return shell_output(tmux("capture-pane -p -t cashbook")); }
  void keys(const std::string& k) const { shell_output(tmux("send-keys -t cashbook " + k)); }
  std::string cursor() const {
    return shell_output(tmux("display-message -p -t cashbook '#{cursor_x},#{cursor_y}'"));
  }

  // Starts the program on demo books in the test's folder.
  void start() {
    const std::string program = std::string(DBKIT_BINARY_DIR) + "/fxcashbook";
    const std::string dbktool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
    ASSERT_TRUE(fs::exists(program)) << program << " is not built";
    ASSERT_TRUE(fs::exists(dbktool)) << dbktool << " is not built";
    const std::string script = "cd " + quoted(dir_.string()) + " && " + quoted(dbktool) +
                               " init fxcashbook --demo >/dev/null && stty -a > before.txt; " +
                               quoted(program) + "; echo $? > status.txt; stty -a > after.txt; " +
                               "sleep 20";
    shell_output(tmux("new-session -d -s cashbook -x 80 -y 25 " + quoted(script)));
    ASSERT_TRUE(wait_for([](const std::string& s) {
      return has(s, "Kestrow Foreign Cashbook  v1") && has(s, "Q Quit");
    })) << screen();
  }

  // Waits (at most 10 s) until the screen satisfies `ok`.
  template <class F>
  bool wait_for(F ok) const {
    auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
      if (ok(screen())) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  // Waits for the program to end; false if it did not.
  bool ended() const {
    auto until = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(dir_ / "after.txt") && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(100ms);
    return fs::exists(dir_ / "after.txt");
  }

  testfiles::ScratchDir scratch_;
  fs::path dir_;
  std::string socket_;
};

TEST_F(CashbookInTmux, ScreensAndMenusThenEscEndsWithTheTerminalRestored) {
  start();
  const std::string main_menu = screen();
  EXPECT_TRUE(has(main_menu, "3 Enter & Browse Cashbook"));
  EXPECT_TRUE(has(main_menu, "R Reindex Options,Cashbook & Names"));
  EXPECT_TRUE(has(main_menu, "\u2552"));  // the frame's corner

  keys("2");
  keys("Enter");
  ASSERT_TRUE(wait_for([](const std::string& s) {
    return has(s, "Use this screen to enter data") && has(s, "Amount Received \u00a3") &&
           has(s, "Amount Paid \u00a3");
  })) << screen();
  keys("X");
  ASSERT_TRUE(wait_for([](const std::string& s) { return has(s, "Enter or Browse:-"); }))
      << screen();

  keys("5");
  keys("Enter");
  ASSERT_TRUE(wait_for([](const std::string& s) {
    return has(s, "1 Cash Book Analysed by Cash Book") && has(s, "8 Trial Balance");
  })) << screen();
  keys("Escape");
  ASSERT_TRUE(wait_for([](const std::string& s) {
    return has(s, "Enter or Browse:-") && !has(s, "Reports:-");
  })) << screen();

  keys("Escape");
  ASSERT_TRUE(ended()) << screen();
  EXPECT_EQ(read_file(dir_ / "status.txt"), "0\n");
  EXPECT_EQ(read_file(dir_ / "after.txt"), read_file(dir_ / "before.txt"));
  EXPECT_TRUE(has(read_file(dir_ / "after.txt"), " icanon"));
  // The cursor is left on row 23, column 0; the screen is left as it was
  // (the backdrop with the menu box taken away).
  EXPECT_EQ(cursor(), "0,23\n");
}

TEST_F(CashbookInTmux, QuitLeavesAClearedScreenWithTheCursorAtTheTop) {
  start();
  keys("Q");
  keys("Enter");
  ASSERT_TRUE(ended()) << screen();
  EXPECT_EQ(read_file(dir_ / "status.txt"), "0\n");
  EXPECT_EQ(read_file(dir_ / "after.txt"), read_file(dir_ / "before.txt"));
  EXPECT_FALSE(has(screen(), "Kestrow"));
  EXPECT_FALSE(has(screen(), "Cash"));
  EXPECT_EQ(cursor(), "0,0\n");
}

}  // namespace
