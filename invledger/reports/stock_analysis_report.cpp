// The investment ledger accounts ("Investment Stock Analysis"): for each
// stock in the range, its transactions as a two-sided account, the units
// and value carried forward at average cost, the profit or loss on sales
// and the balancing totals; then the grand totals of purchases and sales.
#include "dbkit/table/d4.h"
#include "invledger/reports/ledger_reports.h"
#include "invledger/reports/ledger_report_frame.h"
#include "invledger/reports/ledger_report_lines.h"
#include "invledger/reports/stock_figures.h"
#include "invledger/reports/stock_reports.h"

namespace {

// Prints one account per stock in a single pass over INVEST2 in INV5 order. A change of stock
// number is what ends an account, so the previous one is closed from its StockFigures sums when
// the next number arrives, and the last one after the loop. Those sums start again for each stock,
// while the grand totals run through the whole pass.
constexpr const char* kColumnRule = "------ -------- ---- --- ---- ------- -------  -------- --------";

void stock_heading(LedgerBooks& books, LedgerReport& r, std::int32_t stockno) {
  R4Output& out = r.out;
  if (r4stopped(out)) return;  // no lookup for a report that has ended
  const int row = r4next_row(out);
  r4text(out, row, 1, "Stock No");
  // The lookup makes INVEST4 current for its seek and INVEST2 current again before it returns, as
  // the walk runs over INVEST2.
  StockName name = stock_lookup(books, stockno);
  if (name.found) {
    r4long(out, row, r4col(out) + 1, stockno, 4);
    r4text(out, row, r4col(out) + 1, name.name);
  } else {
    r4text(out, row, r4col(out) + 1, kStockNotFound);
  }
  ++r.lines;
  ledger_counted_line(r, "--------------------------------------------");
  ledger_counted_line(r, "-REF-- DATE     CBNO  NL STNO STOCKIN STOCKOUT  BOUGHT   SOLD ");
  ledger_counted_line(r, kColumnRule);
}

void transaction_line(LedgerBooks& books, LedgerReport& r, StockFigures& stock) {
  R4Output& out = r.out;
  const int row = r4next_row(out);
  r4field(out, row, 1, books.ref);
  r4field(out, row, r4col(out) + 1, books.date);
  r4field(out, row, r4col(out) + 3, books.cashbook);
  r4field(out, row, r4col(out) + 2, books.nl_no);
  r4field(out, row, r4col(out) + 2, books.stockno);
  stock.add(books);
  r4double(out, row, 32, f4as_double(books.stockin), 6, 0);
  r4double(out, row, 40, f4as_double(books.stockout), 6, 0);
  r4double(out, row, 48, f4as_double(books.paid), 8, 2);
  r4double(out, row, 57, f4as_double(books.received), 8, 2);
  ++r.lines;
}

void close_stock(LedgerReport& r, const StockFigures& stock) {
  R4Output& out = r.out;
  int row = r4next_row(out);
  r4text(out, row, 1, "Average Cost c/fwd");
  ++r.lines;
  r4double(out, row, 40, stock.held(), 6, 0);
  // With 100 units bought for 1000 and 40 sold for 500, 60 are held, 1000 / 100 * 60 = 600 is
  // carried forward and the profit is 500 + 600 - 1000 = 100.
  if (stock.costed()) {
    r4double(out, row, 56, stock.carried_forward(), 9, 2);
    row = r4next_row(out);
    r4text(out, row, 1, "Profit-Loss on Sales");
    ++r.lines;
    r4double(out, row, 47, stock.profit(), 9, 2);
  } else if (stock.sold == 0) {
    // With no average cost and no sales, the purchase amount itself is shown here; with sales but
    // no average cost, neither value is printed.
    r4double(out, row, 56, stock.bought, 9, 2);
  }
  ledger_counted_line(r, kColumnRule);
  row = r4next_row(out);
  r4text(out, row, 1, "Totals");
  // Units in stand in both columns, because units out plus units held make the same number: 40 +
  // 60 = 100.
  r4double(out, row, 32, stock.units_in, 6, 0);
  r4double(out, row, 40, stock.units_in, 6, 0);
  // In the same example 500 sold plus 600 carried forward is 1100, equal to 1000 bought plus 100
  // profit, so one sum serves both columns.
  const double side = stock.sold + stock.carried_forward();
  r4double(out, row, 47, side, 9, 2);
  r4double(out, row, 56, side, 9, 2);
  ledger_counted_line(r, kColumnRule);
}

}  // namespace

void ledger_stock_analysis_body(LedgerBooks& books, LedgerReport& r) {
  ledger_report_heading(r);
  ledger_counted_line(r, "INVESTMENT  LEDGER ACCOUNTS");
  ledger_counted_line(r, "---------------------------");
  ledger_range_line(r, "From Investment No ", "To Investment No ");
  ++r.lines;
  ledger_counted_line(r, "---------------------------------------------------");

  StockFigures stock;
  double grand_bought = 0, grand_sold = 0;
  bool any_stock = false;
  LedgerWalk walk;
  ledger_walk_start(books, walk, books.inv5, books.stockno, r);
  while (ledger_walk_next(walk)) {
    // Skipped ahead of the sums below, so these records stay out of the grand totals too.
    if (walk.number == 0) continue;  // not an investment
    // The first investment opens an account whatever walk.previous holds. After that, a stock's
    // records must be adjacent in the index, or its account would be closed and opened again.
    const bool new_stock = !any_stock || walk.number != walk.previous;
    if (new_stock && any_stock) {
      close_stock(r, stock);
      ledger_stock_page_check(r);
    }
    if (new_stock) {
      any_stock = true;
      if (r.settings.reptype == kLedgerScreen) {
        ledger_screen_stop(r);
        r.lines = 1;
      }
      stock_heading(books, r, walk.number);
      // Cleared only now, after close_stock has printed the old sums and before this record is
      // added.
      stock = StockFigures{};
      ledger_stock_page_check(r);
    }
    grand_bought += f4as_double(books.paid);
    grand_sold += f4as_double(books.received);
    transaction_line(books, r, stock);
    ledger_stock_page_check(r);
  }

  ledger_stock_page_check(r);
  // No later number arrives to close the last stock, so it is done here. For a range without
  // investments the sums are still 0 and the closing lines show zeros.
  close_stock(r, stock);
  r4text(r.out, r4next_row(r.out), 1, "TOTAL STOCK PURCHASES & SALES ");
  ledger_range_line(r, "From Stock No ", "To Stock No ");
  ++r.lines;
  R4Output& out = r.out;
  const int row = r4row(out);
  r4double(out, row, r4col(out) + 1, grand_bought, 9, 2);
  r4double(out, row, r4col(out) + 1, grand_sold, 9, 2);
  ledger_stock_report_end(r);
}

void ledger_stock_analysis_report(LedgerBooks& books) {
  ledger_run_report(books, {1, 0, 23, 120}, ledger_stock_analysis_body);
}
