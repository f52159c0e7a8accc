// Heading, detail and grand-total lines of the cash book analysis and the
// outstanding items report.
#include "fxcashbook/reports/fx_cashbook_lines.h"

#include "dbkit/table/d4.h"
#include "fxcashbook/reports/fx_report_lines.h"

namespace {

// Written from column 85, its dashes end at columns 94, 106 and 119, where the sterling amounts
// placed at 85, 97 and 110 with width 10 end too.
constexpr const char* kSterlingRule = " ---------  ---------- ------------";

bool printer(const FxReport& report) { return report.settings.reptype == kFxPrinter; }

// Counts the row towards the page length fx_page_check tests; text added later to the same row is
// not counted again.
void line(FxReport& report, const char* text) {
  r4text(report.out, r4next_row(report.out), 1, text);
  ++report.lines;
}

// A rule at column 45, and on the printer the sterling rule at column 85.
void rules(FxReport& report, const char* rule) {
  // The row is taken once: after the first write r4next_row would give a further row, and the
  // sterling rule would drop below the currency rule.
  const int row = r4next_row(report.out);
  r4text(report.out, row, 45, rule);
  if (printer(report)) r4text(report.out, row, 85, kSterlingRule);
}

}  // namespace

void fx_cashbook_title(FxReport& report, const char* title) {
  R4Output& out = report.out;
  r4text(out, r4row(out), r4col(out), title);
  const int row = r4next_row(out);
  r4text(out, row, 1, "From Cash Book ");
  r4long(out, row, r4col(out), report.settings.from_acc, 3);
  ++report.lines;
  r4text(out, row, 21, "To Cash Book ");
  r4long(out, row, r4col(out), report.settings.to_acc, 3);
  ++report.lines;
}

void fx_cashbook_group_heading(FxBooks& books, FxReport& report) {
  R4Output& out = report.out;
  line(report, "===================================");
  line(report, "Cashbook No ");
  // The lookup seeks in FCB3 but leaves FCB2 current, so the detail line that follows still reads
  // the transaction.
  fx_cashbook_name(books, report);
  line(report, "-----------------------------------");
  line(report, "CASHREF DATE    CBNO NLNO DETAILS         PD CURR RECD  CURR PAID  CURR BAL  ");
  if (printer(report)) r4text(out, r4row(out), 85, "  REC'D        PAID      BALANCE");
  line(report, "------ -------- ---- ---  --------------- -- ---------- ---------- ----------");
  if (printer(report)) r4text(out, r4row(out), 85, kSterlingRule);
  // The grand totals run on; only the running balances restart for the new cash book.
  report.totals.clear_group();
}

void fx_cashbook_detail(FxBooks& books, FxReport& report) {
  fx_transaction_fields(books, report);
  ++report.lines;
  // Added before the amounts are written, so the balance includes this record: 100 received, then
  // 30 paid, shows 100 and then 70. Records a caller skips reach neither the group nor the grand
  // totals.
  fx_add_record(books, report);
  const FxTotals& t = report.totals;
  fx_amount(report, 45, f4as_double(books.recdcurr), 11);
  fx_amount(report, 56, f4as_double(books.paidcurr), 11);
  fx_amount(report, 67, t.group_curr_recd - t.group_curr_paid, 11);
  if (printer(report)) {
    fx_amount(report, 85, f4as_double(books.recd), 10);
    fx_amount(report, 97, f4as_double(books.paid), 10);
    fx_amount(report, 110, t.group_recd - t.group_paid, 10);
  }
}

void fx_cashbook_grand_totals(FxReport& report, const char* rule) {
  const FxTotals& t = report.totals;
  rules(report, rule);
  r4text(report.out, r4next_row(report.out), 1, "Grand Totals");
  // Starts one column later than the detail amount but is one narrower, so both end at column 55.
  fx_amount(report, 46, t.grand_curr_recd, 10);
  fx_amount(report, 57, t.grand_curr_paid, 10);
  fx_amount(report, 68, t.grand_curr_recd - t.grand_curr_paid, 10);
  if (printer(report)) {
    fx_amount(report, 85, t.grand_recd, 10);
    fx_amount(report, 97, t.grand_paid, 10);
    fx_amount(report, 110, t.grand_recd - t.grand_paid, 10);
  }
  rules(report, rule);
}
