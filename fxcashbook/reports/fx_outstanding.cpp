// "5 Outstanding Cheques & Receipts": for the cash books in the range, the
// transactions that have not cleared the bank (BANK_REC 0 or less), with
// running balances over those items only.
#include "dbkit/table/d4.h"
#include "fxcashbook/reports/fx_cashbook_lines.h"
#include "fxcashbook/reports/fx_report_bodies.h"
#include "fxcashbook/reports/fx_reports.h"

namespace {

void body(FxBooks& books, FxReport& r) {
  r.totals.clear();
  fx_report_heading(r);
  fx_cashbook_title(r, " Outstanding Cheques & Receipts");
  FxWalk walk;
  fx_walk_range(books, walk, books.fcbind3, books.cb_no, r);
  while (fx_walk_next(walk)) {
    const int cleared = f4as_int(books.bank_rec);
    // A cash book's headings stand even when all its items have cleared.
    if (walk.group_start()) fx_cashbook_group_heading(books, r);
    if (cleared > 0) continue;
    fx_cashbook_detail(books, r);
    if (fx_page_check(r)) return;
  }
  fx_cashbook_grand_totals(r, "----------- ----------- ---------");
  if (r.settings.reptype == kFxScreen)
    r4text(r.out, r4next_row(r.out), 1, "Print report for full analysis(sterling)");
}

}  // namespace

FxReportBody fx_outstanding_body() { return body; }

void fx_outstanding_report(FxBooks& books) { fx_run_report(books, {1, 0, 23, 120}, body); }
