// The cash book reports, the transactions by reference and the names lists
// on small books whose expected lines are worked out from the report
// layouts; and the frame's page check with its Q on the screen and the
// printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "fx_report_fixture.h"

namespace fxtest {
namespace {

using devicelines::amount;
using devicelines::at;

const std::vector<Txn> kTxns = {
    {"R00001", 1, "20260105", 1, "Fees received", "500.00", "400.00", "", "", 100, 1},
    {"P00001", 1, "20260110", 1, "Rent January", "", "", "100.00", "80.00", 200, 0},
    {"P00002", 1, "20260111", 2, "Train", "", "", "100.00", "80.00", 300, 0},
    {"R00002", 2, "20260112", 2, "Rent refund", "40.00", "32.00", "", "", 200, 3},
    {"P00003", 3, "20260201", 3, "Hotel Paris", "", "", "10.00", "8.00", 300, 0},
    {"P00004", 3, "20260202", 3, "Flights", "", "", "90.00", "75.00", 300, -1},
};
const std::vector<Record> kNames = {
    {"Sales", "0", "100"}, {"Rent", "0", "200"}, {"Main account", "1", "0"}, {"Euro account", "2", "0"}};

class CashbookReportsTest : public FxReportTest {
 protected:
  void SetUp() override {
    FxReportTest::SetUp();
    make_books(kTxns, kNames);
  }
};

const std::string kColumns = " CASHREF DATE    CBNO NLNO DETAILS         PD CURR RECD  CURR PAID  CURR BAL  ";
const std::string kRules = " ------ -------- ---- ---  --------------- -- ---------- ---------- ----------";

std::vector<std::string> group_heading(const std::string& name_part, bool printer) {
  std::vector<std::string> g = {" ===================================", " Cashbook No " + name_part,
                                " -----------------------------------", kColumns, kRules};
  if (printer) {
    g[3] = at({{0, g[3]}, {85, "  REC'D        PAID      BALANCE"}});
    g[4] = at({{0, g[4]}, {85, " ---------  ---------- ------------"}});
  }
  return g;
}

// REFERENCE, DATE, CB_NO, NL_NO, DETAILS, BANK_REC at 1, 8, 18, 23, 27, 43.
std::string fields(const Txn& t) {
  char cb[8], nl[8], bank[8];
  std::snprintf(cb, sizeof cb, "%2d", t.cb);
  std::snprintf(nl, sizeof nl, "%3d", t.nl);
  std::snprintf(bank, sizeof bank, "%2d", t.bank);
  static const char* months[] = {"Jan", "Feb", "Mar"};
  std::string date = t.date.substr(6, 2) + " " + months[std::stoi(t.date.substr(4, 2)) - 1] + " " +
                     t.date.substr(2, 2);
  std::string details = t.details;
  details.resize(15, ' ');
  return at({{1, t.ref}, {8, date}, {18, cb}, {23, nl}, {27, details}, {43, bank}});
}

TEST_F(CashbookReportsTest, AnalysisOfOneCashBookOnTheScreenHasItsCurrencyBalanceOnly) {
  vp.push_key('\r');
  auto lines = run_lines(fx_cashbook_analysis_body(), settings(1, 1, 54, 0, kFxScreen),
                         {1, 0, 23, 120});
  std::vector<std::string> expected = heading();
  expected.back() += " Cash Book Analysed under Cashbook Number";
  expected.push_back(at({{1, "From Cash Book   1"}, {21, "To Cash Book   1"}}));
  for (const auto& l : group_heading(" 1 Main account   ", false)) expected.push_back(l);
  expected.push_back(at({{0, fields(kTxns[0])}, {45, amount(500, 11)}, {56, amount(0, 11)},
                         {67, amount(500, 11)}}));
  expected.push_back(at({{0, fields(kTxns[1])}, {45, amount(0, 11)}, {56, amount(100, 11)},
                         {67, amount(400, 11)}}));
  expected.push_back(at({{0, fields(kTxns[2])}, {45, amount(0, 11)}, {56, amount(100, 11)},
                         {67, amount(300, 11)}}));
  expected.push_back(at({{45, " ---------- ---------- ----------"}}));
  expected.push_back(at({{1, "Grand Totals"}, {46, amount(500, 10)}, {57, amount(200, 10)},
                         {68, amount(300, 10)}}));
  expected.push_back(at({{45, " ---------- ---------- ----------"}}));
  expected.push_back(" Print report for full analysis(STERLING)");
  expected.push_back(" Press return");
  EXPECT_EQ(lines, expected);
}

TEST_F(CashbookReportsTest, AnalysisOnThePrinterAddsSterlingAndAnUnnamedCashBookSaysSo) {
  std::string bytes = run_body(fx_cashbook_analysis_body(), settings(2, 3, 54, 0, kFxPrinter),
                               {1, 0, 23, 120});
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), '\f');
  bytes.pop_back();
  auto lines = devicelines::lines_of(bytes);
  std::vector<std::string> expected = heading();
  expected.back() += " Cash Book Analysed under Cashbook Number";
  expected.push_back(at({{1, "From Cash Book   2"}, {21, "To Cash Book   3"}}));
  for (const auto& l : group_heading(" 2 Euro account   ", true)) expected.push_back(l);
  expected.push_back(at({{0, fields(kTxns[3])}, {45, amount(40, 11)}, {56, amount(0, 11)},
                         {67, amount(40, 11)}, {85, amount(32, 10)}, {97, amount(0, 10)},
                         {110, amount(32, 10)}}));
  // Cash book 3 has no name; the running balance starts again.
  for (const auto& l : group_heading(" Not found ????     ", true)) expected.push_back(l);
  expected.push_back(at({{0, fields(kTxns[4])}, {45, amount(0, 11)}, {56, amount(10, 11)},
                         {67, amount(-10, 11)}, {85, amount(0, 10)}, {97, amount(8, 10)},
                         {110, amount(-8, 10)}}));
  expected.push_back(at({{0, fields(kTxns[5])}, {45, amount(0, 11)}, {56, amount(90, 11)},
                         {67, amount(-100, 11)}, {85, amount(0, 10)}, {97, amount(75, 10)},
                         {110, amount(-83, 10)}}));
  const std::string rules =
      at({{45, " ---------- ---------- ----------"}, {85, " ---------  ---------- ------------"}});
  expected.push_back(rules);
  expected.push_back(at({{1, "Grand Totals"}, {46, amount(40, 10)}, {57, amount(100, 10)},
                         {68, amount(-60, 10)}, {85, amount(32, 10)}, {97, amount(83, 10)},
                         {110, amount(-51, 10)}}));
  expected.push_back(rules);
  EXPECT_EQ(lines, expected);
}

TEST_F(CashbookReportsTest, OutstandingListsOnlyItemsNotClearedUnderEveryCashBooksHeadings) {
  vp.push_key('\r');
  auto lines = run_lines(fx_outstanding_body(), settings(1, 3, 54, 0, kFxScreen), {1, 0, 23, 120});
  std::vector<std::string> expected = heading();
  expected.back() += " Outstanding Cheques & Receipts";
  expected.push_back(at({{1, "From Cash Book   1"}, {21, "To Cash Book   3"}}));
  for (const auto& l : group_heading(" 1 Main account   ", false)) expected.push_back(l);
  // R00001 has cleared (BANK_REC 1): the balance runs over the other two.
  expected.push_back(at({{0, fields(kTxns[1])}, {45, amount(0, 11)}, {56, amount(100, 11)},
                         {67, amount(-100, 11)}}));
  expected.push_back(at({{0, fields(kTxns[2])}, {45, amount(0, 11)}, {56, amount(100, 11)},
                         {67, amount(-200, 11)}}));
  // Every item of cash book 2 has cleared: its headings stand alone.
  for (const auto& l : group_heading(" 2 Euro account   ", false)) expected.push_back(l);
  for (const auto& l : group_heading(" Not found ????     ", false)) expected.push_back(l);
  expected.push_back(at({{0, fields(kTxns[4])}, {45, amount(0, 11)}, {56, amount(10, 11)},
                         {67, amount(-10, 11)}}));
  // A negative BANK_REC counts as outstanding.
  expected.push_back(at({{0, fields(kTxns[5])}, {45, amount(0, 11)}, {56, amount(90, 11)},
                         {67, amount(-100, 11)}}));
  expected.push_back(at({{45, "----------- ----------- ---------"}}));
  expected.push_back(at({{1, "Grand Totals"}, {46, amount(0, 10)}, {57, amount(300, 10)},
                         {68, amount(-300, 10)}}));
  expected.push_back(at({{45, "----------- ----------- ---------"}}));
  expected.push_back(" Print report for full analysis(sterling)");
  expected.push_back(" Press return");
  EXPECT_EQ(lines, expected);
}

TEST_F(CashbookReportsTest, SummaryPutsEachCashBooksTotalsOnItsNameLine) {
  vp.push_key('\r');
  auto lines = run_lines(fx_cashbook_summary_body(), settings(1, 1, 54, 0, kFxScreen));
  const auto totals = [](std::string l, double cr, double cp, double r, double p) {
    return at({{0, l}, {19, amount(cr, 10)}, {29, amount(cp, 10)}, {39, amount(cr - cp, 10)},
               {49, amount(r, 9)}, {59, amount(p, 9)}, {69, amount(r - p, 10)}});
  };
  const std::string rule = at({{19, " ========= ========= ========= ======== ========= =========="}});
  std::vector<std::string> expected = heading();
  expected.back() += " Cash Book Summary";
  for (std::string l : {" CB DETAILS         CURRENCY CURRENCY  CURRENCY  RECD      PAID      BALANCE   ",
                        " -- -------------- ---RECD-- --PAID--- BALANCE   --------- --------- ----------",
                        " "})
    expected.push_back(l);
  // No range: every cash book, its number at columns 0 and 1, its name from 3.
  expected.push_back(totals(" 1 Main account   ", 500, 200, 400, 160));
  expected.push_back(totals(" 2 Euro account   ", 40, 0, 32, 0));
  // The not-found text reaches column 20: the totals follow it, each one
  // column further on, rather than going back over it.
  std::string unnamed = " Not found ????     ";
  for (auto [col, v, w] : {std::tuple{20, 0.0, 10}, {30, 100.0, 10}, {40, -100.0, 10},
                           {50, 0.0, 9}, {60, 83.0, 9}, {70, -83.0, 10}})
    unnamed = at({{0, unnamed}, {col, amount(v, w)}});
  expected.push_back(unnamed);
  expected.push_back(rule);
  expected.push_back(totals("", 540, 300, 432, 243));
  expected.push_back(rule);
  expected.push_back(" Press return");
  EXPECT_EQ(lines, expected);
}

TEST_F(CashbookReportsTest, ReferenceListsOnePeriodInReferenceOrderWithDetailsAsWideAsTheDevice) {
  const auto detail = [](const Txn& t, const std::string& details) {
    char cb[4], per[4], nl[4], bank[4];
    std::snprintf(cb, sizeof cb, "%2d", t.cb);
    std::snprintf(per, sizeof per, "%2d", t.period);
    std::snprintf(nl, sizeof nl, "%3d", t.nl);
    std::snprintf(bank, sizeof bank, "%2d", t.bank);
    const auto field = [](const std::string& v, int w) {
      return v.empty() ? std::string(static_cast<std::size_t>(w), ' ')
                       : std::string(static_cast<std::size_t>(w) - v.size(), ' ') + v;
    };
    std::string date = t.date.substr(6, 2) + "/" + t.date.substr(4, 2) + "/" + t.date.substr(2, 2);
    return at({{0, t.ref}, {7, cb}, {10, date}, {19, per}, {22, field(t.recdcurr, 10)},
               {33, field(t.paidcurr, 10)}, {44, field(t.recd, 9)}, {54, field(t.paid, 9)},
               {64, nl}, {68, bank}, {71, details}});
  };
  std::vector<std::string> head = heading();
  for (const std::string& l : std::vector<std::string>{" Cashbook Summary Under Reference code.",
                        "===========================================================",
                        at({{1, "From Period  3"}, {21, "To Period  3"}}),
                        "Ref    CB DATE     Per Currency   Currency   Recd     Paid     Nom Rec Detail",
                        "------ -- -------- --  --recd---- --paid---- -------- -------- --- --  -------"})
    head.push_back(l);

  vp.push_key('\r');
  auto screen = run_lines(fx_reference_body(), settings(1, 999, 54, 0, kFxScreen, 3, 3), {0, 0, 23, 120});
  std::vector<std::string> expected = head;
  // Reference order; on the screen the first 8 characters of DETAILS.
  expected.push_back(detail(kTxns[4], "Hotel Pa"));
  expected.push_back(detail(kTxns[5], "Flights "));
  expected.push_back(" Press return");
  EXPECT_EQ(screen, expected);

  std::string bytes = run_body(fx_reference_body(), settings(1, 999, 54, 0, kFxPrinter, 3, 3),
                               {0, 0, 23, 120});
  ASSERT_FALSE(bytes.empty());
  bytes.pop_back();  // the final form feed
  auto printed = devicelines::lines_of(bytes);
  ASSERT_EQ(printed.size(), head.size() + 2);
  EXPECT_EQ(printed[head.size()], detail(kTxns[4], "Hotel Paris    "));
  EXPECT_EQ(printed[head.size() + 1], detail(kTxns[5], "Flights        "));

  // Any other destination writes no DETAILS at all: the line ends with
  // BANK_REC.
  auto other = run_lines(fx_reference_body(), settings(1, 999, 54, 0, 2, 3, 3), {0, 0, 23, 120});
  ASSERT_EQ(other.size(), head.size() + 2);
  EXPECT_EQ(other[head.size()], detail(kTxns[4], "").substr(0, 70));

  // First period above the last: the headings alone.
  vp.push_key('\r');
  auto none = run_lines(fx_reference_body(), settings(1, 999, 54, 0, kFxScreen, 4, 3), {0, 0, 23, 120});
  EXPECT_EQ(none.size(), head.size() + 1);
}

// The reference report's own page break: the heading counts 8 lines, so
// with page length 5 the first detail stops; after the stop the two column
// headings come again and the counter is 3, so the fourth detail stops
// again, where q ends the report.
TEST_F(CashbookReportsTest, ReferenceBreaksItsPagesWithTheColumnHeadingsAgain) {
  const std::vector<std::string> columns = {
      "Ref    CB DATE     Per Currency   Currency   Recd     Paid     Nom Rec Detail",
      "------ -- -------- --  --recd---- --paid---- -------- -------- --- --  -------"};
  // The first 6 characters of each detail line, in reference order.
  const auto refs = [](const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (std::size_t i = 8; i < lines.size(); ++i) out.push_back(lines[i].substr(0, 6));
    return out;
  };
  vp.push_keys({'x', 'q', '\r'});
  auto screen = run_lines(fx_reference_body(), settings(1, 999, 5, 0, kFxScreen, 1, 12), {0, 0, 23, 120});
  EXPECT_EQ(refs(screen),
            (std::vector<std::string>{"P00001", " Press", "Ref   ", "------", "P00002", "P00003",
                                      "P00004", " Press", " Press"}));
  ASSERT_EQ(screen.size(), 17u);
  EXPECT_EQ(screen[9], " Press return q to Quit");
  EXPECT_EQ(screen[10], columns[0]);
  EXPECT_EQ(screen[11], columns[1]);
  EXPECT_EQ(screen[15], " Press return q to Quit");
  EXPECT_EQ(screen[16], " Press return");
  EXPECT_EQ(vp.keys_left(), 0u);

  // On the printer with pause 1: the pause box, a form feed, the headings
  // again; Q at the second pause ends the report with its form feed.
  vp.push_keys({'x', 'Q'});
  std::string bytes = run_body(fx_reference_body(), settings(1, 999, 5, 1, kFxPrinter, 1, 12), {0, 0, 23, 120});
  ASSERT_FALSE(bytes.empty());
  auto printed = devicelines::lines_of(bytes);
  ASSERT_EQ(printed.size(), 14u);
  // The form feed ends the line of P00001; the headings go on the next row.
  EXPECT_EQ(printed[8].substr(0, 7), "P00001 ");
  EXPECT_EQ(printed[8].back(), '\f');
  EXPECT_EQ(printed[9], columns[0]);
  EXPECT_EQ(printed[10], columns[1]);
  EXPECT_EQ(printed[11].substr(0, 7), "P00002 ");
  EXPECT_EQ(printed[12].substr(0, 7), "P00003 ");
  EXPECT_EQ(printed[13].substr(0, 7), "P00004 ");
  EXPECT_EQ(printed[13].back(), '\f') << "the report end right after the last detail";
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
}

TEST_F(CashbookReportsTest, NamesAreListedThreeTimesInTheirThreeOrders) {
  vp.push_key('\r');
  auto lines = run_lines(fx_names_body(), settings(1, 999, 54, 0, kFxScreen), {0, 0, 23, 120});
  const auto name = [](const Record& n) {
    std::string allnames = n[0];
    allnames.resize(15, ' ');
    char cb[4], nl[4];
    std::snprintf(cb, sizeof cb, "%2d", std::stoi(n[1]));
    std::snprintf(nl, sizeof nl, "%3d", std::stoi(n[2]));
    return at({{1, allnames}, {18, cb}, {21, nl}});
  };
  std::vector<std::string> expected = heading();
  for (std::string l : {"  Names Under Name Order.", " =========================",
                        "  Names          CBNO NLNO", " ========================="})
    expected.push_back(l);
  // By name.
  for (int i : {3, 2, 1, 0}) expected.push_back(name(kNames[static_cast<std::size_t>(i)]));
  expected.push_back(" Names under Number Order");
  expected.push_back("");
  expected.push_back("  Names          CBNO NLNO");
  expected.push_back(" ------------------------");
  // By cash book number (ties in record order), then by nominal number.
  for (int i : {0, 1, 2, 3}) expected.push_back(name(kNames[static_cast<std::size_t>(i)]));
  for (int i : {2, 3, 0, 1}) expected.push_back(name(kNames[static_cast<std::size_t>(i)]));
  expected.push_back(" Press return");
  EXPECT_EQ(lines, expected);
}

// The lines of cash book 1 (R00001, P00001, P00002) and cash book 2
// (R00002) up to the second page check of a report with page length 5:
// the heading (4 lines counted), the range line (2), cash book 1's headings
// (5) and R00001 reach 12 at the first check; after it the counter is 1,
// and P00001, P00002, cash book 2's headings and R00002 reach 9 at the
// second. `stop` is what the first check writes on the device; on the
// screen it is also written after R00002.
std::string two_pages(bool printer, const std::string& stop) {
  const auto detail = [&](const Txn& t, double balance, double sterling_balance) {
    const auto value = [](const std::string& v) { return v.empty() ? 0.0 : std::stod(v); };
    std::string l = at({{0, fields(t)}, {45, amount(value(t.recdcurr), 11)},
                        {56, amount(value(t.paidcurr), 11)}, {67, amount(balance, 11)}});
    if (printer)
      l = at({{0, l}, {85, amount(value(t.recd), 10)}, {97, amount(value(t.paid), 10)},
              {110, amount(sterling_balance, 10)}});
    return l;
  };
  std::vector<std::string> lines = {"", " Date & Time 09/03/26    14:05:07",
                                    " A N Other       Cash Book Analysed under Cashbook Number",
                                    at({{1, "From Cash Book   1"}, {21, "To Cash Book   3"}})};
  for (const auto& l : group_heading(" 1 Main account   ", printer)) lines.push_back(l);
  lines.push_back(detail(kTxns[0], 500, 400));
  // The device's first line is the empty row 0 of the report window.
  std::string bytes = lines[0];
  for (std::size_t i = 1; i < lines.size(); ++i) bytes += "\r\n" + lines[i];
  bytes += stop;
  lines = {detail(kTxns[1], 400, 320), detail(kTxns[2], 300, 240)};
  for (const auto& l : group_heading(" 2 Euro account   ", printer)) lines.push_back(l);
  lines.push_back(detail(kTxns[3], 40, 32));
  for (const std::string& l : lines) bytes += "\r\n" + l;
  return bytes;
}

// Page length 5 with pause 1 on the printer: the first break pauses and
// feeds a form; Q at the second pause ends the report there with its final
// form feed, and nothing more of it is written.
TEST_F(CashbookReportsTest, QAtTheSecondPrinterPauseEndsTheReportWithItsFormFeed) {
  vp.push_keys({'x', 'Q'});
  std::string bytes = run_body(fx_cashbook_analysis_body(), settings(1, 3, 5, 1, kFxPrinter),
                               {1, 0, 23, 120});
  // The form feed of the first break takes the position to row 0; the next
  // line is written on row 1, one line end further.
  EXPECT_EQ(bytes, two_pages(true, "\f") + "\f");
  // Each pause is the box without a title, its two texts as its two lines.
  ASSERT_EQ(vp.screens_at_keys.size(), 2u);
  for (const std::string& screen : vp.screens_at_keys) {
    std::vector<std::string> rows;
    for (std::size_t at = 0; at < screen.size(); at = screen.find('\n', at) + 1)
      rows.push_back(screen.substr(at, screen.find('\n', at) - at));
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[9].substr(8, 64), "\xC9" + std::string(62, '\xCD') + "\xBB");
    EXPECT_EQ(rows[10].substr(8, 64), "\xBA" + std::string(62, ' ') + "\xBA");
    EXPECT_EQ(rows[11].substr(8, 64),
              "\xBA  Press a key to continue.... If printing change your paper!  \xBA");
    EXPECT_EQ(rows[12].substr(8, 64), "\xBA  Continue or Q Quit" + std::string(42, ' ') + "\xBA");
    EXPECT_EQ(rows[14].substr(8, 64), "\xC8" + std::string(62, '\xCD') + "\xBC");
  }
}

// The same on the screen: each stop is "Press Return( Q Quit)" on the next
// row; q at the second ends the report with "Press return" and its key.
TEST_F(CashbookReportsTest, QAtTheScreenStopEndsTheReportWithPressReturn) {
  vp.push_keys({'x', 'q', '\r'});
  std::string bytes = run_body(fx_cashbook_analysis_body(), settings(1, 3, 5, 0, kFxScreen),
                               {1, 0, 23, 120});
  const std::string stop = "\r\n Press Return( Q Quit)";
  EXPECT_EQ(bytes, two_pages(false, stop) + stop + "\r\n Press return");
  EXPECT_EQ(vp.keys_left(), 0u);
}

// A printed report says so on the screen, at row 10, column 10 of its
// window, while nothing of the notice reaches the printer.
TEST_F(CashbookReportsTest, PrintedReportShowsItsNoticeOnTheScreen) {
  for (auto [body, window] : {std::pair{fx_trial_balance_body(), FxWindow{1, 0, 24, 120}},
                              std::pair{fx_names_body(), FxWindow{0, 0, 23, 120}}}) {
    w4clear_rows(-1);
    std::string bytes = run_body(body, settings(1, 999, 54, 0, kFxPrinter), window);
    const int row = 10 + window.first_row;
    EXPECT_EQ(vp.row_text(row), std::string(10, ' ') + "Output to printer. Please wait..." +
                                    std::string(37, ' '));
    for (int r = 0; r < 25; ++r)
      if (r != row) {
        EXPECT_EQ(vp.row_text(r), std::string(80, ' ')) << r;
      }
    EXPECT_EQ(bytes.find("Output to printer"), std::string::npos);
    EXPECT_EQ(bytes.substr(0, 14), "\r\n Date & Time");
  }
}

// Destination 2 writes to the screen and never stops, not even at its end.
TEST_F(CashbookReportsTest, DestinationTwoNeverStops) {
  auto lines = run_lines(fx_cashbook_analysis_body(), settings(1, 3, 0, 1, 2), {1, 0, 23, 120});
  EXPECT_EQ(std::count(lines.begin(), lines.end(), " Press Return( Q Quit)"), 0);
  EXPECT_EQ(lines.back().substr(0, 46), std::string(45, ' ') + " ");
}

}  // namespace
}  // namespace fxtest
