// Page breaks and report ends of the ledger's reports: the plain page check
// and end, and the stock reports' variants (a different screen counter, a
// silent printer pause, repeated column headings); Esc at any of their
// stops and pauses, which ends the report.
#include "invledger/reports/ledger_report_frame.h"

namespace {

constexpr const char* kScreenStop = "Press a key to continue";
constexpr const char* kPaperBox = "Press a key to continue..If printing change paper!";

void screen_stop(LedgerReport& report, int counter) {
  ledger_key_at_pause(report, r4screen_stop(report.out, kScreenStop));
  report.lines = counter;
  ++report.breaks;
}

// The pause of a printed page (pause 1): the box or a bare key wait; the
// key pressed, or 0 without a pause.
int printer_pause(LedgerReport& report, bool with_box) {
  if (report.settings.pause != 1) return 0;
  return with_box ? r4pause_box(report.out, kPaperBox) : r4pause_key(report.out);
}

// The printer side of a break: the pause, then the form feed, unless Esc
// at the pause ended the report (its end sends the last form feed).
void printer_break(LedgerReport& report, bool with_box) {
  if (ledger_key_at_pause(report, printer_pause(report, with_box))) return;
  r4form_feed(report.out);
  report.lines = 1;
  ++report.breaks;
}

bool page_full(const LedgerReport& report) { return report.lines > report.settings.page; }

// A break: on the screen the stop, the counter then `screen_counter`; on the
// printer the pause (with its box or a bare key wait) and the form feed.
// False for any other destination, which neither stops nor breaks, and
// once the report has stopped.
bool page_break(LedgerReport& report, int screen_counter, bool with_box) {
  if (r4stopped(report.out)) return false;
  if (report.settings.reptype == kLedgerScreen)
    screen_stop(report, screen_counter);
  else if (report.settings.reptype == kLedgerPrinter)
    printer_break(report, with_box);
  else
    return false;
  return !r4stopped(report.out);
}

// The report end: the closing line of a report an error stopped, then on
// the screen the last stop, on the printer the pause (pause 1, and only
// for a report that ran to its end) and the last form feed.
void report_end(LedgerReport& report, bool with_box) {
  const bool early = r4report_end(report.out);
  const LedgerSettings& s = report.settings;
  if (s.reptype == kLedgerScreen) {
    r4screen_stop(report.out, kScreenStop);
  } else if (s.reptype == kLedgerPrinter) {
    if (!early) printer_pause(report, with_box);
    r4form_feed(report.out);
  } else {
    return;
  }
  report.lines = 1;
  ++report.breaks;
}

}  // namespace

bool ledger_key_at_pause(LedgerReport& report, int key) {
  if (key == kR4Escape) r4quit(report.out);
  return r4stopped(report.out);
}

void ledger_page_check(LedgerReport& report) {
  if (page_full(report)) page_break(report, 1, true);
}

void ledger_report_end(LedgerReport& report) { report_end(report, true); }

void ledger_stock_page_check(LedgerReport& report) {
  if (!page_full(report) || !page_break(report, 0, false)) return;
  if (report.repeat_headings) report.repeat_headings(report);
}

void ledger_stock_report_end(LedgerReport& report) { report_end(report, false); }
