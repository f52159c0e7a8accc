// A report that stops before its body has run to its end: at the user's word
// at a stop or pause, or at an error reported while it runs. The stop is
// noticed at the next write, pause or walk step, after which the body
// writes, waits and moves no more; and the report end's closing line that
// says a report stopped by an error is incomplete, on the paper and on the
// screen alike, also on the paper of a report a fatal error ends the
// program in.
#include <string>

#include "dbkit/platform/platform.h"
#include "dbkit/report/report.h"
#include "dbkit/report/report_fatal.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"

bool r4stopped(R4Output& out) {
  if (out.stop != R4Stop::none) return true;
  if (out.window < 0 || out.ending) return false;
  if (w4error_count() == out.errors) return false;
  // The error was reported just before this call: the walk's move, a
  // lookup's seek or a read made for the line being written.
  out.stop = R4Stop::error;
  out.why = r4incomplete_line(w4last_error_line());
  return true;
}

void r4failed(R4Output& out) {
  if (r4stopped(out) || out.ending) return;
  // A failure the library did not report: still not a complete report.
  out.stop = R4Stop::error;
  out.why = r4incomplete_line("a move in the table failed");
}

void r4quit(R4Output& out) {
  if (out.ending || r4stopped(out)) return;
  out.stop = R4Stop::quit;
}

std::string r4incomplete_line(std::string_view error_line) {
  std::string line = "*** Report incomplete";
  if (!error_line.empty()) line += ": ";
  // Runs of blanks (a record number right-aligned in its width) become
  // one, so the line fits on the report's width.
  for (char c : error_line)
    if (c != ' ' || line.back() != ' ') line += c;
  return line + " ***";
}

bool r4report_end(R4Output& out) {
  const bool early = r4stopped(out);
  out.ending = true;
  if (out.stop == R4Stop::error) r4text(out, r4next_row(out), 1, out.why);
  return early;
}

namespace {

R4Output* g_printing = nullptr;

// Run by the program's quit (a fatal error): the report stops at the
// error with its closing line and form feed, as a report stopped by any
// other error ends on the paper, and what was gathered reaches the file.
void finish_printing() {
  R4Output* out = g_printing;
  g_printing = nullptr;
  if (out == nullptr || out->window < 0) return;
  if (!out->ending) {
    r4stopped(*out);  // notices the error just reported
    if (out->stop != R4Stop::error) {
      out->stop = R4Stop::error;
      out->why = r4incomplete_line(w4last_error_line());
    }
    r4report_end(*out);
    r4form_feed(*out);
  }
  dbkit::platform::platform().hold_printer(false);
}

}  // namespace

void r4printing(R4Output* out) {
  g_printing = out;
  w4at_quit(out ? finish_printing : nullptr);
}
