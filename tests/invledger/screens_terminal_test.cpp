// The built invledger program in a real terminal on demo books made by
// dbktool init: from the main menu each data screen is opened on its form,
// the transactions screen also shown as its list, each left with X back to
// the main menu; Quit then ends the program with status 0 and the
// terminal's modes as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/tmux_session.h"

namespace {

using tmuxtest::has;

struct Visit {
  const char* keys;                  // at the main menu
  std::vector<std::string> form;     // texts the form shows
};

TEST(LedgerScreensInTmux, EachDataScreenOpensAndLeavesToTheMainMenu) {
  if (!tmuxtest::Session::available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(std::filesystem::exists(tmuxtest::built("invledger"))) << "not built";
  ASSERT_TRUE(std::filesystem::exists(tmuxtest::built("dbktool"))) << "not built";

  tmuxtest::Session t("invledger_screens");
  t.run_program("invledger", true);

  auto at_main_menu = [](const std::string& s) {
    return has(s, " Kestrow Investment Ledger v6a ") && has(s, "Stock Names & User Valuations") &&
           !has(s, " Help ");
  };
  ASSERT_TRUE(t.wait_for(at_main_menu)) << t.screen();

  const std::vector<Visit> visits = {
      {"Enter",
       {"\u2554\u2550", "Enter or modify data", "Date & Time", "Cashbook Number     1",
        "Allnames           Current Account", "NB. Use Select to change between nominal"}},
      {"C Enter",
       {" Ue this screen to enter data ", "Reference          CHG001",
        "INVESTMENT/STOCK ACCOUNT NO   0", "Date               30/11/23",
        "NB Single entry transactions only."}},
      {"S Enter",
       {"Enter or modify data", "Stock Name    Northern Water plc", "Cost Value       2.1500",
        "Stock is valued at average cost."}},
      {"O Enter",
       {" Use this screen to enter or modify data ", "Unused Memory left ",
        "Your Name          Sample User", "ie Report type 0 for screen or 1 for printer"}},
  };
  for (const Visit& v : visits) {
    SCOPED_TRACE(v.keys);
    t.keys(v.keys);
    ASSERT_TRUE(t.wait_for([&](const std::string& s) {
      if (!has(s, " Help ") || !has(s, " Exit")) return false;
      for (const std::string& text : v.form)
        if (!has(s, text)) return false;
      return true;
    })) << t.screen();
    if (std::string(v.keys) == "C Enter") {
      t.keys("Z");
      ASSERT_TRUE(t.wait_for([](const std::string& s) {
        return has(s, " Browse Cashbook Data ") && has(s, "Ref    CBNO STNO Details") &&
               has(s, "CHG001  1    0   Bank charges");
      })) << t.screen();
    }
    t.keys("X");
    ASSERT_TRUE(t.wait_for(at_main_menu)) << t.screen();
  }

  t.keys("Q");
  t.keys("Enter");
  ASSERT_EQ(t.ended_with(0), "") << t.screen();
  EXPECT_FALSE(has(t.screen(), "Kestrow"));
}

}  // namespace
