// The ledger in a real terminal (tmux) that is resized: made too small it
// shows one line asking for the size it needs, and back at 80 x 25 it shows
// the same cells as before; started with TERM=dumb it refuses in one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/tmux_session.h"

namespace {

using tmuxtest::has;

TEST(LedgerResizeInTmux, TooSmallThenBackShowsTheSameCells) {
  if (!tmuxtest::Session::available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(std::filesystem::exists(tmuxtest::built("invledger"))) << "not built";
  tmuxtest::Session t("invledger_resize");
  t.run_program("invledger", true);
  auto at_menu = [](const std::string& s) { return has(s, "Stock Names & User Valuations"); };
  ASSERT_TRUE(t.wait_for(at_menu)) << t.screen();
  ASSERT_TRUE(t.settled()) << t.screen();
  const std::string before = t.screen(), before_cells = t.cells();

  t.resize(60, 20);
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return has(s, "at least 80 x 25 (it is 60 x 20)") && !has(s, "Stock Names");
  })) << t.screen();
  t.resize(80, 25);
  ASSERT_TRUE(t.wait_for(at_menu)) << t.screen();
  ASSERT_TRUE(t.settled()) << t.screen();
  EXPECT_EQ(t.screen(), before);
  EXPECT_EQ(tmuxtest::cell_grid(t.cells()), tmuxtest::cell_grid(before_cells));
}

TEST(LedgerResizeInTmux, ADumbTerminalIsRefusedInOneLine) {
  if (!tmuxtest::Session::available()) GTEST_SKIP() << "tmux is not installed";
  const std::string program = std::string(DBKIT_BINARY_DIR) + "/invledger";
  ASSERT_TRUE(std::filesystem::exists(program)) << program << " is not built";
  tmuxtest::Session t("invledger_dumb");
  t.start("cd " + tmuxtest::quoted(t.dir().string()) + " && TERM=dumb " +
          tmuxtest::quoted(program) + " 2>err.txt; echo $? > status.txt; sleep 20");
  ASSERT_TRUE(t.wait_for_file("status.txt"));
  std::ifstream status(t.dir() / "status.txt"), err(t.dir() / "err.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(status), {}), "1\n");
  const std::string text(std::istreambuf_iterator<char>(err), {});
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_TRUE(has(text, "TERM")) << text;
}

}  // namespace
