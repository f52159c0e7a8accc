// "3 Nominal Ledger Analysis": every transaction of the nominal accounts in
// the range, account by account, with running balances (debit positive) in
// currency and, on the printer, in sterling, then the grand totals.
#include "dbkit/table/d4.h"
#include "fxcashbook/reports/fx_report_lines.h"
#include "fxcashbook/reports/fx_report_bodies.h"
#include "fxcashbook/reports/fx_reports.h"

namespace {

// Serves both sides: from column 46 its dashes end at 54, 64 and 74, from column 81 at 89, 99 and
// 109, the last columns of the amounts above.
constexpr const char* kRule = "--------- --------- ---------";

bool printer(const FxReport& r) { return r.settings.reptype == kFxPrinter; }

void line(FxReport& r, const char* text) {
  r4text(r.out, r4next_row(r.out), 1, text);
  ++r.lines;
}

void group_heading(FxBooks& books, FxReport& r) {
  line(r, "===================================");
  line(r, "Nominal No ");
  fx_nominal_name(books, r);
  line(r, "-----------------------------------");
  line(r, "CASHREF DATE    CBNO NLNO DETAILS         PD Currency   Currency   Currency");
  if (printer(r)) r4text(r.out, r4row(r.out), 81, "PAID      RECD       BALANCE");
  line(r, "------ -------- ---- ---  --------------- -- --dr-----  ---cr----  Balance-");
  if (printer(r)) r4text(r.out, r4row(r.out), 81, "--------- ---------  --------");
  // Has to come before the account's first detail line, which adds its record to these totals;
  // clearing later would drop that record from the balance.
  r.totals.clear_group();
}

void detail(FxBooks& books, FxReport& r) {
  fx_transaction_fields(books, r);
  ++r.lines;
  // The balance below must already include this record.
  fx_add_record(books, r);
  const FxTotals& t = r.totals;
  fx_amount(r, 45, f4as_double(books.paidcurr), 10);
  fx_amount(r, 55, f4as_double(books.recdcurr), 10);
  // Paid less received, the reverse of the cash book reports: 100 paid, then 30 received, shows
  // 100 and then 70.
  fx_amount(r, 65, t.group_curr_paid - t.group_curr_recd, 10);
  if (printer(r)) {
    fx_amount(r, 81, f4as_double(books.paid), 9);
    fx_amount(r, 91, f4as_double(books.recd), 9);
    fx_amount(r, 101, t.group_paid - t.group_recd, 9);
  }
}

void rules(FxReport& r) {
  const int row = r4next_row(r.out);
  r4text(r.out, row, 46, kRule);
  if (printer(r)) r4text(r.out, row, 81, kRule);
}

void body(FxBooks& books, FxReport& r) {
  r.totals.clear();
  fx_report_heading(r);
  R4Output& out = r.out;
  r4text(out, r4row(out), r4col(out), " Cash Book Analysed under Nominal Headings");
  const int row = r4next_row(out);
  r4text(out, row, 1, "From Account ");
  r4long(out, row, r4col(out), r.settings.from_acc, 3);
  ++r.lines;
  r4text(out, row, 21, "To Account ");
  r4long(out, row, r4col(out), r.settings.to_acc, 3);

  FxWalk walk;
  // The index must bring an account's records together, because each group heading restarts the
  // balance.
  fx_walk_range(books, walk, books.fcbind4, books.nl_no, r);
  while (fx_walk_next(walk)) {
    if (walk.group_start()) group_heading(books, r);
    detail(books, r);
    // Tested only after a complete detail line, so a break never splits one. When the user quits
    // or the output has stopped, the report ends here without grand totals.
    if (fx_page_check(r)) return;
  }
  // With no transactions in the range the loop adds nothing, and these are still the totals
  // cleared at the start.
  const FxTotals& t = r.totals;
  rules(r);
  r4text(out, r4next_row(out), 1, "Grand Totals");
  fx_amount(r, 45, t.grand_curr_paid, 10);
  fx_amount(r, 55, t.grand_curr_recd, 10);
  fx_amount(r, 65, t.grand_curr_paid - t.grand_curr_recd, 10);
  if (printer(r)) {
    // Starts one column before the detail amount and is one wider, so both end at column 89.
    fx_amount(r, 80, t.grand_paid, 10);
    fx_amount(r, 90, t.grand_recd, 10);
    fx_amount(r, 100, t.grand_paid - t.grand_recd, 10);
  }
  rules(r);
  if (r.settings.reptype == kFxScreen)
    r4text(out, r4next_row(out), 1, "Print report for full details (sterling)");
}

}  // namespace

FxReportBody fx_nominal_analysis_body() { return body; }

void fx_nominal_analysis_report(FxBooks& books) { fx_run_report(books, {1, 0, 24, 120}, body); }
