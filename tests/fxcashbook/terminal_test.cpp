// The built fxcashbook program in a real terminal (a tmux server of the
// test's own) on demo books made by dbktool init: the main menu appears,
// the entry screen shows its form with the pound sign, the reports menu
// comes and goes, and Esc ends the program with status 0, the cursor on
// row 23 and the terminal's modes as they were; Quit instead leaves a
// cleared screen with the cursor at the top left.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/tmux_session.h"

namespace {

using tmuxtest::has;

class CashbookInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxtest::Session::available()) GTEST_SKIP() << "tmux is not installed";
    t.emplace("fxcashbook_tmux");
  }

  // Starts the program on demo books in the test's folder.
  void start() {
    ASSERT_TRUE(std::filesystem::exists(tmuxtest::built("fxcashbook"))) << "not built";
    ASSERT_TRUE(std::filesystem::exists(tmuxtest::built("dbktool"))) << "not built";
    t->run_program("fxcashbook", true);
    ASSERT_TRUE(t->wait_for([](const std::string& s) {
      return has(s, "Kestrow Foreign Cashbook  v1") && has(s, "Q Quit");
    })) << t->screen();
  }

  std::optional<tmuxtest::Session> t;
};

TEST_F(CashbookInTmux, ScreensAndMenusThenEscEndsWithTheTerminalRestored) {
  start();
  const std::string main_menu = t->screen();
  EXPECT_TRUE(has(main_menu, "3 Enter & Browse Cashbook"));
  EXPECT_TRUE(has(main_menu, "R Reindex Options,Cashbook & Names"));
  EXPECT_TRUE(has(main_menu, "\u2552"));  // the frame's corner

  t->keys("2");
  t->keys("Enter");
  ASSERT_TRUE(t->wait_for([](const std::string& s) {
    return has(s, "Use this screen to enter data") && has(s, "Amount Received \u00a3") &&
           has(s, "Amount Paid \u00a3");
  })) << t->screen();
  t->keys("X");
  ASSERT_TRUE(t->wait_for([](const std::string& s) { return has(s, "Enter or Browse:-"); }))
      << t->screen();

  t->keys("5");
  t->keys("Enter");
  ASSERT_TRUE(t->wait_for([](const std::string& s) {
    return has(s, "1 Cash Book Analysed by Cash Book") && has(s, "8 Trial Balance");
  })) << t->screen();
  t->keys("Escape");
  ASSERT_TRUE(t->wait_for([](const std::string& s) {
    return has(s, "Enter or Browse:-") && !has(s, "Reports:-");
  })) << t->screen();

  t->keys("Escape");
  ASSERT_EQ(t->ended_with(0), "") << t->screen();
  // The cursor is left on row 23, column 0; the screen is left as it was
  // (the backdrop with the menu box taken away).
  EXPECT_EQ(t->cursor(), "0,23\n");
}

TEST_F(CashbookInTmux, QuitLeavesAClearedScreenWithTheCursorAtTheTop) {
  start();
  t->keys("Q");
  t->keys("Enter");
  ASSERT_EQ(t->ended_with(0), "") << t->screen();
  EXPECT_FALSE(has(t->screen(), "Kestrow"));
  EXPECT_FALSE(has(t->screen(), "Cash"));
  EXPECT_EQ(t->cursor(), "0,0\n");
}

}  // namespace
