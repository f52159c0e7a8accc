// The cashbook reports' page check: the stop on the screen and the pause
// box and form feed on the printer once the page is full, each letting the
// user end the report with Q or Esc.
#include "fxcashbook/reports/fx_report_frame.h"

namespace {

bool is_quit(int key) { return key == 'q' || key == 'Q' || key == kR4Escape; }

}  // namespace

bool fx_key_at_pause(FxReport& report, int key) {
  if (is_quit(key)) r4quit(report.out);
  return r4stopped(report.out);
}

bool fx_page_check(FxReport& report) {
  if (r4stopped(report.out)) return true;
  if (report.lines <= report.settings.page) return false;
  if (report.settings.reptype == kFxScreen) {
    if (fx_key_at_pause(report, r4screen_stop(report.out, "Press Return( Q Quit)"))) return true;
    report.lines = 1;
    ++report.breaks;
  } else if (report.settings.reptype == kFxPrinter) {
    if (report.settings.pause == 1) {
      int key = r4pause_box(report.out, "",
                            "Press a key to continue.... If printing change your paper!",
                            "Continue or Q Quit");
      if (fx_key_at_pause(report, key)) return true;
    }
    r4form_feed(report.out);
    report.lines = 1;
    ++report.breaks;
  }
  return false;
}
