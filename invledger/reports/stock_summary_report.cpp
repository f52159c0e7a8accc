// The investment ledger accounts summary ("Investment Stock Summary"): one
// line for each stock in the range with its units, cost, sales, profit and
// value carried forward at average cost, and on the printer its valuation
// at the user's two prices with the unrealised profit; then the totals.
#include "dbkit/table/d4.h"
#include "invledger/reports/ledger_report_frame.h"
#include "invledger/reports/ledger_reports.h"
#include "invledger/reports/stock_figures.h"
#include "invledger/reports/stock_reports.h"

namespace {

constexpr const char* kFiguresRule =
    "---- --------------- ------- ------- ------- ------- ------- ------ ------- ";
constexpr const char* kValuationRule = "------- ------- --------";

bool printer(const LedgerReport& r) { return r.settings.reptype == kLedgerPrinter; }

// The two column-heading lines, written again after each page break while
// they repeat.
void column_headings(LedgerReport& r) {
  R4Output& out = r.out;
  int row = r4next_row(out);
  r4text(out, row, 1, "  NO NAME          STOCKS IN  ( OUT) BALANCE Bought  Sold    Profit Average ");
  if (printer(r)) r4text(out, row, r4col(out) + 1, "Current Sales  UNREALISED");
  ++r.lines;
  row = r4next_row(out);
  r4text(out, row, 1, "---- --------------- ------- ------- ------- ------- ------- ------ -Cost-- ");
  if (printer(r)) r4text(out, row, r4col(out), "-Cost-- -Value   Profit ");
  ++r.lines;
}

void figures_rule(LedgerReport& r) {
  R4Output& out = r.out;
  const int row = r4next_row(out);
  r4text(out, row, 1, kFiguresRule);
  if (printer(r)) r4text(out, row, r4col(out), kValuationRule);
  ++r.lines;
}

struct Totals {
  double bought = 0, sold = 0;  // of every transaction taking part
  double profit = 0, carried_forward = 0, current_cost = 0, sales_value = 0;
};

// The stock in hand: its sums, its name and prices, and where its name line
// went.
struct Stock {
  std::int32_t number = 0;
  StockFigures figures;
  StockName name;
  int breaks_at_name = 0;  // page breaks made before its name line was written
};

void name_line(LedgerBooks& books, LedgerReport& r, Stock& stock) {
  R4Output& out = r.out;
  if (r4stopped(out)) return;  // no lookup for a report that has ended
  const int row = r4next_row(out);
  stock.name = stock_lookup(books, stock.number);
  if (stock.name.found) {
    r4long(out, row, 1, stock.number, 4);
    r4text(out, row, r4col(out) + 1, stock.name.name);
  } else {
    r4text(out, row, 1, kStockNotFound);
  }
  stock.breaks_at_name = r.breaks;
}

// The stock's figures on the row of its name line, and its share of the
// totals. When a page break came after the name line, the name line is
// written again first (and counted), so the figures never go back up a
// page or onto a pause line.
void stock_figures(LedgerBooks& books, LedgerReport& r, Stock& stock, Totals& totals) {
  R4Output& out = r.out;
  if (r.breaks != stock.breaks_at_name) {
    name_line(books, r, stock);
    ++r.lines;
  }
  const StockFigures& f = stock.figures;
  const int row = r4row(out);
  r4double(out, row, 22, f.units_in, 7, 0);
  r4double(out, row, 30, f.units_out, 7, 0);
  r4double(out, row, 38, f.held(), 7, 0);
  r4double(out, row, 46, f.bought, 7, 0);
  r4double(out, row, 54, f.sold, 7, 0);
  if (f.costed()) {
    r4double(out, row, 62, f.profit(), 7, 0);
    r4double(out, row, 69, f.carried_forward(), 7, 0);
  } else if (f.sold == 0) {
    r4double(out, row, 69, f.bought, 7, 0);
  }
  const double pricea = stock.name.pricea, priceb = stock.name.priceb;
  if (printer(r) && pricea != 0 && priceb != 0) {
    r4double(out, row, 77, f.held() * pricea, 7, 0);
    r4double(out, row, 85, f.held() * priceb, 7, 0);
    r4double(out, row, 92, f.held() * priceb - f.held() * pricea, 7, 0);
  }
  if (f.costed()) {
    totals.profit += f.sold + f.carried_forward() - f.bought;
    totals.carried_forward += f.carried_forward();
  }
  if (pricea != 0) totals.current_cost += pricea * f.held();
  if (priceb != 0) totals.sales_value += priceb * f.held();
}

}  // namespace

void ledger_stock_summary_body(LedgerBooks& books, LedgerReport& r) {
  r.repeat_headings = column_headings;
  ledger_report_heading(r);
  ledger_counted_line(r, "INVESTMENT LEDGER ACCOUNTS SUMMARY");
  ledger_counted_line(r, "----------------------------------");
  ledger_range_line(r, "From Investment No ", "To Investment No ");
  ++r.lines;
  ledger_counted_line(r, "---------------------------------------------------");
  column_headings(r);

  Totals totals;
  Stock stock;
  bool any_stock = false;
  LedgerWalk walk;
  ledger_walk_start(books, walk, books.inv5, books.stockno, r);
  while (ledger_walk_next(walk)) {
    if (walk.number == 0) continue;  // not an investment
    if (!any_stock) {
      any_stock = true;
      stock.number = walk.number;
      name_line(books, r, stock);
      ++r.lines;
    } else if (walk.number != walk.previous) {
      stock_figures(books, r, stock, totals);
      stock = Stock{};
      stock.number = walk.number;
      ledger_stock_page_check(r);
      name_line(books, r, stock);
    }
    stock.figures.add(books);
    totals.bought += f4as_double(books.paid);
    totals.sold += f4as_double(books.received);
    ledger_stock_page_check(r);
  }
  // With no stock in the range there is nothing to show for one; the totals
  // (all 0) still follow.
  if (any_stock) stock_figures(books, r, stock, totals);

  figures_rule(r);
  R4Output& out = r.out;
  const int row = r4next_row(out);
  r4text(out, row, 1, "TOTALS ");
  r.repeat_headings = nullptr;
  r4double(out, row, 46, totals.bought, 7, 0);
  r4double(out, row, 54, totals.sold, 7, 0);
  r4double(out, row, 62, totals.profit, 7, 0);
  r4double(out, row, 69, totals.carried_forward, 7, 0);
  if (printer(r)) {
    r4double(out, row, 77, totals.current_cost, 7, 0);
    r4double(out, row, 85, totals.sales_value, 7, 0);
  }
  figures_rule(r);
  ledger_stock_report_end(r);
}

void ledger_stock_summary_report(LedgerBooks& books) {
  ledger_run_report(books, {1, 0, 23, 120}, ledger_stock_summary_body);
}
