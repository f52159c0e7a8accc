// "Outstanding Cheques & Receipts": the transactions of each cashbook in the
// range that are not yet reconciled with the bank (BANK_REC 0 or less), with
// the running balance of what is outstanding, and the grand outstanding
// balance.
#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "invledger/reports/ledger_account_bodies.h"
#include "invledger/reports/ledger_report_lines.h"
#include "invledger/reports/ledger_reports.h"

void ledger_outstanding_body(LedgerBooks& books, LedgerReport& report) {
  R4Output& out = report.out;
  const LedgerSettings& s = report.settings;
  ledger_report_heading(report);

  LedgerCashTotals cashbook, grand;
  LedgerWalk walk;
  ledger_walk_start(books, walk, books.inv3, books.cashbook, report);
  while (ledger_walk_next(walk)) {
    // Every cashbook of the range gets its heading, even one with nothing
    // outstanding.
    if (walk.group_start()) ledger_cashbook_heading(books, report, walk.number, cashbook);
    if (f4as_int(books.bank_rec) > 0) continue;  // reconciled
    ledger_cashbook_transaction_line(books, report, 1, cashbook, grand);
    ledger_page_check(report);
  }

  if (s.reptype == kLedgerScreen) ledger_screen_stop(report);
  const int row = r4row(out) + 3;
  r4text(out, row, 1, "TOTAL Outstanding Cheques & Receipts");
  r4text(out, row, r4col(out) + 1, "From No ");
  r4long(out, row, r4col(out) + 1, s.from_no, 4);
  ++report.lines;
  r4text(out, row, r4col(out) + 1, "To No ");
  r4long(out, row, r4col(out) + 1, s.to_no, 4);
  r4double(out, row, r4col(out) + 1, grand.balance(), 10, 2);
  ledger_report_end(report);
}

void ledger_outstanding_report(LedgerBooks& books) {
  ledger_run_report(books, kLedgerCashbookWindow, ledger_outstanding_body);
}
