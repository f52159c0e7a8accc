// The built invledger program once in a real terminal (a tmux server of the
// test's own) on demo books made by dbktool init: the main menu appears, R
// then Enter shows the reports menu, Esc returns to the main menu, and Esc
// again ends the program with status 0 and the terminal's modes as they
// were before it started. In a folder without books the reports and the
// missing-books box come instead, and the program ends with status 1, the
// terminal restored.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/books_outside.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tmuxtest::has;

class LedgerInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxtest::Session::available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(fs::exists(tmuxtest::built("invledger"))) << "not built";
    t.emplace("invledger_tmux");
  }

  std::optional<tmuxtest::Session> t;
};

TEST_F(LedgerInTmux, MenusSwitchAndEscEndsWithTheTerminalRestored) {
  t->run_program("invledger", true);

  ASSERT_TRUE(t->wait_for([](const std::string& s) {
    return has(s, "Kestrow Investment Ledger v6a") && has(s, "Quit");
  })) << t->screen();
  std::string main_menu = t->screen();
  EXPECT_TRUE(has(main_menu, "Names"));
  EXPECT_TRUE(has(main_menu, "Reports Menu"));
  EXPECT_TRUE(has(main_menu, "Reindex Options,Accounts & Names"));
  EXPECT_TRUE(has(main_menu, "\u2552"));  // the frame's corner
  EXPECT_FALSE(has(main_menu, "Reports \u2555"));

  t->keys("R");
  t->keys("Enter");
  ASSERT_TRUE(t->wait_for([](const std::string& s) {
    return has(s, "Kestrow Investment Ledger v6a Reports") &&
           has(s, "Outstanding Cheques & Receipts");
  })) << t->screen();

  t->keys("Escape");
  ASSERT_TRUE(t->wait_for([](const std::string& s) {
    return has(s, "Kestrow Investment Ledger v6a ") && !has(s, "Ledger v6a Reports") &&
           has(s, "Stock Names & User Valuations");
  })) << t->screen();

  t->keys("Escape");
  ASSERT_EQ(t->ended_with(0), "") << t->screen();
  // The cursor is left on row 23, column 0; the screen is left as it was.
  EXPECT_EQ(t->cursor(), "0,23\n");
  EXPECT_FALSE(has(t->screen(), "Kestrow"));
}

TEST_F(LedgerInTmux, WithoutBooksTheBoxSaysHowToMakeThemAndTheProgramEndsWithStatus1) {
  fs::create_directories(t->dir() / "empty");
  t->run_program("invledger", false, "empty");

  // Each file's opening is reported first: a key for each of the four tables.
  for (int report = 0; report < 4; ++report) {
    ASSERT_TRUE(t->wait_for([](const std::string& s) { return has(s, "Opening File"); }))
        << t->screen();
    ASSERT_TRUE(t->settled()) << t->screen();
    const std::string shown = t->screen();
    t->keys("Space");
    // The key is taken: the next file's report (or the closing box) is shown.
    ASSERT_TRUE(t->wait_for([&](const std::string& s) { return s != shown; })) << t->screen();
  }
  ASSERT_TRUE(t->wait_for([](const std::string& s) {
    return has(s, "The books cannot be opened") && has(s, "dbktool init invledger");
  })) << t->screen();
  EXPECT_FALSE(has(t->screen(), "Kestrow"));
  t->keys("Space");
  ASSERT_EQ(t->ended_with(1), "") << t->screen();
  EXPECT_TRUE(fs::is_empty(t->dir() / "empty")) << "no file made";
}

// An index cut short (truncate -s 700 INV3.NDX): the ledger does not
// start, so no report can print what is left of it as a finished one.
TEST_F(LedgerInTmux, AnIndexCutShortIsNamedBeforeAnyMenuAndTheProgramEndsWithStatus1) {
  fs::create_directories(t->dir() / "books");
  tmuxtest::shell_output("cd " + tmuxtest::quoted((t->dir() / "books").string()) + " && " +
                         tmuxtest::quoted(tmuxtest::built("dbktool")) +
                         " init invledger --demo >/dev/null");
  ASSERT_TRUE(fs::exists(t->dir() / "books" / "INV3.NDX"));
  fs::resize_file(t->dir() / "books" / "INV3.NDX", 700);
  t->run_program("invledger", false, "books");
  ASSERT_TRUE(t->wait_for([](const std::string& s) {
    return has(s, "The books cannot be opened") && has(s, "INV3.NDX: 700 bytes") &&
           has(s, "dbktool reindex INVEST2 INV3");
  })) << t->screen();
  EXPECT_FALSE(has(t->screen(), "Kestrow"));
  t->keys("Space");
  ASSERT_EQ(t->ended_with(1), "") << t->screen();
  EXPECT_EQ(fs::file_size(t->dir() / "books" / "INV3.NDX"), 700u) << "left as it was";
  testoutside::expect_books(t->dir() / "books", "invledger", testoutside::Want::sound, {"INV3.NDX"});
}

}  // namespace
