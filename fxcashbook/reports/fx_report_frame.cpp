// Running a cashbook report: the option review, the settings read from the
// option record, the report window on its device (with the printer file
// checked first), the body, the report end and the report window closed
// again; the heading every report starts with; the running totals.
#include "fxcashbook/reports/fx_report_frame.h"

#include "dbkit/platform/platform.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window.h"
#include "fxcashbook/fx_shell.h"
#include "fxcashbook/screens/fx_screens.h"

constexpr int kNameWidth = 15;  // YOURN

void fx_option_review(FxBooks& books) {
  fx_close_menu_window();
  fx_option_review_screen(books);
  fx_close_backdrop();
}

FxSettings fx_read_settings(FxBooks& books) {
  d4open_table("FCB1");
  i4open_file("FCBIND1");
  i4current(i4lookup("FCBIND1"));
  d4seek_number(1);
  FxSettings s;
  s.from_acc = f4as_int(books.from_acc);
  s.to_acc = f4as_int(books.to_acc);
  s.from_per = f4as_int(books.from_per);
  s.to_per = f4as_int(books.to_per);
  s.page = f4as_int(books.page);
  s.pause = f4as_int(books.pause);
  s.reptype = f4as_int(books.reptype);
  s.yourn = r4field_text(books.yourn, kNameWidth);
  return s;
}

int fx_report_open(FxReport& report, FxWindow window, const FxSettings& settings) {
  report.settings = settings;
  if (r4report_open(report.out, window, settings.reptype) < 0) return -1;
  if (settings.reptype == kFxPrinter) {
    // The notice goes to the screen: the window writes into the display
    // while its output is not directed, then to the printer again, its
    // position where the notice left it.
    w4output_to(-1);
    w4put_text(10, 10, "Output to printer. Please wait...");
    w4output_to(kR4Printer);
    // Shown now: printing changes nothing on the screen, so the terminal
    // would show it (and the cleared screen) only once the report is done.
    dbkit::platform::platform().present();
  }
  return 0;
}

void fx_report_end(FxReport& report) {
  r4report_end(report.out);
  if (report.settings.reptype == kFxScreen) {
    r4screen_stop(report.out, "Press return");
  } else if (report.settings.reptype == kFxPrinter) {
    r4form_feed(report.out);
  }
  r4close(report.out);
}

void fx_run_report(FxBooks& books, FxWindow window, FxReportBody body) {
  fx_option_review(books);
  w4clear_rows(-1);
  FxReport report;
  FxSettings settings = fx_read_settings(books);
  if (fx_report_open(report, window, settings) < 0) return;
  body(books, report);
  fx_report_end(report);
}

void fx_report_heading(FxReport& report) {
  r4heading(report.out, report.settings.yourn, kNameWidth);
  report.lines = 4;
}

void fx_add_record(FxBooks& books, FxReport& report) {
  FxTotals& t = report.totals;
  const double curr_recd = f4as_double(books.recdcurr);
  const double recd = f4as_double(books.recd);
  const double curr_paid = f4as_double(books.paidcurr);
  const double paid = f4as_double(books.paid);
  t.group_curr_recd += curr_recd;
  t.grand_curr_recd += curr_recd;
  t.group_recd += recd;
  t.grand_recd += recd;
  t.group_curr_paid += curr_paid;
  t.grand_curr_paid += curr_paid;
  t.group_paid += paid;
  t.grand_paid += paid;
}
