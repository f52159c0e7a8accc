// "Cashbook Balances": one line for each cashbook in the range with its
// name, received and paid totals and balance, then the grand totals.
#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "invledger/reports/ledger_account_bodies.h"
#include "invledger/reports/ledger_report_lines.h"
#include "invledger/reports/ledger_reports.h"

void ledger_cashbook_balances_body(LedgerBooks& books, LedgerReport& report) {
  R4Output& out = report.out;
  const LedgerSettings& s = report.settings;
  ledger_report_heading(report);

  r4text(out, r4row(out), r4col(out), " Cashbook Balances");
  int row = r4next_row(out);
  r4text(out, row, 1, "From No ");
  r4long(out, row, r4col(out), s.from_no, 4);
  ++report.lines;
  r4text(out, row, 21, "To No ");
  r4long(out, row, r4col(out), s.to_no, 4);
  r4text(out, r4next_row(out), 1, "A/c   DETAILS                 --RECD--  --PAID--   BALANCE ");
  ++report.lines;
  r4text(out, r4next_row(out), 1, "---- --------------------     --------- --------- ---------");
  ++report.lines;
  LedgerCashTotals totals, grand;  // the cashbook's and the report's
  ledger_page_check(report);
  ++report.lines;

  // The first record of the range starts the first cashbook whatever its
  // number; later ones start a cashbook when the number changes.
  bool first = true;
  std::int32_t remembered = 0;
  int breaks_at_name = 0;  // page breaks made before the name line was written
  // A cashbook's figures go on its name line; when a page break came after
  // that line, the name line is written again first, so that the figures
  // never stand alone at the top of a page or on a pause line.
  auto figures = [&](std::int32_t cashbook) {
    if (report.breaks != breaks_at_name) ledger_cashbook_name_line_for(books, report, cashbook);
    ledger_three_figures(report, 30, totals.received, totals.paid);
  };
  LedgerWalk walk;
  ledger_walk_start(books, walk, books.inv3, books.cashbook, report);
  while (ledger_walk_next(walk)) {
    if (first) {
      r4move(out, r4next_row(out), 0);
      ledger_cashbook_name_line(books, report);
      breaks_at_name = report.breaks;
      first = false;
    } else if (walk.number != remembered) {
      figures(remembered);
      ++report.lines;
      totals = LedgerCashTotals{};
      ledger_page_check(report);
      ledger_cashbook_name_line(books, report);
      breaks_at_name = report.breaks;
    }
    const double received = f4as_double(books.received);
    const double paid = f4as_double(books.paid);
    totals.received += received;
    totals.paid += paid;
    grand.received += received;
    grand.paid += paid;
    ledger_page_check(report);
    remembered = walk.number;
  }

  // A range without a cashbook has no last cashbook to show figures for.
  if (!first) figures(remembered);
  r4move(out, r4next_row(out), 1);
  r4text(out, r4next_row(out), 30, " --------- --------- ---------");
  ++report.lines;
  row = r4next_row(out);
  r4text(out, row, 1, "Totals");
  ++report.lines;
  ledger_three_figures(report, 30, grand.received, grand.paid);
  ++report.lines;
  r4text(out, r4next_row(out), 30, "========== ========= =========");

  if (s.reptype == kLedgerScreen) ledger_screen_stop(report);
  ledger_report_end(report);
}

void ledger_cashbook_balances_report(LedgerBooks& books) {
  ledger_run_report(books, kLedgerBalancesWindow, ledger_cashbook_balances_body);
}
