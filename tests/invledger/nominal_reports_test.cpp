// The two nominal reports on small books: each account's heading (named
// and not), the transaction lines with the running balance of debits
// (paid) minus credits (received), nominal account 0, the range, the
// screen's stops, and the summary's one line per account with the totals.
#include <string>
#include <vector>

#include "invledger/reports/ledger_account_bodies.h"
#include "tests/invledger/report_columns.h"

using namespace ledgertest;
using Lines = std::vector<std::string>;

namespace {

class NominalReportTest : public LedgerBooksTest {
 protected:
  void small_books() { make_books({Option{}}, small_transactions(), small_names(), small_stocks()); }
  Lines analysis(const LedgerSettings& s) {
    return lines_of(run_body(ledger_nominal_analysis_body, s, kLedgerNominalAnalysisWindow));
  }
  Lines summary(const LedgerSettings& s) {
    return lines_of(run_body(ledger_nominal_summary_body, s, kLedgerNominalSummaryWindow));
  }
};

// The heading of an account after its "=" line.
Lines account_title(const std::string& number_and_name) {
  return {" Nominal No " + number_and_name, " -----------------------------------",
          " REF    DATE     CBNO NL  STNO DETAILS         PD ---dr---  ---cr---  BALANCE ",
          " ------ -------- ---- --- ---- --------------- -- --------- --------- ---------"};
}
Lines account_heading(const std::string& number_and_name) {
  return Lines{" ==================================="} + account_title(number_and_name);
}
const std::string kNotFound = " Not found ????     ";

std::string range_line(const std::string& from, const std::string& to) {
  return at({{1, "From Account "}, {14, from}, {21, "To Account "}, {32, to}});
}

const std::string kR003 = at({{1, "R003  "}, {8, "12/01/24"}, {19, " 1"}, {23, "12"}, {27, " 0"},
                              {30, "Dividend       "}, {47, " 0"}, {49, "      0.00"},
                              {59, "     30.25"}, {69, "    -30.25"}});
const std::string kR005 = at({{1, "R005  "}, {8, "02/02/24"}, {19, " 2"}, {23, "20"}, {27, " 0"},
                              {30, "Charges        "}, {47, " 2"}, {49, "      2.50"},
                              {59, "      0.00"}, {69, "      2.50"}});
const std::string kR002 = at({{1, "R002  "}, {8, "10/01/24"}, {19, " 1"}, {23, "30"}, {27, " 5"},
                              {30, "Northwind Tradi"}, {47, " 0"}, {49, "    120.50"},
                              {59, "      0.00"}, {69, "    120.50"}});
// Stock 7 has no name: BANK_REC two columns after the stock number.
const std::string kR004 = at({{1, "R004  "}, {8, "01/02/24"}, {19, " 2"}, {23, "31"}, {27, " 7"},
                              {31, " 0"}, {49, "      0.00"}, {59, "     45.00"},
                              {69, "    -45.00"}});
const std::string kR001 = at({{1, "R001  "}, {8, "05/01/24"}, {19, " 1"}, {23, "99"}, {27, " 0"},
                              {30, "Opening balance"}, {47, " 1"}, {49, "      0.00"},
                              {59, "    500.00"}, {69, "   -500.00"}});

Lines analysis_totals(const std::string& debit, const std::string& credit,
                      const std::string& balance) {
  return {at({{49, " --------- --------- ---------"}}),
          at({{1, "Totals"}, {49, debit}, {59, credit}, {69, balance}}),
          at({{49, " ========= ========= ========="}}) + "\f"};
}

std::string summary_line(const std::string& name, const std::string& debit,
                         const std::string& credit, const std::string& balance) {
  return at({{2, name}, {30, debit}, {40, credit}, {50, balance}});
}

}  // namespace

TEST_F(NominalReportTest, AnalysisGivesEachAccountWithItsRunningBalance) {
  small_books();
  const Lines expected =
      heading(" Nominal Ledger Analysis") + Lines{range_line("   0", "  99")} +
      account_heading(" 12 Dividends Received  ") + Lines{kR003} +
      account_heading(" 20 Bank Charges        ") + Lines{kR005} +
      account_heading(kNotFound) + Lines{kR002} + account_heading(kNotFound) + Lines{kR004} +
      account_heading(kNotFound) + Lines{kR001} +
      analysis_totals("    123.00", "    575.25", "   -452.25");
  EXPECT_EQ(analysis(settings(0, 99, 54, 0, kLedgerPrinter)), expected);
}

// A payment of 100.00 and a receipt of 30.00 to one account: balances
// 100.00, then 70.00; the summary shows 100.00, 30.00 and 70.00.
TEST_F(NominalReportTest, DebitsMinusCreditsInBothReports) {
  make_books({Option{}},
             {{"P1", 1, 0, "20240301", "Rates", 0, 0, 0, 100, 12, 0},
              {"P2", 1, 0, "20240302", "Refund", 0, 30, 0, 0, 12, 0}},
             small_names());
  const Lines a = analysis(settings(12, 12, 54, 0, kLedgerPrinter));
  ASSERT_EQ(a.size(), 15u);
  EXPECT_EQ(a[10].substr(49), "    100.00      0.00    100.00");
  EXPECT_EQ(a[11].substr(49), "      0.00     30.00     70.00");
  EXPECT_EQ(a[13], at({{1, "Totals"}, {49, "    100.00"}, {59, "     30.00"}, {69, "     70.00"}}));

  const Lines s = summary(settings(0, 99, 54, 0, kLedgerPrinter));
  ASSERT_EQ(s.size(), 11u);
  EXPECT_EQ(s[7], summary_line(" 12 Dividends Received", "    100.00", "     30.00", "     70.00"));
}

// Transactions of account 0 come first in nominal order: in the analysis
// (range from 0) without a heading of their own, in the summary as its
// first line under the name of any record whose nominal number is 0 (here
// a cashbook's). A range from 13 seeks 12 and passes over account 12.
TEST_F(NominalReportTest, AccountZeroAndTheRange) {
  std::vector<Txn> txns = small_transactions();
  txns.push_back({"R006", 1, 0, "20240303", "Transfer", 0, 0, 0, 5, 0, 0});
  make_books({Option{}}, txns, small_names(), small_stocks());

  const Lines a = analysis(settings(0, 99, 54, 0, kLedgerPrinter));
  ASSERT_GE(a.size(), 7u);
  EXPECT_EQ(a[5], at({{1, "R006  "}, {8, "03/03/24"}, {19, " 1"}, {23, " 0"}, {27, " 0"},
                      {30, "Transfer       "}, {47, " 0"}, {49, "      5.00"}, {59, "      0.00"},
                      {69, "      5.00"}}));
  EXPECT_EQ(a[6], " ===================================");

  const Lines s = summary(settings(0, 99, 54, 0, kLedgerPrinter));
  ASSERT_GE(s.size(), 8u);
  EXPECT_EQ(s[7], summary_line("  0 Bank Current        ", "      5.00", "      0.00", "      5.00"));

  const Lines from_13 = analysis(settings(13, 30, 54, 0, kLedgerPrinter));
  const Lines expected = heading(" Nominal Ledger Analysis") + Lines{range_line("  13", "  30")} +
                         account_heading(" 20 Bank Charges        ") + Lines{kR005} +
                         account_heading(kNotFound) + Lines{kR002} +
                         analysis_totals("    123.00", "      0.00", "    123.00");
  EXPECT_EQ(from_13, expected);
}

TEST_F(NominalReportTest, AnalysisStopsBeforeEachAccountOnTheScreen) {
  small_books();
  vp.push_keys({' ', ' ', ' '});
  const Lines got = analysis(settings(12, 20, 54, 0, kLedgerScreen));
  EXPECT_EQ(vp.keys_left(), 0u);
  const std::string stop = " Press a key to continue";
  const Lines expected = heading(" Nominal Ledger Analysis") + Lines{range_line("  12", "  20")} +
                         Lines{" ===================================", stop} +
                         account_title(" 12 Dividends Received  ") +
                         Lines{kR003, " ===================================", stop} +
                         account_title(" 20 Bank Charges        ") +
                         Lines{kR005, at({{49, " --------- --------- ---------"}}),
                               at({{1, "Totals"}, {49, "      2.50"}, {59, "     30.25"},
                                   {69, "    -27.75"}}),
                               at({{49, " ========= ========= ========="}}), stop};
  EXPECT_EQ(got, expected);
}

// Every account of the table whatever the range, unnamed ones included.
TEST_F(NominalReportTest, SummaryGivesEveryAccountAndTotals) {
  small_books();
  const Lines expected =
      heading("  Nominal Ledger Summary") +
      Lines{" NO   DETAILS                  ---dr---  ---cr---   BALANCE ",
            " ---- --------------------     --------- --------- ---------", " ",
            summary_line(" 12 Dividends Received  ", "      0.00", "     30.25", "    -30.25"),
            summary_line(" 20 Bank Charges        ", "      2.50", "      0.00", "      2.50"),
            summary_line(kNotFound, "    120.50", "      0.00", "    120.50"),
            summary_line(kNotFound, "      0.00", "     45.00", "    -45.00"),
            summary_line(kNotFound, "      0.00", "    500.00", "   -500.00"),
            at({{30, " --------- --------- ---------"}}),
            at({{1, "Totals"}, {30, "    123.00"}, {40, "    575.25"}, {50, "   -452.25"}}),
            at({{30, " ========= ========= ========="}}) + "\f"};
  EXPECT_EQ(summary(settings(40, 50, 54, 0, kLedgerPrinter)), expected);
}

// Page length 5 with pause 1: the summary breaks after the first
// transaction (the counter stands at 7 after its column lines). The figures
// of that account do not stand alone on the new page: its name is written
// again on the first line there and they follow it; the counter then stays
// within the page until the end.
TEST_F(NominalReportTest, SummaryPrinterBreaks) {
  small_books();
  vp.push_keys({' ', ' '});
  const std::string bytes =
      run_body(ledger_nominal_summary_body, settings(0, 99, 5, 1, kLedgerPrinter),
               kLedgerNominalSummaryWindow);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
  EXPECT_EQ(vp.keys_left(), 0u);
  const Lines got = lines_of(bytes);
  ASSERT_EQ(got.size(), 16u);
  EXPECT_EQ(got[7], "   12 Dividends Received  \f");
  EXPECT_EQ(got[8], summary_line(" 12 Dividends Received  ", "      0.00", "     30.25", "    -30.25"));
  EXPECT_EQ(got[9], summary_line(" 20 Bank Charges        ", "      2.50", "      0.00", "      2.50"));
  EXPECT_EQ(got.back().back(), '\f');
}

// On the screen a stop between an account's name and its figures: the
// figures follow the name written again under the stop, not on its line.
TEST_F(NominalReportTest, SummaryScreenStopBeforeTheFigures) {
  small_books();
  vp.push_keys({' ', ' '});
  const Lines got = lines_of(run_body(ledger_nominal_summary_body, settings(0, 99, 5, 0, kLedgerScreen),
                                      kLedgerNominalSummaryWindow));
  EXPECT_EQ(vp.keys_left(), 0u);
  ASSERT_GE(got.size(), 10u);
  EXPECT_EQ(got[7], "   12 Dividends Received  ");
  EXPECT_EQ(got[8], " Press a key to continue");
  EXPECT_EQ(got[9], summary_line(" 12 Dividends Received  ", "      0.00", "     30.25", "    -30.25"));
}
