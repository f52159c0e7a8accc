// Page breaks and report ends of the ledger's reports: the plain page check
// and end, and the stock reports' variants (a different screen counter, a
// silent printer pause, repeated column headings).
#include "invledger/reports/ledger_report_frame.h"

namespace {

constexpr const char* kScreenStop = "Press a key to continue";
constexpr const char* kPaperBox = "Press a key to continue..If printing change paper!";

void screen_stop(LedgerReport& report, int counter) {
  r4screen_stop(report.out, kScreenStop);
  report.lines = counter;
  ++report.breaks;
}

// The printer side of a break or end: the pause (a box or a bare key wait)
// when pause is 1, then the form feed.
void printer_break(LedgerReport& report, bool with_box) {
  if (report.settings.pause == 1) {
    if (with_box)
      r4pause_box(report.out, kPaperBox);
    else
      r4wait_key();
  }
  r4form_feed(report.out);
  report.lines = 1;
  ++report.breaks;
}

bool page_full(const LedgerReport& report) { return report.lines > report.settings.page; }

// A break: on the screen the stop, the counter then `screen_counter`; on the
// printer the pause (with its box or a bare key wait) and the form feed.
// False for any other destination, which neither stops nor breaks.
bool page_break(LedgerReport& report, int screen_counter, bool with_box) {
  if (report.settings.reptype == kLedgerScreen)
    screen_stop(report, screen_counter);
  else if (report.settings.reptype == kLedgerPrinter)
    printer_break(report, with_box);
  else
    return false;
  return true;
}

}  // namespace

void ledger_page_check(LedgerReport& report) {
  if (page_full(report)) page_break(report, 1, true);
}

void ledger_report_end(LedgerReport& report) { page_break(report, 1, true); }

void ledger_stock_page_check(LedgerReport& report) {
  if (!page_full(report) || !page_break(report, 0, false)) return;
  if (report.repeat_headings) report.repeat_headings(report);
}

void ledger_stock_report_end(LedgerReport& report) { page_break(report, 1, false); }
