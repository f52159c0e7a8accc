// The built invledger program once in a real terminal (a tmux server of the
// test's own) on demo books made by dbktool init: the main menu appears, R then Enter shows the reports menu,
// Esc returns to the main menu, and Esc again ends the program with status 0
// and the terminal's modes as they were before it started. In a folder
// without books the reports and the missing-books box come instead, and
// the program ends with status 1, the terminal restored.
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

class LedgerInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (shell_output("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(scratch_.make("invledger_tmux", testfiles::ScratchDir::kStayOutside));
    dir_ = scratch_.path();
    socket_ = "invledger_test_" + std::to_string(::getpid());
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\nset -g default-size 80x25\n";
  }
  void TearDown() override {
    if (!socket_.empty()) shell_output(tmux("kill-server") + " 2>/dev/null");
    scratch_.remove();
  }

  std::string tmux(const std::string& args) const {
    return "tmux -L " + socket_ + " -f " + quoted((dir_ / "tmux.conf").string()) + " " + args;
  }
  std::string screen() const { return shell_output(tmux("capture-pane -p -t ledger")); }
  void keys(const std::string& k) const { shell_output(tmux("send-keys -t ledger " + k)); }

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

  testfiles::ScratchDir scratch_;
  fs::path dir_;
  std::string socket_;
};

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

TEST_F(LedgerInTmux, MenusSwitchAndEscEndsWithTheTerminalRestored) {
  const std::string program = std::string(DBKIT_BINARY_DIR) + "/invledger";
  ASSERT_TRUE(fs::exists(program)) << program << " is not built";
  const std::string dbktool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  const std::string script = "cd " + quoted(dir_.string()) + " && " + quoted(dbktool) +
                             " init invledger --demo >/dev/null && stty -a > before.txt; " +
                             quoted(program) + "; echo $? > status.txt; stty -a > after.txt; " +
                             "sleep 20";
  shell_output(tmux("new-session -d -s ledger -x 80 -y 25 " + quoted(script)));

  ASSERT_TRUE(wait_for([](const std::string& s) {
    return has(s, "Kestrow Investment Ledger v6a") && has(s, "Quit");
  })) << screen();
  std::string main_menu = screen();
  EXPECT_TRUE(has(main_menu, "Names"));
  EXPECT_TRUE(has(main_menu, "Reports Menu"));
  EXPECT_TRUE(has(main_menu, "Reindex Options,Accounts & Names"));
  EXPECT_TRUE(has(main_menu, "\u2552"));  // the frame's corner
  EXPECT_FALSE(has(main_menu, "Reports \u2555"));

  keys("R");
  keys("Enter");
  ASSERT_TRUE(wait_for([](const std::string& s) {
    return has(s, "Kestrow Investment Ledger v6a Reports") &&
           has(s, "Outstanding Cheques & Receipts");
  })) << screen();

  keys("Escape");
  ASSERT_TRUE(wait_for([](const std::string& s) {
    return has(s, "Kestrow Investment Ledger v6a ") &&
           !has(s, "Ledger v6a Reports") && has(s, "Stock Names & User Valuations");
  })) << screen();

  keys("Escape");
  auto until = std::chrono::steady_clock::now() + 10s;
  while (!fs::exists(dir_ / "after.txt") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(fs::exists(dir_ / "after.txt")) << screen();
  EXPECT_EQ(read_file(dir_ / "status.txt"), "0\n");
  EXPECT_EQ(read_file(dir_ / "after.txt"), read_file(dir_ / "before.txt"));
  EXPECT_TRUE(has(read_file(dir_ / "after.txt"), " icanon"));
  // The cursor is left on row 23, column 0; the screen is left as it was.
  EXPECT_EQ(shell_output(tmux("display-message -p -t ledger '#{cursor_x},#{cursor_y}'")),
            "0,23\n");
  EXPECT_FALSE(has(screen(), "Kestrow"));
}

TEST_F(LedgerInTmux, WithoutBooksTheBoxSaysHowToMakeThemAndTheProgramEndsWithStatus1) {
  const std::string program = std::string(DBKIT_BINARY_DIR) + "/invledger";
  ASSERT_TRUE(fs::exists(program)) << program << " is not built";
  fs::create_directories(dir_ / "empty");
  const std::string script = "cd " + quoted((dir_ / "empty").string()) +
                             " && stty -a > ../before.txt; " + quoted(program) +
                             "; echo $? > ../status.txt; stty -a > ../after.txt; sleep 20";
  shell_output(tmux("new-session -d -s ledger -x 80 -y 25 " + quoted(script)));

  // Each file's opening is reported first: a key for each of the four tables.
  for (int report = 0; report < 4; ++report) {
    ASSERT_TRUE(wait_for([](const std::string& s) { return has(s, "Opening File"); })) << screen();
    keys("Space");
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(wait_for([](const std::string& s) {
    return has(s, "The books cannot be opened") && has(s, "dbktool init invledger");
  })) << screen();
  EXPECT_FALSE(has(screen(), "Kestrow"));
  keys("Space");
  auto until = std::chrono::steady_clock::now() + 10s;
  while (!fs::exists(dir_ / "after.txt") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(fs::exists(dir_ / "after.txt")) << screen();
  EXPECT_EQ(read_file(dir_ / "status.txt"), "1\n");
  EXPECT_EQ(read_file(dir_ / "after.txt"), read_file(dir_ / "before.txt"));
  EXPECT_TRUE(fs::is_empty(dir_ / "empty")) << "no file made";
}

}  // namespace
