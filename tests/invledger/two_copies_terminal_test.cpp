// Two copies of the built ledger on one set of books, each in a real
// terminal of its own (tmux): the second, started while the first holds
// its books, says which file and which process it waits for and that Esc
// gives up; keys typed meanwhile are dropped, and it comes up at its main
// menu once the first has ended. A third, started while the second runs,
// gives up on Esc and ends with status 1 after a box naming the holder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "tests/support/books_outside.h"
#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using tmuxtest::has;

bool main_menu(const std::string& s) {
  return has(s, "Kestrow Investment Ledger v6a") && has(s, "Quit") && !has(s, "Esc gives up");
}

// "cd BOOKS && invledger; echo $? > status.txt" in the session's folder.
void run_copy(const tmuxtest::Session& t, const fs::path& books) {
  t.start("cd " + tmuxtest::quoted(books.string()) + " && " +
          tmuxtest::quoted(tmuxtest::built("invledger")) + "; echo $? > " +
          tmuxtest::quoted((t.dir() / "status.txt").string()) + "; sleep 20");
}

// The holder named by the notice on the screen, or "".
std::string holder_on(const std::string& screen) {
  std::smatch m;
  static const std::regex in_use("is in use by process ([0-9]+)");
  return std::regex_search(screen, m, in_use) ? m[1].str() : "";
}

std::string program_of(const std::string& pid) {
  return tmuxtest::read_file(fs::path("/proc") / pid / "comm");
}

TEST(TwoCopiesInTmux, TheSecondWaitsVisiblyDropsItsKeysAndAThirdGivesUp) {
  if (!tmuxtest::Session::available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(fs::exists(tmuxtest::built("invledger"))) << "not built";
  tmuxtest::Session first("ledger_first"), second("ledger_second"), third("ledger_third");
  first.run_program("invledger", true);
  ASSERT_TRUE(first.wait_for(main_menu)) << first.screen();

  run_copy(second, first.dir());
  ASSERT_TRUE(second.wait_for([](const std::string& s) {
    return has(s, "INVEST1.DBF is in use by process") && has(s, "Esc gives up");
  })) << second.screen();
  const std::string first_pid = holder_on(second.screen());
  EXPECT_EQ(program_of(first_pid), "invledger\n") << first_pid;
  // Typed while it waits: R and Enter would open the reports menu.
  second.keys("R");
  second.keys("Enter");
  first.keys("Escape");
  EXPECT_EQ(first.ended_with(0), "");
  ASSERT_TRUE(second.wait_for(main_menu)) << second.screen();

  // A third copy waits for the second, which holds the books now.
  run_copy(third, first.dir());
  ASSERT_TRUE(third.wait_for([](const std::string& s) { return has(s, "Esc gives up"); }))
      << third.screen();
  const std::string second_pid = holder_on(third.screen());
  EXPECT_NE(second_pid, first_pid);
  EXPECT_EQ(program_of(second_pid), "invledger\n") << second_pid;
  third.keys("Escape");
  ASSERT_TRUE(third.wait_for([](const std::string& s) {
    return has(s, "Locking a File") && has(s, "the wait was given up");
  })) << third.screen();
  third.keys("Space");
  ASSERT_TRUE(third.wait_for([&](const std::string& s) {
    return has(s, "These files are in use by another copy of a program:") &&
           has(s, "INVEST1.DBF: in use by process " + second_pid);
  })) << third.screen();
  third.keys("Space");
  ASSERT_TRUE(third.wait_for_file("status.txt"));
  EXPECT_EQ(third.file("status.txt"), "1\n");

  // The keys typed during the second's wait were not acted on: its main
  // menu is the one Esc leaves, ending it.
  EXPECT_FALSE(has(second.screen(), "Ledger v6a Reports")) << second.screen();
  second.keys("Escape");
  ASSERT_TRUE(second.wait_for_file("status.txt")) << second.screen();
  EXPECT_EQ(second.file("status.txt"), "0\n");
  testoutside::expect_books(first.dir(), "invledger", testoutside::Want::sound);
}

}  // namespace
