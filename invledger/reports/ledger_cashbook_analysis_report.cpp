// "Cashbook Analysis": every transaction of each cashbook in the range with
// the cashbook's running balance, and the grand balance of the range.
#include "dbkit/report/report.h"
#include "invledger/reports/ledger_account_bodies.h"
#include "invledger/reports/ledger_report_lines.h"
#include "invledger/reports/ledger_reports.h"

void ledger_cashbook_analysis_body(LedgerBooks& books, LedgerReport& report) {
  R4Output& out = report.out;
  const LedgerSettings& s = report.settings;
  ledger_report_heading(report);

  LedgerCashTotals cashbook, grand;
  LedgerWalk walk;
  ledger_walk_start(books, walk, books.inv3, books.cashbook, report);
  while (ledger_walk_next(walk)) {
    // The heading goes out before the line of the record that opens the group. INV3 has to keep a
    // cashbook's records together for each to get one heading.
    if (walk.group_start()) ledger_cashbook_heading(books, report, walk.number, cashbook);
    ledger_cashbook_transaction_line(books, report, 2, cashbook, grand);
    ledger_page_check(report);
  }

  ledger_page_check(report);
  // Read after the page check, which can move the output to a new page. From row 10 the total goes
  // on row 13, leaving two blank rows; the calls below continue from r4col, so their order sets
  // the layout.
  const int row = r4row(out) + 3;
  r4text(out, row, 1, "TOTAL Cashbook Balances");
  r4text(out, row, r4col(out), " From No ");
  r4long(out, row, r4col(out) + 1, s.from_no, 4);
  ++report.lines;
  r4text(out, row, r4col(out) + 1, "To No ");
  r4long(out, row, r4col(out) + 1, s.to_no, 4);
  r4double(out, row, r4col(out) + 1, grand.balance(), 10, 2);
  ledger_report_end(report);
}

void ledger_cashbook_analysis_report(LedgerBooks& books) {
  ledger_run_report(books, kLedgerCashbookWindow, ledger_cashbook_analysis_body);
}
