// "Investment Names": every stock name record in stock-number order with
// the user's two prices as stored.
#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "invledger/reports/ledger_account_bodies.h"
#include "invledger/reports/ledger_report_lines.h"
#include "invledger/reports/ledger_reports.h"

void ledger_investment_names_body(LedgerBooks& books, LedgerReport& report) {
  R4Output& out = report.out;
  // The walk is given no table or index, so both must be selected first; INV8 sets the order. The
  // number range in the settings is not consulted here, so it does not shorten the list.
  d4current(books.invest4);
  i4current(books.inv8);
  for (const char* line : {" Names Under Investment No  Order.", "==================================",
                           " Names               STOCK COSTPRICE MARKET PRICE",
                           "==================== =NO== ========= ========="}) {
    r4text(out, r4next_row(out), 1, line);
    ++report.lines;
  }

  R4Walk walk;
  for (r4walk_start(walk, 0, &out); r4walk_more(walk); r4walk_step(walk)) {
    const int row = r4next_row(out);
    // r4col gives the next free column, so adding 1 leaves a blank between fields: a name filling
    // columns 1 to 20 puts the stock number at 22, under =NO==.
    r4field(out, row, 1, books.stname);
    r4field(out, row, r4col(out) + 1, books.stock_stockno);
    r4field(out, row, r4col(out) + 1, books.pricea);
    r4field(out, row, r4col(out) + 1, books.priceb);
    // Counted before the page check so that the check takes in the line just written.
    ++report.lines;
    ledger_page_check(report);
  }

  if (report.settings.reptype == kLedgerScreen) ledger_screen_stop(report);
  ledger_report_end(report);
}

void ledger_investment_names_report(LedgerBooks& books) {
  ledger_run_report(books, kLedgerListingWindow, ledger_investment_names_body);
}
