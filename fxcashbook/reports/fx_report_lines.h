// Pieces of report lines several cashbook reports write alike: a
// transaction's leading fields (reference, date, cash book, nominal,
// details, bank mark) and a number at a column.
#pragma once

#include "fxcashbook/reports/fx_report_frame.h"

// On the next row: REFERENCE at column 1, DATE as "DD MMM YY" one column
// after it, CB_NO one after that, NL_NO three after that, DETAILS one after
// that, BANK_REC one after that (columns 1, 8, 18, 23, 27, 43 with the
// table's widths).
void fx_transaction_fields(FxBooks& books, FxReport& report);

// `value` right-aligned in `width` with 2 decimals on the output row.
inline void fx_amount(FxReport& report, int col, double value, int width) {
  r4double(report.out, r4row(report.out), col, value, width, 2);
}
