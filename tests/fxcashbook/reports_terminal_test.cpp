// The cashbook's reports in a real terminal (a tmux server of the test's
// own) on the demo books made by dbktool init: the trial balance on the
// screen, then, with the option record set to the printer in the review
// form, every report of the reports menu appended to PRINTER.PRN, each
// ending with a form feed, and the program ending with status 0.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tmuxtest::has;


TEST(CashbookReportsInTmux, TrialBalanceOnTheScreenThenEveryReportToThePrinterFile) {
  if (!tmuxtest::Session::available()) GTEST_SKIP() << "tmux is not installed";
  ::setenv("LANG", "C.UTF-8", 1);  // the pane read back in UTF-8: the pound sign as itself
  tmuxtest::Session t("fxcashbook_reports");
  const std::string program = std::string(DBKIT_BINARY_DIR) + "/fxcashbook";
  const std::string dbktool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  ASSERT_TRUE(fs::exists(program) && fs::exists(dbktool)) << "the programs are not built";
  t.start("cd " + tmuxtest::quoted(t.dir().string()) + " && " + tmuxtest::quoted(dbktool) +
          " init fxcashbook --demo >/dev/null && " + tmuxtest::quoted(program) +
          "; echo $? > status.txt; sleep 20");
  const auto reports_menu = [](const std::string& s) {
    return has(s, "Reports:-") && has(s, "8 Trial Balance");
  };
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Enter or Browse:-"); })) << t.screen();
  t.keys("5");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(reports_menu)) << t.screen();

  // The trial balance on the screen (the demo books' option record says so).
  t.keys("8");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "There should be only one") || has(s, "Use this screen to enter or modify data"); }))
      << t.screen();
  t.keys("X");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Press return"); })) << t.screen();
  const std::string trial = t.screen();
  EXPECT_TRUE(has(trial, "\n  Trial Balance\n")) << trial;
  EXPECT_TRUE(has(trial, "Debit \u00a3  Credit  \u00a3")) << trial;
  EXPECT_TRUE(has(trial, " 900 Exchange Diff          5.00                -3.00")) << trial;
  EXPECT_TRUE(has(trial, " Bank/Cash Accounts")) << trial;
  EXPECT_TRUE(has(trial, "  4 Card Account                     320.00              272.00")) << trial;
  EXPECT_TRUE(has(trial, " Totals ")) << trial;
  EXPECT_FALSE(fs::exists(t.dir() / "PRINTER.PRN"));
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(reports_menu)) << t.screen();

  // The first report's review: Modify, down to "Report type", 1; then
  // every report goes to the printer file.
  const char* const titles[] = {" Cash Book Analysed under Cashbook Number",
                                " Cash Book Summary",
                                " Cash Book Analysed under Nominal Headings",
                                " Cash Book Nominal Ledger Summary",
                                " Outstanding Cheques & Receipts",
                                " Cashbook Summary Under Reference code.",
                                " Names Under Name Order.",
                                " Trial Balance "};
  const fs::path printer = t.dir() / "PRINTER.PRN";
  std::uintmax_t before = 0;
  for (int report = 1; report <= 8; ++report) {
    SCOPED_TRACE(titles[report - 1]);
    t.keys(std::to_string(report));
    t.keys("Enter");
    ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Report type"); })) << t.screen();
    if (report == 1) {
      t.keys("M");
      for (int field = 0; field < 8; ++field) t.keys("Enter");
      t.keys("1");
      ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Report type        1"); }))
          << t.screen();
    }
    t.keys("X");
    // The report is over when its last byte, a form feed, is in the file and
    // the reports menu is back.
    std::string bytes;
    procstate::wait_until([&] {
      bytes = tmuxtest::read_file(printer);
      return bytes.size() > before && bytes.back() == '\f' && reports_menu(t.screen());
    });
    ASSERT_GT(bytes.size(), before) << t.screen();
    EXPECT_EQ(bytes.back(), '\f');
    const std::string printed = bytes.substr(before);
    EXPECT_TRUE(has(printed, titles[report - 1])) << printed.substr(0, 400);
    EXPECT_EQ(printed.substr(0, 15), "\r\n Date & Time ");
    EXPECT_TRUE(has(printed, "Sample User    ")) << printed.substr(0, 400);
    EXPECT_FALSE(has(printed, "Press")) << "no stop and no pause on the printer";
    before = bytes.size();
  }
  const std::string all = tmuxtest::read_file(printer);
  EXPECT_TRUE(has(all, "Debit \x9C  Credit  \x9C")) << "the pound sign is byte 156";
  EXPECT_TRUE(has(all, "\r\n 900 Exchange Diff          5.00                -3.00\r\n"));
  EXPECT_EQ(all.find('\n') , all.find("\r\n") + 1) << "every line ends with CR LF";
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), std::count(all.begin(), all.end(), '\r'));

  t.keys("Escape");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Enter or Browse:-"); })) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_file("status.txt")) << t.screen();
  EXPECT_EQ(tmuxtest::read_file(t.dir() / "status.txt"), "0\n");
}

// Esc at the first stop of a report on the screen ends it as Q does: its
// last prompt, "Press return", follows at once, nothing later of the report
// is shown, and Enter brings the reports menu back.
TEST(CashbookReportsInTmux, EscAtTheFirstStopEndsTheReportOnTheScreen) {
  if (!tmuxtest::Session::available()) GTEST_SKIP() << "tmux is not installed";
  tmuxtest::Session t("fxcashbook_report_esc");
  const std::string program = std::string(DBKIT_BINARY_DIR) + "/fxcashbook";
  const std::string dbktool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  ASSERT_TRUE(fs::exists(program) && fs::exists(dbktool)) << "the programs are not built";
  t.start("cd " + tmuxtest::quoted(t.dir().string()) + " && " + tmuxtest::quoted(dbktool) +
          " init fxcashbook --demo >/dev/null && " + tmuxtest::quoted(program) +
          "; echo $? > status.txt; sleep 20");
  const auto reports_menu = [](const std::string& s) {
    return has(s, "Reports:-") && has(s, "8 Trial Balance");
  };
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Enter or Browse:-"); })) << t.screen();
  t.keys("5");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(reports_menu)) << t.screen();

  // The trial balance on the screen, its page broken at line 5.
  t.keys("8");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Break  at line no"); })) << t.screen();
  t.keys("M");
  for (int field = 0; field < 6; ++field) t.keys("Enter");
  t.keys("C-y");
  t.keys("5");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Break  at line no  5 "); }))
      << t.screen();
  for (int field = 0; field < 3; ++field) t.keys("Enter");  // to the end of the form
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Break  at line no   5"); }))
      << t.screen();
  t.keys("X");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Press Return( Q Quit)"); }))
      << t.screen();
  EXPECT_TRUE(has(t.screen(), "  Trial Balance")) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Press return\n"); })) << t.screen();
  const std::string ended = t.screen();
  EXPECT_TRUE(has(ended, " Press Return( Q Quit)\n Press return")) << ended;
  EXPECT_FALSE(has(ended, "Bank/Cash Accounts")) << ended;
  EXPECT_FALSE(has(ended, " Totals ")) << ended;
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for(reports_menu)) << t.screen();

  t.keys("Escape");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Enter or Browse:-"); })) << t.screen();
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_file("status.txt")) << t.screen();
  EXPECT_EQ(tmuxtest::read_file(t.dir() / "status.txt"), "0\n");
}

}  // namespace
