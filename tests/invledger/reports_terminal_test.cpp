// The built invledger program's reports in a real terminal on demo books
// made by dbktool init: the investment ledger accounts on the screen, stop by
// stop, then to the printer file after the option screen has been changed
// to the printer; and every report of the reports menu run once to the
// printer file, which then holds the ten reports one after another, each
// ending with a form feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/books_outside.h"
#include "tests/support/ndx_damage.h"
#include "tests/support/tmux_session.h"

namespace {

using tmuxtest::has;

constexpr const char* kReportsMenu = "Kestrow Investment Ledger v6a Reports";

class LedgerReportsInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmuxtest::Session::available()) GTEST_SKIP() << "tmux is not installed";
    program_ = std::string(DBKIT_BINARY_DIR) + "/invledger";
    dbktool_ = std::string(DBKIT_BINARY_DIR) + "/dbktool";
    ASSERT_TRUE(std::filesystem::exists(program_)) << program_ << " is not built";
    ASSERT_TRUE(std::filesystem::exists(dbktool_)) << dbktool_ << " is not built";
    t_ = std::make_unique<tmuxtest::Session>("invledger_reports");
    t_->start("cd " + tmuxtest::quoted(t_->dir().string()) + " && " +
              tmuxtest::quoted(dbktool_) + " init invledger --demo >/dev/null && " +
              tmuxtest::quoted(program_) + "; echo $? > status.txt; sleep 30");
    ASSERT_TRUE(t_->wait_for([](const std::string& s) {
      return has(s, " Kestrow Investment Ledger v6a ") && has(s, "Stock Names & User Valuations");
    })) << t_->screen();
  }

  tmuxtest::Session& t() { return *t_; }

  // From the reports menu (built afresh, its first item lit): the report
  // `item` places down, up to its option screen.
  void choose_report(int item) {
    ASSERT_TRUE(t().wait_for([](const std::string& s) { return has(s, kReportsMenu); }))
        << t().screen();
    for (int i = 0; i < item; ++i) t().keys("Down");
    t().keys("Enter");
    ASSERT_TRUE(t().wait_for([](const std::string& s) {
      return has(s, " Help ") && has(s, "Report type");
    })) << t().screen();
  }

  // On the option screen: the record modified to print (REPTYPE 1).
  void set_printer() {
    t().keys("M");
    for (int i = 0; i < 6; ++i) t().keys("Enter");
    t().keys("C-y");
    t().keys("1");
    ASSERT_TRUE(t().wait_for([](const std::string& s) {
      return has(s, "Report type                  1");
    })) << t().screen();
  }

  std::string printer_file() const {
    return tmuxtest::read_file(t_->dir() / "PRINTER.PRN");
  }

  void quit() {
    ASSERT_TRUE(t().wait_for([](const std::string& s) { return has(s, kReportsMenu); }))
        << t().screen();
    t().keys("Escape");
    t().keys("Escape");
    ASSERT_TRUE(t().wait_for_file("status.txt")) << t().screen();
    EXPECT_EQ(tmuxtest::read_file(t().dir() / "status.txt"), "0\n");
  }

  std::string program_, dbktool_;
  std::unique_ptr<tmuxtest::Session> t_;
};

// Every line of a printed report ends CR LF: no line feed stands alone.
bool only_crlf(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  return true;
}

TEST_F(LedgerReportsInTmux, InvestmentAnalysisOnTheScreenThenToThePrinterFile) {
  t().keys("R");
  t().keys("Enter");
  choose_report(8);  // Investment Stock Analysis
  t().keys("X");

  // On the screen: a stop before each of the six stocks and one at the
  // end, then the reports menu again.
  std::vector<std::string> stops;
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(t().wait_for([](const std::string& s) {
      return has(s, "Press a key to continue") || has(s, kReportsMenu);
    })) << t().screen();
    const std::string s = t().screen();
    if (has(s, kReportsMenu)) break;
    stops.push_back(s);
    t().keys("Space");
    // Wait for the screen to move on past this stop.
    ASSERT_TRUE(t().wait_for([&](const std::string& now) { return now != s; })) << s;
  }
  ASSERT_EQ(stops.size(), 7u) << (stops.empty() ? "" : stops.back());
  EXPECT_TRUE(has(stops[0], " INVESTMENT  LEDGER ACCOUNTS")) << stops[0];
  EXPECT_TRUE(has(stops[0], " Date & Time ")) << stops[0];
  EXPECT_TRUE(has(stops[1], " Stock No    1 Northern Water")) << stops[1];
  EXPECT_TRUE(has(stops[1], " Profit-Loss on Sales                             107.50")) << stops[1];
  EXPECT_TRUE(has(stops[6], " From Stock No     1 To Stock No    99   7215.00   4130.00"))
      << stops[6];
  EXPECT_FALSE(std::filesystem::exists(t().dir() / "PRINTER.PRN")) << "nothing was printed";

  // To the printer: nothing of it on the screen, the file holds it all.
  choose_report(8);
  set_printer();
  t().keys("X");
  ASSERT_TRUE(t().wait_for([](const std::string& s) { return has(s, kReportsMenu); }))
      << t().screen();
  EXPECT_FALSE(has(t().screen(), "Stock No"));
  const std::string printed = printer_file();
  EXPECT_EQ(printed.rfind("\r\n KESTROW  INVESTMENT LEDGER v6a", 0), 0u) << printed;
  EXPECT_TRUE(has(printed, "\r\n Sample User    \r\n INVESTMENT  LEDGER ACCOUNTS\r\n")) << printed;
  EXPECT_TRUE(has(printed, "\r\n Stock No    1 Northern Water \r\n")) << printed;
  // Stock 6: a cost without units, carried at its cost.
  EXPECT_TRUE(has(printed, "\r\n Average Cost c/fwd                          0              25.00\r\n"))
      << printed;
  EXPECT_TRUE(only_crlf(printed));
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), '\f');
  EXPECT_TRUE(has(printed, "\r\n From Stock No     1 To Stock No    99   7215.00   4130.00\f"));
  quit();
}

// Esc at the first stop of a report on the screen ends it there: the
// report's last prompt follows at once on the next row, no stock of it is
// shown, and the next key brings the reports menu back.
TEST_F(LedgerReportsInTmux, EscAtTheFirstStopEndsTheReportOnTheScreen) {
  const auto stops = [](const std::string& s) {
    int n = 0;
    for (std::size_t at = s.find("Press a key to continue"); at != std::string::npos;
         at = s.find("Press a key to continue", at + 1))
      ++n;
    return n;
  };
  t().keys("R");
  t().keys("Enter");
  choose_report(8);  // Investment Stock Analysis: a stop before each stock
  t().keys("X");
  ASSERT_TRUE(t().wait_for([&](const std::string& s) { return stops(s) == 1; })) << t().screen();
  EXPECT_TRUE(has(t().screen(), " INVESTMENT  LEDGER ACCOUNTS")) << t().screen();
  t().keys("Escape");
  ASSERT_TRUE(t().wait_for([&](const std::string& s) { return stops(s) == 2; })) << t().screen();
  const std::string ended = t().screen();
  EXPECT_TRUE(has(ended, "Press a key to continue\n Press a key to continue")) << ended;
  EXPECT_FALSE(has(ended, "Stock No")) << ended;
  EXPECT_FALSE(has(ended, "From Stock No")) << "no totals" << ended;
  t().keys("Space");
  quit();
}

// A report that an error stops, in a real terminal: the error window, then,
// after its key, the report's closing line on the screen just before its
// last prompt. The books are damaged before the program starts, in a way
// no check of the files' lengths can see: a key of INV3.NDX points past the
// end of INVEST2.
TEST(LedgerReportErrorInTmux, ReportStoppedByAnErrorSaysSoOnTheScreen) {
  if (!tmuxtest::Session::available()) GTEST_SKIP() << "tmux is not installed";
  const std::string program = std::string(DBKIT_BINARY_DIR) + "/invledger";
  const std::string dbktool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  tmuxtest::Session t("invledger_report_error");
  t.start("cd " + tmuxtest::quoted(t.dir().string()) + " && " + tmuxtest::quoted(dbktool) +
          " init invledger --demo >/dev/null && echo ready > ready.txt && "
          "while [ ! -f go.txt ]; do sleep 0.1; done && " +
          tmuxtest::quoted(program) + "; echo $? > status.txt; sleep 30");
  ASSERT_TRUE(t.wait_for_file("ready.txt")) << t.screen();
  ASSERT_TRUE(ndxdamage::point_first_leaf_key_at((t.dir() / "INV3.NDX").string(), 4, 999));
  testfiles::write_file((t.dir() / "go.txt").string(), "");
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return has(s, " Kestrow Investment Ledger v6a ") && has(s, "Stock Names & User Valuations");
  })) << t.screen();
  t.keys("R");
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, kReportsMenu); })) << t.screen();
  t.keys("Down");  // Cashbook Analysis
  t.keys("Enter");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Report type"); })) << t.screen();
  t.keys("X");
  // The stop before the first cashbook, then the error window.
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, "Press a key to continue"); }))
      << t.screen();
  t.keys("Space");
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    return has(s, "Error Number:    140") && has(s, "INVEST2.DBF") && has(s, "Press a key ...");
  })) << t.screen();
  t.keys("Space");
  // The closing line fills the 80 columns; the prompt follows it.
  ASSERT_TRUE(t.wait_for([](const std::string& s) {
    const std::size_t closing =
        s.find(" *** Report incomplete: error 140 Reading from File: INVEST2.DBF Record: 999 ***");
    return closing != std::string::npos && s.find("Press a key to continue", closing) != std::string::npos;
  })) << t.screen();
  EXPECT_FALSE(has(t.screen(), "TOTAL")) << t.screen();
  t.keys("Space");
  ASSERT_TRUE(t.wait_for([](const std::string& s) { return has(s, kReportsMenu); })) << t.screen();
  t.keys("Escape");
  t.keys("Escape");
  ASSERT_TRUE(t.wait_for_file("status.txt")) << t.screen();
  EXPECT_EQ(tmuxtest::read_file(t.dir() / "status.txt"), "0\n");
  testoutside::expect_books(t.dir(), "invledger", testoutside::Want::sound, {"INV3.NDX"});
}

TEST_F(LedgerReportsInTmux, EveryReportOnceToThePrinterFile) {
  // The option record set to the printer once, on the Options screen.
  t().keys("O");
  t().keys("Enter");
  ASSERT_TRUE(t().wait_for([](const std::string& s) {
    return has(s, " Help ") && has(s, "Report type");
  })) << t().screen();
  set_printer();
  t().keys("X");
  ASSERT_TRUE(t().wait_for([](const std::string& s) {
    return has(s, "Stock Names & User Valuations") && !has(s, " Help ");
  })) << t().screen();
  t().keys("R");
  t().keys("Enter");
  for (int item = 0; item < 10; ++item) {
    SCOPED_TRACE(item);
    choose_report(item);
    t().keys("X");
  }
  ASSERT_TRUE(t().wait_for([](const std::string& s) { return has(s, kReportsMenu); }))
      << t().screen();

  // The ten reports in menu order, each found by a text of its own.
  const std::string printed = printer_file();
  const std::vector<std::string> firsts = {
      "\r\n KESTROW  INVESTMENT LEDGER v6a", " Transactions Summary Under Reference code.",
      "\r\n  Names Under Cashbook Order.", "\r\n  Names Under Investment No  Order."};
  std::vector<std::size_t> starts;
  for (const std::string& f : firsts)
    for (std::size_t at = printed.find(f); at != std::string::npos; at = printed.find(f, at + 1))
      starts.push_back(at);
  std::sort(starts.begin(), starts.end());
  ASSERT_EQ(starts.size(), 10u) << printed;
  EXPECT_EQ(starts[0], 0u);
  const std::vector<std::string> own = {
      "TOTAL Outstanding Cheques & Receipts", "TOTAL Cashbook Balances",
      "Sample User     Cashbook Balances",     "Sample User     Nominal Ledger Analysis",
      "Sample User      Nominal Ledger Summary", "Transactions Summary Under Reference code.",
      "Names Under Nominal  Order.",           "Names Under Investment No  Order.",
      "INVESTMENT  LEDGER ACCOUNTS",           "INVESTMENT LEDGER ACCOUNTS SUMMARY"};
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : printed.size();
    const std::string report = printed.substr(starts[i], end - starts[i]);
    EXPECT_TRUE(has(report, own[i])) << i << ":\n" << report;
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.back(), '\f') << i << " ends with a form feed";
  }
  EXPECT_TRUE(only_crlf(printed));
  // Cashbook 3 has no name; nominal 15 neither.
  EXPECT_TRUE(has(printed, "\r\n    3 Account not found\r\n")) << printed;
  EXPECT_TRUE(has(printed, "\r\n Nominal No  Not found ????     \r\n")) << printed;
  quit();
}

}  // namespace
