// Running a ledger report: the option review, the settings read from the
// option record, the report window on its device (with the printer file
// checked first), the body and the report window closed again; and the
// heading every report of the cashbook, nominal and stock kinds starts with.
#include "invledger/reports/ledger_report_frame.h"

#include <cstring>
#include <string>

#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window.h"
#include "invledger/ledger.h"
#include "invledger/screens/ledger_screens.h"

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

void ledger_option_review(LedgerBooks& books) {
  ledger_close_menu_window();
  ledger_option_screen(books);
  ledger_close_backdrop();
}

LedgerSettings ledger_read_settings(LedgerBooks& books) {
  d4current(books.invest1);
  i4current(books.inv1);
  d4seek_number(1);
  LedgerSettings s;
  s.from_no = f4as_int(books.from_no);
  s.to_no = f4as_int(books.to_no);
  s.page = f4as_int(books.page);
  s.pause = f4as_int(books.pause);
  s.reptype = f4as_int(books.reptype);
  s.yourn = text_copy(books.yourn, kNameWidth);
  return s;
}

int ledger_report_open(LedgerReport& report, LedgerWindow window,
                       const LedgerSettings& settings) {
  report.settings = settings;
  const bool printer = settings.reptype == kLedgerPrinter;
  // Refused before anything is written: a report that cannot reach the
  // printer file never starts, so it never seems to have printed.
  if (printer && r4printer_check() < 0) return -1;
  return r4open(report.out, window.first_row, window.first_col, window.last_row,
                window.last_col, printer ? kR4Printer : kR4Screen);
}

void ledger_report_close(LedgerReport& report) { r4close(report.out); }

void ledger_run_report(LedgerBooks& books, LedgerWindow window, LedgerReportBody body) {
  ledger_option_review(books);
  w4clear_rows(-1);
  LedgerReport report;
  LedgerSettings settings = ledger_read_settings(books);
  if (ledger_report_open(report, window, settings) < 0) return;
  body(books, report);
  ledger_report_close(report);
}

void ledger_report_heading(LedgerReport& report) {
  R4Output& out = report.out;
  r4text(out, 1, 1, "KESTROW  INVESTMENT LEDGER v6a");
  r4text(out, 1, r4col(out), std::string("  ") + kLedgerNotice);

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
