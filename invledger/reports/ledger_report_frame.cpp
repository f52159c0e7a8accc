// Running a ledger report: the option review, the settings read from the
// option record, the report window on its device (with the printer file
// checked first), the body and the report window closed again; and the
// heading every report of the cashbook, nominal and stock kinds starts with.
#include "invledger/reports/ledger_report_frame.h"

#include <cstring>
#include <string>

#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window.h"
#include "invledger/ledger.h"
#include "invledger/screens/ledger_screens.h"

constexpr int kNameWidth = 15;  // YOURN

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
  s.yourn = r4field_text(books.yourn, kNameWidth);
  return s;
}

int ledger_report_open(LedgerReport& report, LedgerWindow window,
                       const LedgerSettings& settings) {
  report.settings = settings;
  return r4report_open(report.out, window, settings.reptype);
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

  r4heading(out, report.settings.yourn, kNameWidth);
  report.lines = 4;
}
