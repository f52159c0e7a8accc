// The nominal reports and the trial balance on small books whose expected
// lines are worked out from the report layouts: columns, widths, sides,
// running balances and totals.
#include <gtest/gtest.h>

#include "fx_report_fixture.h"

namespace fxtest {
namespace {

using devicelines::amount;
using devicelines::at;

// Two cash books; nominal 100 a receipt only, 200 paid 100 and received 40
// in currency, 300 paid twice, 400 a currency debit with a sterling credit,
// 500 a balance of 0.0005 and no name.
const std::vector<Txn> kTxns = {
    {"R00001", 1, "20260105", 1, "Fees received", "500.00", "400.00", "", "", 100, 1},
    {"P00001", 1, "20260110", 1, "Rent January", "", "", "100.00", "80.00", 200, 0},
    {"P00002", 1, "20260111", 2, "Train", "", "", "100.00", "80.00", 300, 0},
    {"R00002", 2, "20260112", 2, "Rent refund", "40.00", "32.00", "", "", 200, 3},
    {"P00003", 2, "20260201", 3, "Odd one", "", "2.00", "10.00", "", 400, 0},
    {"P00004", 2, "20260202", 3, "Rounding", "", "", "0.0005", "", 500, 0},
    {"P00005", 2, "20260203", 3, "Flights", "", "", "100.00", "90.00", 300, -1},
};
const std::vector<Record> kNames = {{"Sales", "0", "100"},        {"Rent", "0", "200"},
                                    {"Travel", "0", "300"},       {"Misc", "0", "400"},
                                    {"Main account", "1", "0"},   {"Euro account", "2", "0"}};

class NominalReportsTest : public FxReportTest {
 protected:
  void SetUp() override {
    FxReportTest::SetUp();
    make_books(kTxns, kNames);
  }
};

TEST_F(NominalReportsTest, TrialBalanceSetsEachAccountOnTheSideItsCurrencyBalanceGives) {
  std::string bytes = run_body(fx_trial_balance_body(), settings(1, 999, 54, 0, kFxPrinter));
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\f');  // the report end on the printer
  bytes.pop_back();
  std::vector<std::string> expected = heading();
  for (std::string l : {"  Trial Balance ",
                        " NLNO DETAILS         Currency    Currency   Debit \x9C  Credit  \x9C",
                        " ---- --------------- ---dr----- -----cr--- --------- ---------", " "})
    expected.push_back(l);
  const std::vector<std::string> body = {
      // Receipts only: a credit, sterling on the same side.
      at({{1, "100"}, {5, "Sales        "}, {33, amount(500, 10)}, {53, amount(400, 10)}}),
      // Paid 100, received 40: a debit of 60.
      at({{1, "200"}, {5, "Rent         "}, {22, amount(60, 10)}, {43, amount(48, 10)}}),
      at({{1, "300"}, {5, "Travel       "}, {22, amount(200, 10)}, {43, amount(170, 10)}}),
      // A currency debit with a sterling credit: sterling negative on the debit side.
      at({{1, "400"}, {5, "Misc         "}, {22, amount(10, 10)}, {43, amount(-2, 10)}}),
      // Within 0.001 of zero: the name line alone; no name in the names table.
      at({{1, " Not found ?? ???"}}),
      "",
      " Bank/Cash Accounts",
      // Received 500, paid 200: a debit.
      at({{1, " 1"}, {4, "Main account   "}, {22, amount(300, 10)}, {43, amount(240, 10)}}),
      // Paid more than received: a credit.
      at({{1, " 2"}, {4, "Euro account   "}, {33, amount(70.0005, 10)}, {53, amount(56, 10)}}),
      at({{22, "---------- ---------- --------- ---------"}}),
      at({{1, "Totals"}, {22, amount(570, 10)}, {33, amount(570.0005, 10)},
          {43, amount(456, 10)}, {53, amount(456, 10)}}),
      at({{22, "========== ========== ========= ========="}}),
  };
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(devicelines::lines_of(bytes), expected);
}

TEST_F(FxReportTest, TrialBalanceOfAnEmptyTableHasItsHeadingsAndZeroTotals) {
  make_books({}, kNames);
  vp.push_key('\r');
  auto lines = run_lines(fx_trial_balance_body(), settings(1, 999, 54, 0, kFxScreen));
  ASSERT_GE(lines.size(), 5u);
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "", " Bank/Cash Accounts", at({{22, "---------- ---------- --------- ---------"}}),
                      at({{1, "Totals"}, {22, amount(0, 10)}, {33, amount(0, 10)},
                          {43, amount(0, 10)}, {53, amount(0, 10)}}),
                      at({{22, "========== ========== ========= ========="}}), " Press return"}));
}

// The bank and cash part starts afresh: its first cash book has its own
// line even when its number is that of the last nominal account.
TEST_F(FxReportTest, BankPartStartsWithItsFirstCashBookWhateverTheLastNominalNumber) {
  make_books({{"P1", 2, "20260105", 1, "Stamps", "", "", "10.00", "8.00", 2, 0}},
             {{"Postage", "0", "2"}, {"Current", "2", "0"}});
  auto lines = run_lines(fx_trial_balance_body(), settings(1, 999, 54, 0, 2));
  ASSERT_GE(lines.size(), 4u);
  const std::vector<std::string> tail(lines.end() - 7, lines.end() - 3);
  EXPECT_EQ(tail, (std::vector<std::string>{
                      at({{1, "  2"}, {5, "Postage      "}, {22, amount(10, 10)}, {43, amount(8, 10)}}), "",
                      " Bank/Cash Accounts",
                      at({{1, " 2"}, {4, "Current        "}, {33, amount(10, 10)}, {53, amount(8, 10)}})}));
}

// Q at a page check of the nominal part ends the trial balance there: the
// bank and cash part is never walked, and the report end follows.
TEST_F(NominalReportsTest, QInTheNominalPartEndsTheTrialBalance) {
  vp.push_keys({'Q', '\r'});
  // The heading and column headings count 8: the first check stops.
  auto lines = run_lines(fx_trial_balance_body(), settings(1, 999, 7, 0, kFxScreen));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3],
            at({{1, "100"}, {5, "Sales        "}}));
  EXPECT_EQ(lines[lines.size() - 2], " Press Return( Q Quit)");
  EXPECT_EQ(lines.back(), " Press return");
  EXPECT_EQ(vp.keys_left(), 0u);

  // On the printer with pause 1, the same at the pause box; the report
  // still ends with its form feed.
  vp.push_key('q');
  std::string bytes = run_body(fx_trial_balance_body(), settings(1, 999, 7, 1, kFxPrinter));
  EXPECT_EQ(bytes.find("Bank/Cash"), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 21), "\r\n 100 Sales        \f");
}

TEST_F(NominalReportsTest, AnalysisOnTheScreenHasCurrencyOnlyAndOnThePrinterSterlingToo) {
  // Nominal 200 alone: paid 100 then received 40 in currency.
  vp.push_key('\r');  // the report end's key
  auto screen = run_lines(fx_nominal_analysis_body(), settings(200, 200, 54, 0, kFxScreen));
  std::vector<std::string> expected = heading();
  expected.back() += " Cash Book Analysed under Nominal Headings";
  expected.push_back(at({{1, "From Account 200"}, {21, "To Account 200"}}));
  const auto group = [](bool printer) {
    std::vector<std::string> g = {
        " ===================================",
        " Nominal No 200 Rent           ",
        " -----------------------------------",
        " CASHREF DATE    CBNO NLNO DETAILS         PD Currency   Currency   Currency",
        " ------ -------- ---- ---  --------------- -- --dr-----  ---cr----  Balance-"};
    if (printer) {
      g[3] = at({{0, g[3]}, {81, "PAID      RECD       BALANCE"}});
      g[4] = at({{0, g[4]}, {81, "--------- ---------  --------"}});
    }
    return g;
  };
  for (const std::string& l : group(false)) expected.push_back(l);
  expected.push_back(at({{1, "P00001 10 Jan 26  1   200 Rent January     0"}, {45, amount(100, 10)},
                         {55, amount(0, 10)}, {65, amount(100, 10)}}));
  expected.push_back(at({{1, "R00002 12 Jan 26  2   200 Rent refund      3"}, {45, amount(0, 10)},
                         {55, amount(40, 10)}, {65, amount(60, 10)}}));
  expected.push_back(at({{46, "--------- --------- ---------"}}));
  expected.push_back(at({{1, "Grand Totals"}, {45, amount(100, 10)}, {55, amount(40, 10)},
                         {65, amount(60, 10)}}));
  expected.push_back(at({{46, "--------- --------- ---------"}}));
  expected.push_back(" Print report for full details (sterling)");
  expected.push_back(" Press return");
  EXPECT_EQ(screen, expected);

  std::string bytes = run_body(fx_nominal_analysis_body(), settings(200, 200, 54, 0, kFxPrinter));
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\f');
  bytes.pop_back();
  auto printed = devicelines::lines_of(bytes);
  ASSERT_EQ(printed.size(), 14u);
  EXPECT_EQ(std::vector<std::string>(printed.begin() + 4, printed.begin() + 9), group(true));
  EXPECT_EQ(printed[9], at({{0, expected[9]}, {81, amount(80, 9)}, {91, amount(0, 9)},
                            {101, amount(80, 9)}}));
  EXPECT_EQ(printed[10], at({{0, expected[10]}, {81, amount(0, 9)}, {91, amount(32, 9)},
                             {101, amount(48, 9)}}));
  EXPECT_EQ(printed[11], at({{46, "--------- --------- ---------"}, {81, "--------- --------- ---------"}}));
  EXPECT_EQ(printed[12], at({{0, expected[12]}, {80, amount(80, 10)}, {90, amount(32, 10)},
                             {100, amount(48, 10)}}));
}

// An account without a name: the analysis's heading line says so after
// "Nominal No ", and its lines follow as usual.
TEST_F(NominalReportsTest, AnalysisOfAnUnnamedAccountSaysSo) {
  vp.push_key('\r');
  auto lines = run_lines(fx_nominal_analysis_body(), settings(500, 500, 54, 0, kFxScreen));
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[5], " Nominal No  Not found ????");
  EXPECT_EQ(lines[9].substr(0, 7), " P00004");
  EXPECT_EQ(lines[9].substr(65), amount(0.0005, 10));
}

TEST_F(NominalReportsTest, SummaryWritesEachAccountsTotalsOnItsNameLine) {
  vp.push_key('\r');
  auto lines = run_lines(fx_nominal_summary_body(), settings(1, 999, 54, 0, kFxScreen));
  std::vector<std::string> expected = heading();
  expected.back() += " Cash Book Nominal Ledger Summary";
  expected.push_back(" NL  DETAILS       CURRENCY   CURRENCY  CURRENCY  RECD      PAID      BALANCE  ");
  expected.push_back(" NO  ------------- ---dr----- ----cr---  BALANCE  --------- --------- ---------");
  const auto totals = [](double cp, double cr, double p, double r) {
    return std::vector<std::pair<int, std::string>>{
        {19, amount(cp, 10)}, {29, amount(cr, 10)}, {39, amount(cp - cr, 10)},
        {49, amount(p, 10)},  {59, amount(r, 10)},  {69, amount(p - r, 10)}};
  };
  // The name line (number at 1, 13 characters of name at 5) carries the totals.
  const auto line = [&](std::vector<std::pair<int, std::string>> name, double cp, double cr,
                        double p, double r) {
    std::string l;
    for (const auto& [c, t] : name) l = at({{0, l}, {c, t}});
    for (const auto& [c, t] : totals(cp, cr, p, r)) l = at({{0, l}, {c, t}});
    return l;
  };
  expected.push_back(line({{1, "100"}, {5, "Sales        "}}, 0, 500, 0, 400));
  expected.push_back(line({{1, "200"}, {5, "Rent         "}}, 100, 40, 80, 32));
  expected.push_back(line({{1, "300"}, {5, "Travel       "}}, 200, 0, 170, 0));
  expected.push_back(line({{1, "400"}, {5, "Misc         "}}, 10, 0, 0, 2));
  expected.push_back(line({{1, " Not found ?? ???"}}, 0.0005, 0, 0, 0));
  const std::string rule = " --------- --------- --------- --------- --------- ---------";
  expected.push_back(at({{19, rule}}));
  expected.push_back(line({{1, "Totals"}}, 310.0005, 540, 250, 434));
  expected.push_back(at({{19, rule}}));
  expected.push_back(" Press return");
  EXPECT_EQ(lines, expected);
}

// A stop on the screen between an account's name line and its totals: the
// name line comes again after the stop, with the totals on it, rather than
// the totals going back over the stop's text (which would send a form feed
// to the screen).
TEST_F(NominalReportsTest, SummaryAfterAScreenStopWritesTheNameAgainWithTheTotals) {
  vp.push_keys({'\r', '\r', '\r', '\r', '\r', '\r', '\r'});
  // The headings count 6: the first record's check stops.
  std::string bytes = run_body(fx_nominal_summary_body(), settings(1, 999, 5, 0, kFxScreen));
  EXPECT_EQ(bytes.find('\f'), std::string::npos);
  auto lines = devicelines::lines_of(bytes);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[5], at({{1, "100"}, {5, "Sales        "}}));
  EXPECT_EQ(lines[6], " Press Return( Q Quit)");
  EXPECT_EQ(lines[7], at({{1, "100"}, {5, "Sales        "}, {19, amount(0, 10)}, {29, amount(500, 10)},
                          {39, amount(-500, 10)}, {49, amount(0, 10)}, {59, amount(400, 10)},
                          {69, amount(-400, 10)}}));
}

TEST_F(NominalReportsTest, RangeEndBelowStartGivesHeadingsAndZeroTotalsOnly) {
  vp.push_key('\r');
  auto lines = run_lines(fx_nominal_analysis_body(), settings(300, 200, 54, 0, kFxScreen));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[3], at({{1, "From Account 300"}, {21, "To Account 200"}}));
  EXPECT_EQ(lines[5], at({{1, "Grand Totals"}, {45, amount(0, 10)}, {55, amount(0, 10)},
                          {65, amount(0, 10)}}));
}

}  // namespace
}  // namespace fxtest
