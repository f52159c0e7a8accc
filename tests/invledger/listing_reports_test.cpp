// The three listing reports on small books: transactions by reference with
// every field in its columns and its own page break that repeats the column
// headings, the names in both orders with the pause between the lists that
// leaves the line counter alone, the investment names with their prices as
// stored, and empty tables.
#include <string>
#include <vector>

#include "invledger/reports/ledger_account_bodies.h"
#include "tests/invledger/report_columns.h"

using namespace ledgertest;
using Lines = std::vector<std::string>;

namespace {

class ListingReportTest : public LedgerBooksTest {
 protected:
  void small_books(const std::vector<Stock>& stocks = small_stocks()) {
    make_books({Option{}}, small_transactions(), small_names(), stocks);
  }
  Lines run(LedgerReportBody body, const LedgerSettings& s) {
    return lines_of(run_body(body, s, kLedgerListingWindow));
  }
};

const std::string kStop = " Press a key to continue";
const Lines kReferenceTitle = {" Transactions Summary Under Reference code.",
                               "==============================================="};
const Lines kReferenceColumns = {
    "Ref    CB ST DATE  DETAILS          Sold   Received Bought Paid     NLNO REC",
    "------ NO NO ------ --------------- ------ -------- ------ -------- ---- ---"};

std::string reference_line(const std::string& ref, const std::string& cb, const std::string& st,
                           const std::string& date, const std::string& details,
                           const std::string& sold, const std::string& received,
                           const std::string& bought, const std::string& paid,
                           const std::string& nl, const std::string& rec) {
  return at({{0, ref}, {7, cb}, {10, st}, {13, date}, {20, details}, {36, sold}, {43, received},
             {52, bought}, {59, paid}, {69, nl}, {74, rec}});
}

Lines reference_lines() {
  return {
      reference_line("R001  ", " 1", " 0", "050124", "Opening balance", "     0", "  500.00",
                     "     0", "    0.00", "99", " 1"),
      reference_line("R002  ", " 1", " 5", "100124", "Buy shares     ", "     0", "    0.00",
                     "   100", "  120.50", "30", " 0"),
      reference_line("R003  ", " 1", " 0", "120124", "Dividend       ", "     0", "   30.25",
                     "     0", "    0.00", "12", " 0"),
      reference_line("R004  ", " 2", " 7", "010224", "Sell other     ", "    10", "   45.00",
                     "     0", "    0.00", "31", " 0"),
      reference_line("R005  ", " 2", " 0", "020224", "Charges        ", "     0", "    0.00",
                     "     0", "    2.50", "20", " 2"),
  };
}

Lines names_titles(const std::string& title) {
  return {title, " ============================", "  Names               CB  NLNO",
          " ============================="};
}

}  // namespace

TEST_F(ListingReportTest, ReferenceListsEveryFieldInReferenceOrder) {
  // Written out of reference order: the report follows INV2.
  std::vector<Txn> txns = small_transactions();
  std::swap(txns[0], txns[3]);
  make_books({Option{}}, txns, small_names(), small_stocks());
  Lines expected = kReferenceTitle + kReferenceColumns + reference_lines();
  expected.back() += "\f";
  EXPECT_EQ(run(ledger_reference_body, settings(0, 99, 54, 0, kLedgerPrinter)), expected);
}

// Page length 5: the counter is 5 after the headings, so the first line
// breaks the page; the headings then start the next page and the counter is
// 3, so every third line breaks again.
TEST_F(ListingReportTest, ReferencePageBreaksRepeatTheColumnHeadings) {
  small_books();
  const Lines t = reference_lines();

  vp.push_keys({' ', ' ', ' '});
  const Lines screen = run(ledger_reference_body, settings(0, 99, 5, 0, kLedgerScreen));
  EXPECT_EQ(vp.keys_left(), 0u);
  const Lines on_screen = kReferenceTitle + kReferenceColumns + Lines{t[0], kStop} +
                          kReferenceColumns + Lines{t[1], t[2], t[3], kStop} + kReferenceColumns +
                          Lines{t[4], kStop};
  EXPECT_EQ(screen, on_screen);

  vp.push_keys({' ', ' ', ' '});
  const Lines printer = run(ledger_reference_body, settings(0, 99, 5, 1, kLedgerPrinter));
  EXPECT_EQ(vp.keys_left(), 0u);
  const Lines printed = kReferenceTitle + kReferenceColumns + Lines{t[0] + "\f"} +
                        kReferenceColumns + Lines{t[1], t[2], t[3] + "\f"} + kReferenceColumns +
                        Lines{t[4] + "\f"};
  // The headings go on the next row after the form feed, so a new page
  // starts with an empty row as every page of the ledger's reports does.
  EXPECT_EQ(printer, printed);
}

// Every name record in both lists: first by cashbook number, then by
// nominal number with the cashbook number one column further on.
TEST_F(ListingReportTest, NamesInBothOrders) {
  small_books();
  const Lines expected =
      Lines{""} + names_titles("  Names Under Cashbook Order.") +
      Lines{at({{1, "Dividends Received  "}, {22, " 0"}, {25, "12"}}),
            at({{1, "Bank Charges        "}, {22, " 0"}, {25, "20"}}),
            at({{1, "Bank Current        "}, {22, " 1"}, {25, " 0"}}), ""} +
      names_titles("  Names Under Nominal  Order.") +
      Lines{at({{1, "Bank Current        "}, {23, " 1"}, {26, " 0"}}),
            at({{1, "Dividends Received  "}, {23, " 0"}, {26, "12"}}),
            at({{1, "Bank Charges        "}, {23, " 0"}, {26, "20"}}) + "\f"};
  EXPECT_EQ(run(ledger_names_body, settings(0, 99, 54, 0, kLedgerPrinter)), expected);
}

// On the screen the names report stops after its first list without
// resetting the counter: with page length 9 the counter is 8 after the
// first list, 12 after the second titles, so the second list's first line
// breaks the page (reset to 1 it would not). Then the stop at the end.
TEST_F(ListingReportTest, NamesPauseBetweenListsKeepsTheCounter) {
  small_books();
  vp.push_keys({' ', ' ', ' '});
  const Lines got = run(ledger_names_body, settings(0, 99, 9, 0, kLedgerScreen));
  EXPECT_EQ(vp.keys_left(), 0u);
  const Lines expected =
      Lines{""} + names_titles("  Names Under Cashbook Order.") +
      Lines{at({{1, "Dividends Received  "}, {22, " 0"}, {25, "12"}}),
            at({{1, "Bank Charges        "}, {22, " 0"}, {25, "20"}}),
            at({{1, "Bank Current        "}, {22, " 1"}, {25, " 0"}}), kStop, ""} +
      names_titles("  Names Under Nominal  Order.") +
      Lines{at({{1, "Bank Current        "}, {23, " 1"}, {26, " 0"}}), kStop,
            at({{1, "Dividends Received  "}, {23, " 0"}, {26, "12"}}),
            at({{1, "Bank Charges        "}, {23, " 0"}, {26, "20"}}), kStop};
  EXPECT_EQ(got, expected);
}

TEST_F(ListingReportTest, InvestmentNamesWithPricesAsStored) {
  small_books({{"Northwind Trading Co", 5, 1.2345, 2.5}, {"Alpha", 3, 0.0005, 1234.5678}});
  vp.push_keys({' ', ' '});
  const Lines got = run(ledger_investment_names_body, settings(0, 99, 54, 0, kLedgerScreen));
  EXPECT_EQ(vp.keys_left(), 0u);
  const Lines expected = {
      "",
      "  Names Under Investment No  Order.",
      " ==================================",
      "  Names               STOCK COSTPRICE MARKET PRICE",
      " ==================== =NO== ========= =========",
      at({{1, "Alpha               "}, {22, " 3"}, {25, "   0.0005"}, {35, "1234.5678"}}),
      at({{1, "Northwind Trading Co"}, {22, " 5"}, {25, "   1.2345"}, {35, "   2.5000"}}),
      kStop,
      kStop};
  EXPECT_EQ(got, expected);
}

// Empty tables: the titles and column headings and nothing else.
TEST_F(ListingReportTest, EmptyTables) {
  make_books({Option{}}, {});
  Lines reference = kReferenceTitle + kReferenceColumns;
  reference.back() += "\f";
  EXPECT_EQ(run(ledger_reference_body, settings(0, 99, 54, 0, kLedgerPrinter)), reference);

  Lines names = Lines{""} + names_titles("  Names Under Cashbook Order.") + Lines{""} +
                names_titles("  Names Under Nominal  Order.");
  names.back() += "\f";
  EXPECT_EQ(run(ledger_names_body, settings(0, 99, 54, 0, kLedgerPrinter)), names);

  const Lines stocks = {"", "  Names Under Investment No  Order.",
                        " ==================================",
                        "  Names               STOCK COSTPRICE MARKET PRICE",
                        " ==================== =NO== ========= =========\f"};
  EXPECT_EQ(run(ledger_investment_names_body, settings(0, 99, 54, 0, kLedgerPrinter)), stocks);
  EXPECT_TRUE(errors().empty());
}

// A long report that never breaks a page (destination 2): every one of
// 40,000 transactions is one line, in reference order, with no form feed,
// well past the 32,767 rows a window counts.
TEST_F(ListingReportTest, ReferenceOfFortyThousandLinesWithoutABreak) {
  constexpr int kCount = 40000;
  std::vector<Txn> txns;
  for (int i = 0; i < kCount; ++i) {
    Txn t;
    t.ref = std::to_string(100000 + i).substr(1);  // 00000 to 39999
    t.cashbook = 1;
    t.paid = i % 100;
    txns.push_back(t);
  }
  make_books({Option{}}, txns);
  const std::string bytes = run_body(ledger_reference_body, settings(0, 99, 1, 0, 2),
                                     kLedgerListingWindow);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 0);
  const Lines got = lines_of(bytes);
  ASSERT_EQ(got.size(), 4u + kCount);
  for (int i : {0, 32766, 32767, 32768, kCount - 1}) {
    SCOPED_TRACE(i);
    const std::string& line = got[static_cast<std::size_t>(4 + i)];
    EXPECT_EQ(line.substr(0, 6), std::to_string(100000 + i).substr(1) + " ");
    EXPECT_EQ(line.size(), 76u) << line;
  }
}
