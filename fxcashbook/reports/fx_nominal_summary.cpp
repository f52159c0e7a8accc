// "4 Nominal Ledger Summary": one line of currency and sterling totals for
// each nominal account (debit positive), on the account's name line, then
// the grand totals.
#include "fxcashbook/reports/fx_report_lines.h"
#include "fxcashbook/reports/fx_report_bodies.h"
#include "fxcashbook/reports/fx_reports.h"

namespace {

constexpr const char* kRule = " --------- --------- --------- --------- --------- ---------";

void totals_line(FxReport& r, double curr_paid, double curr_recd, double paid, double recd) {
  fx_amount(r, 19, curr_paid, 10);
  fx_amount(r, 29, curr_recd, 10);
  fx_amount(r, 39, curr_paid - curr_recd, 10);
  fx_amount(r, 49, paid, 10);
  fx_amount(r, 59, recd, 10);
  fx_amount(r, 69, paid - recd, 10);
}

// An account's totals on its name line. When a page break came after that
// line (its figures would stand alone at the top of a page, or go back over
// the stop's text on the screen), the name line is written again first.
void group_totals(FxBooks& books, FxReport& r, int breaks_at_name, std::int32_t nl_no) {
  if (r.breaks != breaks_at_name) fx_nominal_name_line_of(books, r, nl_no);
  const FxTotals& t = r.totals;
  totals_line(r, t.group_curr_paid, t.group_curr_recd, t.group_paid, t.group_recd);
}

void body(FxBooks& books, FxReport& r) {
  r.totals.clear();
  fx_report_heading(r);
  R4Output& out = r.out;
  r4text(out, r4row(out), r4col(out), " Cash Book Nominal Ledger Summary");
  for (const char* heading :
       {"NL  DETAILS       CURRENCY   CURRENCY  CURRENCY  RECD      PAID      BALANCE  ",
        "NO  ------------- ---dr----- ----cr---  BALANCE  --------- --------- ---------"}) {
    r4text(out, r4next_row(out), 1, heading);
    ++r.lines;
  }
  FxWalk walk;
  fx_walk_every(books, walk, books.fcbind4, books.nl_no, r);
  bool first = true;
  int breaks_at_name = 0;
  while (fx_walk_next(walk)) {
    if (first) {
      fx_nominal_name_line(books, r);
      breaks_at_name = r.breaks;
    } else if (walk.number != walk.previous) {
      group_totals(books, r, breaks_at_name, walk.previous);
      ++r.lines;
      r.totals.clear_group();
      fx_nominal_name_line(books, r);
      breaks_at_name = r.breaks;
    }
    first = false;
    fx_add_record(books, r);
    if (fx_page_check(r)) return;
  }
  // The last account's totals; with no transactions there is none (its
  // line would go back over the headings).
  if (!first) group_totals(books, r, breaks_at_name, walk.number);
  r4text(out, r4next_row(out), 19, kRule);
  ++r.lines;
  r4text(out, r4next_row(out), 1, "Totals");
  ++r.lines;
  const FxTotals& t = r.totals;
  totals_line(r, t.grand_curr_paid, t.grand_curr_recd, t.grand_paid, t.grand_recd);
  r4text(out, r4next_row(out), 19, kRule);
}

}  // namespace

FxReportBody fx_nominal_summary_body() { return body; }

void fx_nominal_summary_report(FxBooks& books) { fx_run_report(books, {1, 0, 24, 120}, body); }
