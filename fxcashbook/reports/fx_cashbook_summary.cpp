// "2 Cash Book Summary": one line of currency and sterling totals for each
// cash book, on the cash book's name line, then the grand totals.
#include <algorithm>

#include "dbkit/table/d4.h"
#include "fxcashbook/reports/fx_report_lines.h"
#include "fxcashbook/reports/fx_report_bodies.h"
#include "fxcashbook/reports/fx_reports.h"

namespace {

constexpr const char* kRule = " ========= ========= ========= ======== ========= ==========";

// The totals from column 19 on. A cash book without a name has its
// not-found text reach column 20; the totals then follow it, each moved on
// by as much, since going back over it would start a new page on a device.
void totals_line(FxReport& r, double curr_recd, double curr_paid, double recd, double paid) {
  const int shift = std::max(0, r4col(r.out) - 19);
  fx_amount(r, 19 + shift, curr_recd, 10);
  fx_amount(r, 29 + shift, curr_paid, 10);
  fx_amount(r, 39 + shift, curr_recd - curr_paid, 10);
  fx_amount(r, 49 + shift, recd, 9);
  fx_amount(r, 59 + shift, paid, 9);
  fx_amount(r, 69 + shift, recd - paid, 10);
}

// A cash book's totals on its name line. When a page break came after that
// line (its figures would stand alone at the top of a page or on the stop's
// line), the name is written again on the next row first.
void group_totals(FxBooks& books, FxReport& r, int breaks_at_name, std::int32_t cb_no) {
  if (r.breaks != breaks_at_name) {
    r4text(r.out, r4next_row(r.out), 0, "");
    fx_cashbook_name_of(books, r, cb_no);
  }
  const FxTotals& t = r.totals;
  totals_line(r, t.group_curr_recd, t.group_curr_paid, t.group_recd, t.group_paid);
}

// The output to column 0 of the next row, and the cash book's number and
// name there.
void name_line(FxBooks& books, FxReport& r) {
  r4text(r.out, r4next_row(r.out), 0, "");
  fx_cashbook_name(books, r);
}

void body(FxBooks& books, FxReport& r) {
  r.totals.clear();
  fx_report_heading(r);
  r4text(r.out, r4row(r.out), r4col(r.out), " Cash Book Summary");
  for (const char* heading :
       {"CB DETAILS         CURRENCY CURRENCY  CURRENCY  RECD      PAID      BALANCE   ",
        "-- -------------- ---RECD-- --PAID--- BALANCE   --------- --------- ----------", ""}) {
    r4text(r.out, r4next_row(r.out), 1, heading);
    ++r.lines;
  }
  FxWalk walk;
  fx_walk_every(books, walk, books.fcbind3, books.cb_no, r);
  bool first = true;
  int breaks_at_name = 0;
  while (fx_walk_next(walk)) {
    if (first) {
      name_line(books, r);
      breaks_at_name = r.breaks;
    } else if (walk.number != walk.previous) {
      group_totals(books, r, breaks_at_name, walk.previous);
      r4text(r.out, r4next_row(r.out), 0, "");
      ++r.lines;
      r.totals.clear_group();
      fx_cashbook_name(books, r);
      breaks_at_name = r.breaks;
    }
    first = false;
    fx_add_record(books, r);
    if (fx_page_check(r)) return;
  }
  // The last account's totals; with no transactions there is none (its
  // line would go back over the headings).
  if (!first) group_totals(books, r, breaks_at_name, walk.number);
  r4text(r.out, r4next_row(r.out), 19, kRule);
  r4text(r.out, r4next_row(r.out), 0, "");
  const FxTotals& t = r.totals;
  totals_line(r, t.grand_curr_recd, t.grand_curr_paid, t.grand_recd, t.grand_paid);
  r4text(r.out, r4next_row(r.out), 19, kRule);
}

}  // namespace

FxReportBody fx_cashbook_summary_body() { return body; }

void fx_cashbook_summary_report(FxBooks& books) { fx_run_report(books, {1, 0, 24, 120}, body); }
