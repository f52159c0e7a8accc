// The built invledger program in a real terminal on demo books made by
// dbktool init: from the main menu each data screen is opened on its form,
// the transactions screen also shown as its list, each left with X back to
// the main menu; Quit then ends the program with status 0 and the
// terminal's modes as they were. A character typed into a form that code
// page 437 cannot hold is refused where the user sees it.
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

// "€" and "中" typed into the transaction form's reference: nothing is
// typed, the cursor stays and the bottom row says why; the next key types
// as ever and brings the row back.
TEST(LedgerScreensInTmux, CharacterWithoutCodePage437FormIsRefusedAloud) {
  if (!tmuxtest::Session::available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(std::filesystem::exists(tmuxtest::built("invledger"))) << "not built";
  ASSERT_TRUE(std::filesystem::exists(tmuxtest::built("dbktool"))) << "not built";

  tmuxtest::Session t("invledger_refused_character");
  t.run_program("invledger", true);
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Stock Names & User Valuations"); }))
      << t.screen();
  t.keys("C Enter");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Reference          CHG001"); }))
      << t.screen();
  t.keys("M");
  // The form is read when its fields turn black on light grey.
  ASSERT_TRUE(t.wait_for([&](const std::string&) {
    return has(t.cells(), "\x1b[30m\x1b[47mCHG001");
  })) << t.cells();
  ASSERT_EQ(t.cursor(), "21,4\n");
  const std::string said = "That character cannot be stored";
  const std::pair<const char*, const char*> rounds[] = {{"\u20ac", "CHG001"}, {"\u4e2d", "xHG001"}};
  for (const auto& [typed, field] : rounds) {
    SCOPED_TRACE(typed);
    t.keys("-l " + tmuxtest::quoted(typed));
    ASSERT_TRUE(t.wait_for([&](const std::string& s) { return has(s, said); })) << t.screen();
    EXPECT_TRUE(has(t.screen(), std::string("Reference          ") + field)) << t.screen();
    EXPECT_EQ(t.cursor(), "21,4\n");
    t.keys("x");
    ASSERT_TRUE(t.wait_for([&](const std::string& s) { return !has(s, said); })) << t.screen();
    t.keys("Home");
  }
  EXPECT_TRUE(has(t.screen(), "Reference          xHG001")) << t.screen();
  // Esc drops the change; X leaves the screen, Q and Enter the program.
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Reference          CHG001"); }))
      << t.screen();
  t.keys("X");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Stock Names & User Valuations"); }))
      << t.screen();
  t.keys("Q");
  t.keys("Enter");
  ASSERT_EQ(t.ended_with(0), "") << t.screen();
}

}  // namespace
