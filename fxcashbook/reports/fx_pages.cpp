// The cashbook reports' page check: the stop on the screen and the pause
// box and form feed on the printer once the page is full, each letting the
// user end the report with Q.
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
#include "fxcashbook/reports/fx_report_frame.h"

namespace {

bool is_quit(int key) { return key == 'q' || key == 'Q'; }

}  // namespace

bool fx_page_check(FxReport& report) {
  if (report.quit) return true;
  if (report.lines <= report.settings.page) return false;
  if (report.settings.reptype == kFxScreen) {
    r4text(report.out, r4next_row(report.out), 1, "Press Return( Q Quit)");
    if (is_quit(r4wait_key())) return report.quit = true;
    report.lines = 1;
  } else if (report.settings.reptype == kFxPrinter) {
    if (report.settings.pause == 1) {
      int key = w4message("", "Press a key to continue.... If printing change your paper!",
                          "Continue or Q Quit", static_cast<const char*>(nullptr));
      w4current(report.out.window);
      if (is_quit(key)) return report.quit = true;
    }
    r4form_feed(report.out);
    report.lines = 1;
  }
  return false;
}
