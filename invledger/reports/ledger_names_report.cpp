// "Names": every record of the names table twice, first in cashbook-number
// order, then in nominal-number order.
#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "invledger/reports/ledger_account_bodies.h"
#include "invledger/reports/ledger_report_lines.h"
#include "invledger/reports/ledger_reports.h"

namespace {

void titles(LedgerReport& report, int first_row, const char* title) {
  R4Output& out = report.out;
  const char* lines[] = {title, "============================", " Names               CB  NLNO",
                         "============================="};
  int row = first_row;
  for (const char* line : lines) {
    r4text(out, row, 1, line);
    ++report.lines;
    row = r4next_row(out);
  }
}

// Every name record in the order of `index`, the cashbook number `gap`
// columns after the name and the nominal number one column after that.
void list(LedgerBooks& books, LedgerReport& report, std::int16_t index, int gap) {
  R4Output& out = report.out;
  d4current(books.invest3);
  i4current(index);
  R4Walk walk;
  for (r4walk_start(walk, 0, &out); r4walk_more(walk); r4walk_step(walk)) {
    const int row = r4next_row(out);
    r4field(out, row, 1, books.allnames);
    r4field(out, row, r4col(out) + gap, books.names_cashbook);
    r4field(out, row, r4col(out) + 1, books.names_nl_no);
    ++report.lines;
    ledger_page_check(report);
  }
}

}  // namespace

void ledger_names_body(LedgerBooks& books, LedgerReport& report) {
  R4Output& out = report.out;
  d4current(books.invest3);
  i4current(books.inv6);
  titles(report, r4next_row(out), " Names Under Cashbook Order.");
  list(books, report, books.inv6, 1);
  // The pause between the lists leaves the line counter as it is.
  if (report.settings.reptype == kLedgerScreen) ledger_screen_stop(report);
  titles(report, r4row(out) + 2, " Names Under Nominal  Order.");
  list(books, report, books.inv7, 2);
  ledger_report_end(report);
}

void ledger_names_report(LedgerBooks& books) {
  ledger_run_report(books, kLedgerListingWindow, ledger_names_body);
}
