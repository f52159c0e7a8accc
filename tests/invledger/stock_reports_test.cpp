// The investment reports on tiny books whose expected lines are worked out
// by hand from the layouts: the accounts with their average-cost closes
// (the worked examples, a sale without a purchase, a cost without units,
// more sold than bought), the summary with and without the printer's
// valuation columns, what takes part and what does not, and both reports'
// page breaks on the printer and on the screen.
#include <string>
#include <vector>

#include "invledger/reports/stock_reports.h"
#include "tests/invledger/report_books_fixture.h"

using namespace ledgertest;

namespace {

const std::string kRule = " ------ -------- ---- --- ---- ------- -------  -------- --------";

const std::vector<std::string> kHeading = {
    "",
    " KESTROW  INVESTMENT LEDGER v6a  Cashbook and investment ledger",
    " Date & Time 09/03/24    14:05:07",
    " A N Other      ",
};

Txn buy(const std::string& ref, int stock, double units, double paid,
        const std::string& date = "20240110") {
  Txn t;
  t.ref = ref;
  t.cashbook = 1;
  t.stockno = stock;
  t.date = date;
  t.stockin = units;
  t.paid = paid;
  t.nl_no = 10;
  return t;
}

Txn sell(const std::string& ref, int stock, double units, double received,
         const std::string& date = "20240220") {
  Txn t;
  t.ref = ref;
  t.cashbook = 1;
  t.stockno = stock;
  t.date = date;
  t.stockout = units;
  t.received = received;
  t.nl_no = 10;
  return t;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The accounts report's title lines for range 0 to 99.
const std::vector<std::string> kAccountsTitle = {
    " INVESTMENT  LEDGER ACCOUNTS",
    " ---------------------------",
    " From Investment No     0 To Investment No    99",
    " ---------------------------------------------------",
};

std::vector<std::string> stock_heading(const std::string& name_part) {
  return {" Stock No" + name_part, " --------------------------------------------",
          " -REF-- DATE     CBNO  NL STNO STOCKIN STOCKOUT  BOUGHT   SOLD ", kRule};
}

std::string txn_line(const std::string& ref, const std::string& date, const std::string& in,
                     const std::string& out, const std::string& paid, const std::string& recd,
                     const std::string& stock = " 1") {
  return Row().at(1, ref).at(8, date).at(19, " 1").at(23, "10").at(27, stock)
      .at(32, in).at(40, out).at(48, paid).at(57, recd);
}

class StockReportTest : public LedgerBooksTest {
 protected:
  void SetUp() override {
    LedgerBooksTest::SetUp();
    stocks = {{"Alpha Mining Co Ltd", 1, 12.5, 15.0}, {"Beta Holdings", 2, 0, 0}};
  }
  std::vector<Stock> stocks;
};

}  // namespace

TEST_F(StockReportTest, AccountsShowTransactionsAverageCostProfitAndGrandTotals) {
  make_books({Option{}}, {buy("B1", 1, 100, 1000), sell("S1", 1, 40, 600)}, {}, stocks);
  std::vector<std::string> expected = concat(kHeading, kAccountsTitle);
  expected = concat(expected, stock_heading("    1 Alpha Mining Co"));
  expected = concat(expected, {
      txn_line("B1    ", "10/01/24", "   100", "     0", " 1000.00", "    0.00"),
      txn_line("S1    ", "20/02/24", "     0", "    40", "    0.00", "  600.00"),
      Row().at(1, "Average Cost c/fwd").at(40, "    60").at(56, "   600.00"),
      Row().at(1, "Profit-Loss on Sales").at(47, "   200.00"),
      kRule,
      Row().at(1, "Totals").at(32, "   100").at(40, "   100").at(47, "  1200.00").at(56, "  1200.00"),
      kRule,
      " TOTAL STOCK PURCHASES & SALES ",
      " From Stock No     0 To Stock No    99   1000.00    600.00",
  });
  EXPECT_EQ(run_lines(ledger_stock_analysis_body, settings(0, 99, 54, 0, 2)), expected);
  EXPECT_TRUE(errors().empty());
}

// The close of one stock: the "Average Cost c/fwd" row, the profit row when
// there is one, and the Totals row.
TEST_F(StockReportTest, StockClosesFollowTheAverageCostRules) {
  struct Case {
    const char* what;
    std::vector<Txn> txns;
    std::vector<std::string> close;
  };
  const std::vector<Case> cases = {
      {"the average is over every purchase, not those before the sale",
       {buy("B1", 1, 100, 1000), buy("B2", 1, 100, 3000), sell("S1", 1, 150, 4500)},
       {Row().at(1, "Average Cost c/fwd").at(40, "    50").at(56, "  1000.00"),
        Row().at(1, "Profit-Loss on Sales").at(47, "  1500.00"), kRule,
        Row().at(1, "Totals").at(32, "   200").at(40, "   200").at(47, "  5500.00").at(56, "  5500.00")}},
      {"a sale without a purchase has no value carried forward and no profit",
       {sell("S1", 1, 10, 150)},
       {Row().at(1, "Average Cost c/fwd").at(40, "   -10"), kRule,
        Row().at(1, "Totals").at(32, "     0").at(40, "     0").at(47, "   150.00").at(56, "   150.00")}},
      {"a cost without units shows the cost and totals of nothing",
       {buy("B1", 1, 0, 50)},
       {Row().at(1, "Average Cost c/fwd").at(40, "     0").at(56, "    50.00"), kRule,
        Row().at(1, "Totals").at(32, "     0").at(40, "     0").at(47, "     0.00").at(56, "     0.00")}},
      {"more sold than bought carries a negative holding forward",
       {buy("B1", 1, 100, 1000), sell("S1", 1, 120, 1800)},
       {Row().at(1, "Average Cost c/fwd").at(40, "   -20").at(56, "  -200.00"),
        Row().at(1, "Profit-Loss on Sales").at(47, "   600.00"), kRule,
        Row().at(1, "Totals").at(32, "   100").at(40, "   100").at(47, "  1600.00").at(56, "  1600.00")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d4close_every();
    for (const char* f : {"INVEST1.DBF", "INVEST2.DBF", "INVEST3.DBF", "INVEST4.DBF", "INV1.NDX",
                          "INV2.NDX", "INV3.NDX", "INV4.NDX", "INV5.NDX", "INV6.NDX", "INV7.NDX",
                          "INV8.NDX"})
      std::filesystem::remove(f);
    make_books({Option{}}, c.txns, {}, stocks);
    std::vector<std::string> lines = run_lines(ledger_stock_analysis_body, settings(0, 99, 54, 0, 2));
    // Heading 4, titles 4, stock heading 4, the transactions, then the close.
    const std::size_t first = 12 + c.txns.size();
    ASSERT_GE(lines.size(), first + c.close.size() + 3);
    std::vector<std::string> close(lines.begin() + static_cast<long>(first),
                                   lines.begin() + static_cast<long>(first + c.close.size()));
    EXPECT_EQ(close, c.close);
    EXPECT_EQ(lines[first + c.close.size()], kRule);
  }
}

TEST_F(StockReportTest, OnlyInvestmentsInTheRangeTakePartAndUnnamedStocksSaySo) {
  make_books({Option{}},
             {buy("C0", 0, 0, 75), buy("A1", 1, 10, 100), sell("X3", 3, 5, 60),
              buy("E9", 9, 1, 9)},
             {}, stocks);
  std::vector<std::string> lines = run_lines(ledger_stock_analysis_body, settings(0, 3, 54, 0, 2));
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  EXPECT_EQ(all.find("C0"), std::string::npos) << "STOCKNO 0 is not an investment\n" << all;
  EXPECT_EQ(all.find("E9"), std::string::npos) << "stock 9 is past the range\n" << all;
  ASSERT_NE(all.find(" Stock No  Not found ???? ???\n"), std::string::npos) << all;
  EXPECT_EQ(lines.back(), " From Stock No     0 To Stock No     3    100.00     60.00");
}

TEST_F(StockReportTest, RangeBelowItsStartGivesHeadingsAndTotalsOnly) {
  make_books({Option{}}, {buy("A1", 1, 10, 100), buy("B2", 2, 5, 50)}, {}, stocks);
  std::vector<std::string> lines = run_lines(ledger_stock_analysis_body, settings(2, 1, 54, 0, 2));
  std::vector<std::string> expected = concat(kHeading, {
      " INVESTMENT  LEDGER ACCOUNTS",
      " ---------------------------",
      " From Investment No     2 To Investment No     1",
      " ---------------------------------------------------",
      Row().at(1, "Average Cost c/fwd").at(40, "     0").at(56, "     0.00"),
      kRule,
      Row().at(1, "Totals").at(32, "     0").at(40, "     0").at(47, "     0.00").at(56, "     0.00"),
      kRule,
      " TOTAL STOCK PURCHASES & SALES ",
      " From Stock No     2 To Stock No     1      0.00      0.00",
  });
  EXPECT_EQ(lines, expected);
}

TEST_F(StockReportTest, SummaryOnThePrinterValuesEachNamedStock) {
  stocks.push_back({"Gamma Unpriced", 4, 2.0, 0});
  make_books({Option{}},
             {buy("B1", 1, 100, 1000), sell("S1", 1, 40, 600), sell("S3", 3, 10, 150),
              buy("B4", 4, 20, 0)},
             {}, stocks);
  std::vector<std::string> lines =
      run_lines(ledger_stock_summary_body, settings(0, 99, 54, 0, 1));
  const std::string rule = " ---- --------------- ------- ------- ------- ------- ------- ------ ------- "
                           "------- ------- --------";
  std::vector<std::string> expected = concat(kHeading, {
      " INVESTMENT LEDGER ACCOUNTS SUMMARY",
      " ----------------------------------",
      " From Investment No     0 To Investment No    99",
      " ---------------------------------------------------",
      "   NO NAME          STOCKS IN  ( OUT) BALANCE Bought  Sold    Profit Average  "
      "Current Sales  UNREALISED",
      " ---- --------------- ------- ------- ------- ------- ------- ------ -Cost-- "
      "-Cost-- -Value   Profit ",
      Row().at(1, "   1 Alpha Mining Co").at(22, "    100").at(30, "     40").at(38, "     60")
          .at(46, "   1000").at(54, "    600").at(62, "    200").at(69, "    600")
          .at(77, "    750").at(85, "    900").at(92, "    150"),
      Row().at(1, " Not found ???? ???").at(22, "      0").at(30, "     10").at(38, "    -10")
          .at(46, "      0").at(54, "    150"),
      // Bought nothing for nothing: the cost (0) goes where the average would.
      Row().at(1, "   4 Gamma Unpriced ").at(22, "     20").at(30, "      0").at(38, "     20")
          .at(46, "      0").at(54, "      0").at(69, "      0"),
      rule,
      // Current cost adds stock 4 (PRICEA 2 x 20) though its line shows no valuation.
      Row().at(1, "TOTALS ").at(46, "   1000").at(54, "    750").at(62, "    200")
          .at(69, "    600").at(77, "    790").at(85, "    900"),
      rule,
  });
  // The printer report ends with a form feed.
  expected.back() += "\f";
  EXPECT_EQ(lines, expected);
}

TEST_F(StockReportTest, SummaryOnTheScreenHidesTheValuationButNeverStopsBeforeAStock) {
  make_books({Option{}}, {buy("B1", 1, 100, 1000), sell("S1", 1, 40, 600), buy("B2", 2, 3, 30)},
             {}, stocks);
  vp.push_key(13);  // the report end's stop
  std::vector<std::string> lines =
      run_lines(ledger_stock_summary_body, settings(0, 99, 54, 0, 0));
  const std::string rule = " ---- --------------- ------- ------- ------- ------- ------- ------ ------- ";
  std::vector<std::string> tail(lines.end() - 8, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "   NO NAME          STOCKS IN  ( OUT) BALANCE Bought  Sold    Profit Average ",
                      " ---- --------------- ------- ------- ------- ------- ------- ------ -Cost-- ",
                      Row().at(1, "   1 Alpha Mining Co").at(22, "    100").at(30, "     40")
                          .at(38, "     60").at(46, "   1000").at(54, "    600").at(62, "    200")
                          .at(69, "    600"),
                      Row().at(1, "   2 Beta Holdings  ").at(22, "      3").at(30, "      0")
                          .at(38, "      3").at(46, "     30").at(54, "      0").at(62, "      0")
                          .at(69, "     30"),
                      rule,
                      Row().at(1, "TOTALS ").at(46, "   1030").at(54, "    600").at(62, "    200")
                          .at(69, "    630"),
                      rule,
                      " Press a key to continue",
                  }));
  EXPECT_EQ(vp.key_reads(), 1);
}

namespace {

class StockPagesTest : public StockReportTest {
 protected:
  void SetUp() override {
    StockReportTest::SetUp();
    make_books({Option{}}, {buy("B1", 1, 100, 1000), sell("S1", 1, 40, 600), buy("B2", 2, 10, 50)},
               {}, stocks);
  }
  const std::string b1 = txn_line("B1    ", "10/01/24", "   100", "     0", " 1000.00", "    0.00");
  const std::string s1 = txn_line("S1    ", "20/02/24", "     0", "    40", "    0.00", "  600.00");
  const std::string b2 =
      txn_line("B2    ", "10/01/24", "    10", "     0", "   50.00", "    0.00", " 2");
  const std::vector<std::string> close1 = {
      Row().at(1, "Average Cost c/fwd").at(40, "    60").at(56, "   600.00"),
      Row().at(1, "Profit-Loss on Sales").at(47, "   200.00"),
      kRule,
      Row().at(1, "Totals").at(32, "   100").at(40, "   100").at(47, "  1200.00").at(56, "  1200.00"),
      kRule};
  const std::vector<std::string> close2 = {
      Row().at(1, "Average Cost c/fwd").at(40, "    10").at(56, "    50.00"),
      Row().at(1, "Profit-Loss on Sales").at(47, "     0.00"),
      kRule,
      Row().at(1, "Totals").at(32, "    10").at(40, "    10").at(47, "    50.00").at(56, "    50.00"),
      kRule};
  const std::string grand = " From Stock No     0 To Stock No    99   1050.00    600.00";
  const std::string stop = " Press a key to continue";
};

}  // namespace

// Page length 5, pause 1: the stock page check breaks after the line that
// takes the counter past 5, waiting for a key with no message first; the
// counter starts again at 1 on the new page; the end waits and feeds too.
TEST_F(StockPagesTest, AccountsOnThePrinterBreakPagesWithSilentPauses) {
  vp.push_keys({13, 13, 13, 13});
  std::vector<std::string> expected = concat(kHeading, kAccountsTitle);
  expected = concat(expected, stock_heading("    1 Alpha Mining Co"));
  expected.back() += "\f";
  expected = concat(expected, {b1, s1});
  expected = concat(expected, close1);
  expected.back() += "\f";
  expected = concat(expected, stock_heading("    2 Beta Holdings  "));
  expected.push_back(b2 + "\f");
  expected = concat(expected, close2);
  expected = concat(expected, {" TOTAL STOCK PURCHASES & SALES ", grand + "\f"});

  EXPECT_EQ(run_lines(ledger_stock_analysis_body, settings(0, 99, 5, 1, 1)), expected);
  EXPECT_EQ(vp.key_reads(), 4);
  for (const std::string& screen : vp.screens_at_keys)
    EXPECT_EQ(screen.find("change paper"), std::string::npos) << "no message box:\n" << screen;
}

TEST_F(StockPagesTest, AccountsOnThePrinterWithoutPauseOnlyFeed) {
  std::string bytes = run_body(ledger_stock_analysis_body, settings(0, 99, 5, 0, 1));
  EXPECT_EQ(vp.key_reads(), 0);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 4);
}

// On the screen: a stop before every stock, a stop when the counter passes
// the page length (which then starts again at 0), and a stop at the end.
TEST_F(StockPagesTest, AccountsOnTheScreenStopBeforeEachStockAndAtEachFullPage) {
  vp.push_keys({13, 13, 13, 13, 13});
  std::vector<std::string> expected = concat(kHeading, kAccountsTitle);
  expected.push_back(stop);
  expected = concat(expected, stock_heading("    1 Alpha Mining Co"));
  expected = concat(expected, {b1, stop, s1});
  expected = concat(expected, close1);
  expected.push_back(stop);
  expected = concat(expected, stock_heading("    2 Beta Holdings  "));
  expected = concat(expected, {b2, stop});
  expected = concat(expected, close2);
  expected = concat(expected, {" TOTAL STOCK PURCHASES & SALES ", grand, stop});

  w4clear_rows(-1);  // as the frame does before the report window
  EXPECT_EQ(run_lines(ledger_stock_analysis_body, settings(0, 99, 5, 0, 0)), expected);
  ASSERT_EQ(vp.key_reads(), 5);
  // Cell by cell, the screen at the first two stops: the lines so far from
  // row 0 down, blanks after them.
  for (std::size_t stop : {0u, 1u}) {
    SCOPED_TRACE(stop);
    const std::size_t shown = stop == 0 ? 9 : 15;  // the lines up to this stop
    std::vector<std::string> rows;
    std::string screen = vp.screens_at_keys[stop];
    for (std::size_t at = 0, end; (end = screen.find('\n', at)) != std::string::npos; at = end + 1)
      rows.push_back(screen.substr(at, end - at));
    ASSERT_EQ(rows.size(), 25u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      std::string want = r < shown ? expected[r] : "";
      want.resize(80, ' ');
      EXPECT_EQ(rows[r], want) << "row " << r;
    }
  }
}

// Destination 2 writes to the screen and never stops, not even at the end.
TEST_F(StockPagesTest, AnyOtherDestinationNeverStopsOrBreaks) {
  std::string bytes = run_body(ledger_stock_analysis_body, settings(0, 99, 0, 1, 2));
  EXPECT_EQ(vp.key_reads(), 0);
  EXPECT_EQ(bytes.find('\f'), std::string::npos);
  EXPECT_EQ(bytes.find("Press a key"), std::string::npos);
  EXPECT_TRUE(vp.output(kR4Printer).empty());
}

// The summary's column headings come again after each break; page length 0
// breaks after every check.
TEST_F(StockPagesTest, SummaryRepeatsItsColumnHeadingsAfterABreak) {
  vp.push_keys({13, 13, 13, 13, 13});
  std::vector<std::string> lines = run_lines(ledger_stock_summary_body, settings(0, 99, 0, 1, 1));
  const std::string head1 =
      "   NO NAME          STOCKS IN  ( OUT) BALANCE Bought  Sold    Profit Average  Current Sales  UNREALISED";
  const std::string head2 =
      " ---- --------------- ------- ------- ------- ------- ------- ------ -Cost-- -Cost-- -Value   Profit ";
  const std::string rule = " ---- --------------- ------- ------- ------- ------- ------- ------ ------- "
                           "------- ------- --------";
  const std::string alpha = Row().at(1, "   1 Alpha Mining Co").at(22, "    100").at(30, "     40")
                                .at(38, "     60").at(46, "   1000").at(54, "    600")
                                .at(62, "    200").at(69, "    600").at(77, "    750")
                                .at(85, "    900").at(92, "    150");
  const std::string beta = Row().at(1, "   2 Beta Holdings  ").at(22, "     10").at(30, "      0")
                               .at(38, "     10").at(46, "     50").at(54, "      0")
                               .at(62, "      0").at(69, "     50");
  std::vector<std::string> tail(lines.begin() + 8, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      head1, head2,
                      // The check after B1 breaks below the name line, the one
                      // after S1 again; the name line is written again with the
                      // figures once stock 2 begins, and the close breaks too.
                      "    1 Alpha Mining Co\f", head1, head2 + "\f", head1, head2,
                      alpha + "\f", head1, head2,
                      "    2 Beta Holdings  \f", head1, head2,
                      beta, rule,
                      Row().at(1, "TOTALS ").at(46, "   1050").at(54, "    600").at(62, "    200")
                          .at(69, "    650").at(77, "    750").at(85, "    900"),
                      rule + "\f"}));
  EXPECT_EQ(vp.key_reads(), 5);
}
