// "Nominal  Ledger Summary": one line for every nominal account in the
// table (no range) with its debit, credit and balance, then the grand
// totals.
#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "invledger/reports/ledger_account_bodies.h"
#include "invledger/reports/ledger_report_lines.h"
#include "invledger/reports/ledger_reports.h"

void ledger_nominal_summary_body(LedgerBooks& books, LedgerReport& report) {
  R4Output& out = report.out;
  ledger_report_heading(report);

  r4text(out, r4row(out), r4col(out), "  Nominal Ledger Summary");
  r4text(out, r4next_row(out), 1, "NO   DETAILS                  ---dr---  ---cr---   BALANCE ");
  ++report.lines;
  r4text(out, r4next_row(out), 1, "---- --------------------     --------- --------- ---------");
  ++report.lines;
  r4move(out, r4next_row(out), 1);
  ++report.lines;

  double debit = 0, credit = 0, grand_debit = 0, grand_credit = 0;
  bool first = true;
  std::int32_t remembered = 0;
  int breaks_at_name = 0;  // page breaks made before the name was written
  // An account's figures go on its name row; when a page break came after
  // that row, the name is written again on the next row first, so that the
  // figures never stand alone at the top of a page or on a pause line.
  auto figures = [&](std::int32_t nl_no) {
    if (report.breaks != breaks_at_name) {
      r4move(out, r4next_row(out), 2);
      ledger_nominal_name_for(books, report, nl_no);
    }
    ledger_three_figures(report, 30, debit, credit);
  };
  LedgerWalk walk;
  ledger_walk_every(books, walk, books.inv4, report);
  while (ledger_walk_next(walk)) {
    const std::int32_t nl_no = f4as_int(books.nl_no);
    if (first) {
      r4move(out, r4next_row(out), 2);
      ledger_nominal_name(books, report);
      breaks_at_name = report.breaks;
      first = false;
    } else if (nl_no != remembered) {
      figures(remembered);
      r4move(out, r4next_row(out), 2);
      ++report.lines;
      debit = credit = 0;
      ledger_nominal_name(books, report);
      breaks_at_name = report.breaks;
    }
    const double paid = f4as_double(books.paid);
    const double received = f4as_double(books.received);
    debit += paid;
    credit += received;
    grand_debit += paid;
    grand_credit += received;
    ledger_page_check(report);
    remembered = nl_no;
  }

  // An empty table has no last account to show figures for.
  if (!first) figures(remembered);
  r4text(out, r4next_row(out), 30, " --------- --------- ---------");
  ++report.lines;
  r4text(out, r4next_row(out), 1, "Totals");
  ++report.lines;
  ledger_three_figures(report, 30, grand_debit, grand_credit);
  ++report.lines;
  r4text(out, r4next_row(out), 30, " ========= ========= =========");
  ledger_report_end(report);
}

void ledger_nominal_summary_report(LedgerBooks& books) {
  ledger_run_report(books, kLedgerNominalSummaryWindow, ledger_nominal_summary_body);
}
