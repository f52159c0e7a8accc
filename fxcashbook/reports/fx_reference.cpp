// "6 Transactions by Reference": the transactions of a range of accounting
// periods in reference order with all their amounts, its own page break
// repeating the column headings, and DETAILS as wide as the destination
// allows.
#include <string>

#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"
#include "fxcashbook/reports/fx_report_bodies.h"
#include "fxcashbook/reports/fx_reports.h"
#include "fxcashbook/reports/fx_report_frame.h"

namespace {

void column_headings(FxReport& r) {
  for (const char* heading :
       {"Ref    CB DATE     Per Currency   Currency   Recd     Paid     Nom Rec Detail",
        "------ -- -------- --  --recd---- --paid---- -------- -------- --- --  -------"}) {
    r4text(r.out, r4next_row(r.out), 0, heading);
    ++r.lines;
  }
}

// The report's own page break: the headings again after it and the counter
// at 3. True when the user chose Q or Esc, or the report has stopped.
bool page_check(FxReport& r) {
  if (r4stopped(r.out)) return true;
  if (r.lines <= r.settings.page) return false;
  if (r.settings.reptype == kFxScreen) {
    if (fx_key_at_pause(r, r4screen_stop(r.out, "Press return q to Quit"))) return true;
  } else if (r.settings.reptype == kFxPrinter) {
    if (r.settings.pause == 1) {
      int key = r4pause_box(r.out, "", "Press a key to continue.... If printing change your paper!",
                            "Continue or Q Quit");
      if (fx_key_at_pause(r, key)) return true;
    }
    r4form_feed(r.out);
  } else {
    return false;
  }
  column_headings(r);
  r.lines = 3;
  return false;
}

void detail(FxBooks& books, FxReport& r) {
  R4Output& out = r.out;
  const int row = r4next_row(out);
  r4field(out, row, 0, books.reference);
  r4field(out, row, r4col(out) + 1, books.cb_no);
  std::string date;
  if (const char* stored = f4as_text(books.date)) {
    std::string ccyymmdd(stored);
    if (const char* shown = c4date_picture(ccyymmdd.c_str(), "DD/MM/YY")) date = shown;
  }
  r4text_width(out, row, r4col(out) + 1, date, 8);
  for (std::int32_t field : {books.period, books.recdcurr, books.paidcurr, books.recd, books.paid,
                             books.nl_no, books.bank_rec})
    r4field(out, row, r4col(out) + 1, field);
  const int width = r.settings.reptype == kFxScreen ? 8 : r.settings.reptype == kFxPrinter ? 15 : 0;
  if (width > 0) {
    const char* details = f4as_text(books.details);
    r4text_width(out, row, r4col(out) + 1, details ? details : "", width);
  }
  ++r.lines;
}

void body(FxBooks& books, FxReport& r) {
  fx_report_heading(r);
  R4Output& out = r.out;
  r4text(out, r4next_row(out), 0, " Cashbook Summary Under Reference code.");
  ++r.lines;
  r4text(out, r4next_row(out), 0, "===========================================================");
  ++r.lines;
  const int row = r4next_row(out);
  r4text(out, row, 1, "From Period ");
  r4long(out, row, r4col(out), r.settings.from_per, 2);
  r4text(out, row, 21, "To Period ");
  r4long(out, row, r4col(out), r.settings.to_per, 2);
  column_headings(r);

  FxWalk walk;
  fx_walk_every(books, walk, books.fcbind2, books.period, r);
  while (fx_walk_next(walk)) {
    if (walk.number < r.settings.from_per || walk.number > r.settings.to_per) continue;
    detail(books, r);
    if (page_check(r)) return;
  }
}

}  // namespace

FxReportBody fx_reference_body() { return body; }

void fx_reference_report(FxBooks& books) { fx_run_report(books, {0, 0, 23, 120}, body); }
