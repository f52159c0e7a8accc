// "7 Names": the names table listed three times, in name order, in cash
// book number order and in nominal number order.
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "fxcashbook/reports/fx_report_bodies.h"
#include "fxcashbook/reports/fx_reports.h"
#include "fxcashbook/reports/fx_report_frame.h"

namespace {

void line(FxReport& r, int row, const char* text) {
  r4text(r.out, row, 1, text);
  ++r.lines;
}

// Every record of FCB3 in its selected index, one name line each (ALLNAMES,
// CASHB_NO two columns after it, NOMINAL_NO one after that). True when the
// report has stopped (the user quit, or an error).
bool list(FxBooks& books, FxReport& r) {
  R4Walk walk;
  r4walk_start(walk, 0, &r.out);
  while (r4walk_more(walk)) {
    R4Output& out = r.out;
    const int row = r4next_row(out);
    r4field(out, row, 1, books.allnames);
    r4field(out, row, r4col(out) + 2, books.cashb_no);
    r4field(out, row, r4col(out) + 1, books.nominal_no);
    ++r.lines;
    if (fx_page_check(r)) return true;
    r4walk_step(walk);
  }
  return false;
}

void body(FxBooks& books, FxReport& r) {
  fx_report_heading(r);
  d4current(books.fcb3);
  i4current(books.fcbind5);
  for (const char* heading : {" Names Under Name Order.", "=========================",
                              " Names          CBNO NLNO", "========================="})
    line(r, r4next_row(r.out), heading);
  if (list(books, r)) return;

  d4current(books.fcb3);
  i4current(books.fcbind6);
  r4text(r.out, r4next_row(r.out), 1, "Names under Number Order");
  line(r, r4row(r.out) + 2, " Names          CBNO NLNO");
  line(r, r4next_row(r.out), "------------------------");
  if (list(books, r)) return;

  d4current(books.fcb3);
  i4current(books.fcbind7);
  list(books, r);
}

}  // namespace

FxReportBody fx_names_body() { return body; }

void fx_names_report(FxBooks& books) { fx_run_report(books, {0, 0, 23, 120}, body); }
