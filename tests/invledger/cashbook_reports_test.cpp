// The three cashbook reports on small books: outstanding items and every
// item with the running balances, the cashbook headings (named and not),
// the closing totals, ranges (from 0, a range past the books, an end below
// the start), the screen's stops and the printer's page breaks, and the
// balances report's lines and totals.
#include <string>
#include <vector>

#include "invledger/reports/ledger_account_bodies.h"
#include "tests/invledger/report_columns.h"

using namespace ledgertest;
using Lines = std::vector<std::string>;

namespace {

class CashbookReportTest : public LedgerBooksTest {
 protected:
  void small_books() { make_books({Option{}}, small_transactions(), small_names(), small_stocks()); }
  Lines run(LedgerReportBody body, const LedgerSettings& s,
            LedgerWindow window = kLedgerCashbookWindow) {
    return lines_of(run_body(body, s, window));
  }
};

const std::string kColumns =
    " Date   CBNO Ref    NL STNO Details         Rec   Debit     Credit   Balance";
const std::string kRule =
    " ------ ---- ------ -- ---- --------------- ---  --------- --------- ----------";

Lines cashbook_1_heading() { return {"   No   1 Bank Current        ", "", kColumns, kRule}; }
Lines cashbook_2_heading() { return {"    2 Account not found", "", kColumns, kRule}; }

// Outstanding lines: BANK_REC one column after the details.
const std::string kOutR002 = at({{1, "100124"}, {10, " 1"}, {13, "R002  "}, {20, "30"},
                                 {25, " 5"}, {28, "Northwind Tradi"}, {44, " 0"},
                                 {49, "     0.00"}, {59, "   120.50"}, {69, "   -120.50"}});
const std::string kOutR003 = at({{1, "120124"}, {10, " 1"}, {13, "R003  "}, {20, "12"},
                                 {25, " 0"}, {28, "Dividend       "}, {44, " 0"},
                                 {49, "    30.25"}, {59, "     0.00"}, {69, "    -90.25"}});
// Stock 7 has no name: BANK_REC follows the stock number one column later.
const std::string kOutR004 = at({{1, "010224"}, {10, " 2"}, {13, "R004  "}, {20, "31"},
                                 {25, " 7"}, {28, " 0"},
                                 {49, "    45.00"}, {59, "     0.00"}, {69, "     45.00"}});

std::string outstanding_total(const std::string& from, const std::string& to,
                              const std::string& balance) {
  return at({{1, "TOTAL Outstanding Cheques & Receipts"}, {38, "From No "}, {47, from},
             {52, "To No "}, {59, to}, {64, balance}});
}

}  // namespace

TEST_F(CashbookReportTest, OutstandingListsOnlyUnreconciledItemsWithTheirOwnBalance) {
  small_books();
  const Lines got = run(ledger_outstanding_body, settings(0, 99, 54, 0, kLedgerPrinter));
  // R001 and R005 are reconciled; cashbook 2 has no name record.
  const Lines expected = heading() + cashbook_1_heading() + Lines{kOutR002, kOutR003} +
                         cashbook_2_heading() +
                         Lines{kOutR004, "", "",
                               outstanding_total("   0", "  99", "    -45.25") + "\f"};
  EXPECT_EQ(got, expected);
}

TEST_F(CashbookReportTest, AnalysisListsEveryItemWithTheRunningBalance) {
  small_books();
  const Lines got = run(ledger_cashbook_analysis_body, settings(0, 99, 54, 0, kLedgerPrinter));
  // BANK_REC two columns after the details.
  const Lines expected =
      heading() + cashbook_1_heading() +
      Lines{at({{1, "050124"}, {10, " 1"}, {13, "R001  "}, {20, "99"}, {25, " 0"},
                {28, "Opening balance"}, {45, " 1"}, {49, "   500.00"}, {59, "     0.00"},
                {69, "    500.00"}}),
            at({{1, "100124"}, {10, " 1"}, {13, "R002  "}, {20, "30"}, {25, " 5"},
                {28, "Northwind Tradi"}, {45, " 0"}, {49, "     0.00"}, {59, "   120.50"},
                {69, "    379.50"}}),
            at({{1, "120124"}, {10, " 1"}, {13, "R003  "}, {20, "12"}, {25, " 0"},
                {28, "Dividend       "}, {45, " 0"}, {49, "    30.25"}, {59, "     0.00"},
                {69, "    409.75"}})} +
      cashbook_2_heading() +
      Lines{at({{1, "010224"}, {10, " 2"}, {13, "R004  "}, {20, "31"}, {25, " 7"}, {29, " 0"},
                {49, "    45.00"}, {59, "     0.00"}, {69, "     45.00"}}),
            at({{1, "020224"}, {10, " 2"}, {13, "R005  "}, {20, "20"}, {25, " 0"},
                {28, "Charges        "}, {45, " 2"}, {49, "     0.00"}, {59, "     2.50"},
                {69, "     42.50"}}),
            "", "",
            at({{1, "TOTAL Cashbook Balances"}, {24, " From No "}, {34, "   0"},
                {39, "To No "}, {46, "  99"}, {51, "    452.25"}}) +
                "\f"};
  EXPECT_EQ(got, expected);
}

// A cashbook whose items are all reconciled still gets its heading; a range
// that holds no cashbook, or ends below its start, gives the heading and
// the closing line with a balance of 0.00.
TEST_F(CashbookReportTest, OutstandingRanges) {
  small_books();
  struct Case {
    int from, to;
    Lines body;
  };
  const std::vector<Case> cases = {
      {2, 2, cashbook_2_heading() + Lines{kOutR004, "", "", outstanding_total("   2", "   2", "     45.00") + "\f"}},
      {3, 9, Lines{"", "", outstanding_total("   3", "   9", "      0.00") + "\f"}},
      {2, 1, Lines{"", "", outstanding_total("   2", "   1", "      0.00") + "\f"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("range " + std::to_string(c.from) + " to " + std::to_string(c.to));
    EXPECT_EQ(run(ledger_outstanding_body, settings(c.from, c.to, 54, 0, kLedgerPrinter)),
              heading() + c.body);
  }
}

TEST_F(CashbookReportTest, AllReconciledCashbookKeepsItsHeading) {
  make_books({Option{}}, {{"X1", 3, 0, "20240301", "Paid in", 0, 10, 0, 0, 12, 1}}, small_names());
  const Lines expected = heading() + Lines{"    3 Account not found", "", kColumns, kRule, "", "",
                                           outstanding_total("   0", "  99", "      0.00") + "\f"};
  EXPECT_EQ(run(ledger_outstanding_body, settings(0, 99, 54, 0, kLedgerPrinter)), expected);
}

// Cashbook 0 can only be reached by a range from 0: its items come first
// and, being the number the report starts from, get no heading.
TEST_F(CashbookReportTest, CashbookZeroHasNoHeadingOfItsOwn) {
  make_books({Option{}},
             {{"Z1", 0, 0, "20240301", "Unassigned", 0, 0, 0, 7.5, 12, 0},
              {"A1", 1, 0, "20240302", "Paid in", 0, 10, 0, 0, 12, 0}},
             small_names());
  const Lines got = run(ledger_cashbook_analysis_body, settings(0, 99, 54, 0, kLedgerPrinter));
  ASSERT_GE(got.size(), 7u);
  EXPECT_EQ(got[4], at({{1, "010324"}, {10, " 0"}, {13, "Z1    "}, {20, "12"}, {25, " 0"},
                        {28, "Unassigned     "}, {45, " 0"}, {49, "     0.00"},
                        {59, "     7.50"}, {69, "     -7.50"}}));
  EXPECT_EQ(got[5], "   No   1 Bank Current        ");
  EXPECT_EQ(got.back(), at({{1, "TOTAL Cashbook Balances"}, {24, " From No "}, {34, "   0"},
                            {39, "To No "}, {46, "  99"}, {51, "      2.50"}}) +
                            "\f");
}

// Page length 5 with pause 1 on the printer: the box before every form
// feed, the one at the report end included; the title line of a cashbook
// without a name counts a line, then the heading sets the counter to 3.
TEST_F(CashbookReportTest, PrinterPageBreaksWithPause) {
  small_books();
  vp.printer_file(true);
  vp.push_keys({' ', ' '});
  // While a pause box waits, the printer file holds every byte sent so far.
  std::vector<bool> file_complete_at_pause;
  vp.at_key = [&](int) {
    file_complete_at_pause.push_back(testfiles::read_file("PRINTER.PRN") == vp.output(kR4Printer));
  };
  const std::string bytes =
      run_body(ledger_cashbook_analysis_body, settings(0, 99, 5, 1, kLedgerPrinter),
               kLedgerCashbookWindow);
  EXPECT_EQ(vp.keys_left(), 0u);
  EXPECT_EQ(file_complete_at_pause, (std::vector<bool>{true, true}));
  const Lines got = lines_of(bytes);
  // heading 4, cashbook 1 heading 3, R001 4, R002 5, R003 6: break.
  ASSERT_GE(got.size(), 11u);
  EXPECT_EQ(got[10].substr(got[10].size() - 1), "\f");
  EXPECT_EQ(got[10].substr(0, 15), " 120124    1 R0");
  EXPECT_EQ(got[11], "    2 Account not found");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
  EXPECT_EQ(bytes.back(), '\f');
  EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), bytes);
}

// On the screen each cashbook's heading waits for a key, the first one
// included, and the outstanding report waits after its last line and
// again at its end.
TEST_F(CashbookReportTest, ScreenStops) {
  small_books();
  const std::string stop = " Press a key to continue";
  vp.push_keys({' ', ' ', ' ', ' '});
  const Lines got = run(ledger_outstanding_body, settings(0, 99, 54, 0, kLedgerScreen));
  EXPECT_EQ(vp.keys_left(), 0u);
  const Lines expected = heading() + Lines{stop} + cashbook_1_heading() +
                         Lines{kOutR002, kOutR003, stop} + cashbook_2_heading() +
                         Lines{kOutR004, stop, "", "",
                               outstanding_total("   0", "  99", "    -45.25"), stop};
  EXPECT_EQ(got, expected);

  // Destination 2: the screen, but never a stop.
  const Lines quiet = run(ledger_outstanding_body, settings(0, 99, 1, 1, 2));
  const Lines unstopped =
      heading() + cashbook_1_heading() + Lines{kOutR002, kOutR003} + cashbook_2_heading() +
      Lines{kOutR004, "", "", outstanding_total("   0", "  99", "    -45.25")};
  EXPECT_EQ(quiet, unstopped);
}

TEST_F(CashbookReportTest, BalancesGivesOneLinePerCashbookAndTotals) {
  small_books();
  const Lines got =
      run(ledger_cashbook_balances_body, settings(0, 99, 54, 0, kLedgerPrinter), kLedgerBalancesWindow);
  const Lines expected =
      heading(" Cashbook Balances") +
      Lines{at({{1, "From No "}, {9, "   0"}, {21, "To No "}, {27, "  99"}}),
            " A/c   DETAILS                 --RECD--  --PAID--   BALANCE ",
            " ---- --------------------     --------- --------- ---------",
            "",
            at({{1, " 1"}, {7, "Bank Current        "}, {30, "    530.25"}, {40, "    120.50"},
                {50, "    409.75"}}),
            at({{1, "Account not found"}, {30, "     45.00"}, {40, "      2.50"},
                {50, "     42.50"}}),
            " ",
            at({{30, " --------- --------- ---------"}}),
            at({{1, "Totals"}, {30, "    575.25"}, {40, "    123.00"}, {50, "    452.25"}}),
            at({{30, "========== ========= ========="}}) + "\f"};
  EXPECT_EQ(got, expected);
}

// The last cashbook of the range, the one numbered as the range end, gets
// its name line with its figures on it; a range without a cashbook gives
// the totals only.
TEST_F(CashbookReportTest, BalancesRanges) {
  small_books();
  Lines got = run(ledger_cashbook_balances_body, settings(2, 2, 54, 0, kLedgerPrinter),
                  kLedgerBalancesWindow);
  ASSERT_EQ(got.size(), 13u);
  EXPECT_EQ(got[8], at({{1, "Account not found"}, {30, "     45.00"}, {40, "      2.50"},
                        {50, "     42.50"}}));
  EXPECT_EQ(got[11], at({{1, "Totals"}, {30, "     45.00"}, {40, "      2.50"}, {50, "     42.50"}}));

  got = run(ledger_cashbook_balances_body, settings(5, 1, 54, 0, kLedgerPrinter),
            kLedgerBalancesWindow);
  const Lines totals_only = heading(" Cashbook Balances") +
                     Lines{at({{1, "From No "}, {9, "   5"}, {21, "To No "}, {27, "   1"}}),
                           " A/c   DETAILS                 --RECD--  --PAID--   BALANCE ",
                           " ---- --------------------     --------- --------- ---------", " ",
                           at({{30, " --------- --------- ---------"}}),
                           at({{1, "Totals"}, {30, "      0.00"}, {40, "      0.00"}, {50, "      0.00"}}),
                           at({{30, "========== ========= ========="}}) + "\f"};
  EXPECT_EQ(got, totals_only);
  EXPECT_TRUE(errors().empty());
}

// A page break after a cashbook's figures: the next cashbook's name line
// starts the new page and its figures stay on it.
TEST_F(CashbookReportTest, BalancesPageBreak) {
  small_books();
  // Counter: heading 4, range 5, columns 6 and 7, then 8; cashbook 1's
  // figures make 9 > 8.
  const Lines got = run(ledger_cashbook_balances_body, settings(0, 99, 8, 0, kLedgerPrinter),
                        kLedgerBalancesWindow);
  ASSERT_GE(got.size(), 10u);
  EXPECT_EQ(got[8].back(), '\f');
  EXPECT_EQ(got[9], at({{1, "Account not found"}, {30, "     45.00"}, {40, "      2.50"},
                        {50, "     42.50"}}));
  EXPECT_EQ(got.back().back(), '\f');
}

// Journals (cashbook 98) come in pairs that cancel; opening balances
// (cashbook 99) sort last, so a range ending at 98 leaves them out.
TEST_F(CashbookReportTest, BalancesOfJournalsAndOpeningBalances) {
  make_books({Option{}},
             {{"A1", 1, 0, "20240101", "Paid in", 0, 100, 0, 0, 12, 0},
              {"J1", 98, 0, "20240131", "Tax deducted", 0, 0, 0, 28.05, 10, 1},
              {"J1", 98, 0, "20240131", "Tax deducted", 0, 28.05, 0, 0, 3, 1},
              {"O1", 99, 0, "20240101", "Bank b/fwd", 0, 5000, 0, 0, 1, 1}},
             {{"Bank Current", 1, 0}, {"Journals", 98, 0}, {"Opening Balances", 99, 0}});
  auto line = [](const std::string& no, const std::string& name, const std::string& recd,
                 const std::string& paid, const std::string& balance) {
    return at({{1, no}, {7, text(name, 20)}, {30, recd}, {40, paid}, {50, balance}});
  };
  struct Case {
    int to;
    Lines cashbooks;
    std::string totals;
  };
  const std::vector<Case> cases = {
      {98,
       {line(" 1", "Bank Current", "    100.00", "      0.00", "    100.00"),
        line("98", "Journals", "     28.05", "     28.05", "      0.00")},
       at({{1, "Totals"}, {30, "    128.05"}, {40, "     28.05"}, {50, "    100.00"}})},
      {99,
       {line(" 1", "Bank Current", "    100.00", "      0.00", "    100.00"),
        line("98", "Journals", "     28.05", "     28.05", "      0.00"),
        line("99", "Opening Balances", "   5000.00", "      0.00", "   5000.00")},
       at({{1, "Totals"}, {30, "   5128.05"}, {40, "     28.05"}, {50, "   5100.00"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const Lines expected =
        heading(" Cashbook Balances") +
        Lines{at({{1, "From No "}, {9, "   1"}, {21, "To No "}, {27, c.to == 98 ? "  98" : "  99"}}),
              " A/c   DETAILS                 --RECD--  --PAID--   BALANCE ",
              " ---- --------------------     --------- --------- ---------", ""} +
        c.cashbooks +
        Lines{" ", at({{30, " --------- --------- ---------"}}), c.totals,
              at({{30, "========== ========= ========="}}) + "\f"};
    EXPECT_EQ(run(ledger_cashbook_balances_body, settings(1, c.to, 54, 0, kLedgerPrinter),
                  kLedgerBalancesWindow),
              expected);
  }
}

// A page break between a cashbook's name line and its figures: the name
// line comes again at the top of the new page with the figures on it.
TEST_F(CashbookReportTest, BalancesBreakBeforeTheFiguresRepeatsTheName) {
  small_books();
  // Counter: 8 once the first name line is written; page length 7 breaks
  // after cashbook 1's first transaction.
  const Lines got = run(ledger_cashbook_balances_body, settings(0, 99, 7, 0, kLedgerPrinter),
                        kLedgerBalancesWindow);
  ASSERT_GE(got.size(), 11u);
  EXPECT_EQ(got[8], at({{1, " 1"}, {7, "Bank Current        "}}) + "\f");
  EXPECT_EQ(got[9], at({{1, " 1"}, {7, "Bank Current        "}, {30, "    530.25"},
                        {40, "    120.50"}, {50, "    409.75"}}));
  EXPECT_EQ(got[10], at({{1, "Account not found"}, {30, "     45.00"}, {40, "      2.50"},
                         {50, "     42.50"}}));
}
