// Running a cashbook report: the option review, the settings read from the
// option record, the report window on its device (with the printer file
// checked first), the body, the report end and the report window closed
// again; the heading every report starts with; the running totals.
#include "fxcashbook/reports/fx_report_frame.h"

#include <string>

#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window.h"
#include "fxcashbook/fx_shell.h"
#include "fxcashbook/screens/fx_screens.h"

namespace {

constexpr int kNameWidth = 15;

// The text of a field for as long as the caller needs it: the field text
// buffer is overwritten by the next field read.
std::string text_copy(std::int32_t field, int width) {
  const char* t = f4as_text(field);
  std::string s = t ? std::string(t) : std::string();
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

}  // namespace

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
  s.yourn = text_copy(books.yourn, kNameWidth);
  return s;
}

int fx_report_open(FxReport& report, FxWindow window, const FxSettings& settings) {
  report.settings = settings;
  const bool printer = settings.reptype == kFxPrinter;
  // Refused before anything is written: a report that cannot reach the
  // printer file never starts, so it never seems to have printed.
  if (printer && r4printer_check() < 0) return -1;
  if (!printer)
    return r4open(report.out, window.first_row, window.first_col, window.last_row,
                  window.last_col, kR4Screen);
  // The notice is written while the window still writes to the screen.
  report.out.window = w4new(window.first_row, window.first_col, window.last_row, window.last_col);
  if (report.out.window < 0) return -1;
  w4put_text(10, 10, "Output to printer. Please wait...");
  w4output_to(kR4Printer);
  report.out.handle = kR4Printer;
  return 0;
}

void fx_report_end(FxReport& report) {
  if (report.settings.reptype == kFxScreen) {
    r4text(report.out, r4next_row(report.out), 1, "Press return");
    r4wait_key();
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
  R4Output& out = report.out;
  const int row = r4next_row(out);
  r4text(out, row, 1, "Date & Time ");
  std::string date;
  if (const char* today = e4evaluate("date()")) {
    std::string ccyymmdd(today, 8);
    if (const char* shown = c4date_picture(ccyymmdd.c_str(), "DD/MM/YY")) date = shown;
  }
  r4text_width(out, row, r4col(out), date, 10);
  std::string time;
  if (const char* now = e4evaluate("time()")) time.assign(now, 8);
  r4text_width(out, row, 25, time, 8);

  r4text_width(out, r4next_row(out), 1, report.settings.yourn, kNameWidth);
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
