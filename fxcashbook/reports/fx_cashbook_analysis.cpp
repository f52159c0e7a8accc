// "1 Cash Book Analysed by Cash Book": every transaction of the cash books
// in the range, cash book by cash book, with running balances in currency
// (and, on the printer, in sterling), then the grand totals.
#include "fxcashbook/reports/fx_cashbook_lines.h"
#include "fxcashbook/reports/fx_report_bodies.h"
#include "fxcashbook/reports/fx_reports.h"

namespace {

void body(FxBooks& books, FxReport& r) {
  r.totals.clear();
  fx_report_heading(r);
  fx_cashbook_title(r, " Cash Book Analysed under Cashbook Number");
  FxWalk walk;
  fx_walk_range(books, walk, books.fcbind3, books.cb_no, r);
  while (fx_walk_next(walk)) {
    if (walk.group_start()) fx_cashbook_group_heading(books, r);
    fx_cashbook_detail(books, r);
    if (fx_page_check(r)) return;
  }
  fx_cashbook_grand_totals(r, " ---------- ---------- ----------");
  if (r.settings.reptype == kFxScreen)
    r4text(r.out, r4next_row(r.out), 1, "Print report for full analysis(STERLING)");
}

}  // namespace

FxReportBody fx_cashbook_analysis_body() { return body; }

void fx_cashbook_analysis_report(FxBooks& books) { fx_run_report(books, {1, 0, 23, 120}, body); }
