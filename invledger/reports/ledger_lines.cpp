// Lines many ledger reports write alike: a counted line of text and the
// line that shows the report's range.
#include "invledger/reports/ledger_report_frame.h"

void ledger_counted_line(LedgerReport& report, const char* text) {
  r4text(report.out, r4next_row(report.out), 1, text);
  ++report.lines;
}

void ledger_range_line(LedgerReport& report, const char* from_text, const char* to_text) {
  R4Output& out = report.out;
  const int row = r4next_row(out);
  r4text(out, row, 1, from_text);
  r4long(out, row, r4col(out) + 1, report.settings.from_no, 4);
  r4text(out, row, r4col(out) + 1, to_text);
  r4long(out, row, r4col(out) + 1, report.settings.to_no, 4);
}
