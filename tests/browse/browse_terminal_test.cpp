// `dbktool browse` in a real pseudo-terminal (tmux): open a fixture table,
// add a record with A, leave with X, and the table (and `dbktool dump`)
// then holds the new record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "browse_fixture.h"
#include "browse_session.h"

using namespace browse_test;

namespace {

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

bool have_tmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

class Tmux {
 public:
  Tmux(const std::string& dir, const std::string& command)
      : name_("browse_test_" + std::to_string(getpid())) {
    // A private server socket, so that no other tmux session is touched.
    socket_ = dir + "/tmux.sock";
    run(base() + " new-session -d -s " + name_ + " -x 80 -y 25 'cd " + dir +
        " && " + command + "; sleep 30'");
  }
  ~Tmux() { run(base() + " kill-server 2>/dev/null"); }
  std::string screen() { return run(base() + " capture-pane -p -t " + name_); }
  void keys(const std::string& k) { run(base() + " send-keys -t " + name_ + " " + k); }
  bool wait_for(const std::string& text, int ms = 5000) {
    for (int t = 0; t < ms; t += 50) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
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
    for (int i = 0; i < 100 && !std::filesystem::exists("status.txt"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(std::filesystem::exists("status.txt"));
  EXPECT_EQ(run("cat status.txt"), "done-0\n");
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), 4u);
  EXPECT_EQ(recs[3].substr(0, 19), " ZED" + std::string(7, ' ') + "   42.00");
  const std::string dump = run(tool + " dump PEOPLE 2>&1");
  EXPECT_NE(dump.find("ZED"), std::string::npos) << dump;
}
