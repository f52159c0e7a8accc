// The leading fields of a transaction line in the cash book and nominal
// analyses.
#include "fxcashbook/reports/fx_report_lines.h"

#include <string>

#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"

// Writes one transaction's leading fields left to right, each placed from the column where the one
// before ended, so a change of one width moves all that follow.
void fx_transaction_fields(FxBooks& books, FxReport& report) {
  R4Output& out = report.out;
  const int row = r4next_row(out);
  r4field(out, row, 1, books.reference);
  std::string date;
  if (const char* stored = f4as_text(books.date)) {
    std::string ccyymmdd(stored);
    if (const char* shown = c4date_picture(ccyymmdd.c_str(), "DD MMM YY")) date = shown;
  }
  // A missing date stays blank but 9 wide, keeping CB_NO at column 18 (8 + 9 + 1).
  r4text_width(out, row, r4col(out) + 1, date, 9);
  r4field(out, row, r4col(out) + 1, books.cb_no);
  r4field(out, row, r4col(out) + 3, books.nl_no);
  r4field(out, row, r4col(out) + 1, books.details);
  r4field(out, row, r4col(out) + 1, books.bank_rec);
}
