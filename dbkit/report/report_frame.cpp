// The steps both programs' report frames take alike: the report window
// opened on the destination of the settings (the printer file checked
// first), the copied texts of the settings, and the heading's date, time
// and name lines.
#include <string>

#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"
#include "dbkit/table/expr/expr.h"

int r4report_open(R4Output& out, R4Window window, std::int32_t reptype) {
  const bool printer = reptype == kR4ToPrinter;
  // Refused before anything is written: a report that cannot reach the
  // printer file never starts, so it never seems to have printed.
  if (printer && r4printer_check() < 0) return -1;
  return r4open(out, window.first_row, window.first_col, window.last_row, window.last_col,
                printer ? kR4Printer : kR4Screen);
}

std::string r4field_text(std::int32_t field, int width) {
  const char* t = f4as_text(field);
  std::string s = t ? std::string(t) : std::string();
  s.resize(static_cast<std::size_t>(width < 0 ? 0 : width), ' ');
  return s;
}

void r4heading(R4Output& out, std::string_view yourn, int name_width) {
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

  r4text_width(out, r4next_row(out), 1, yourn, name_width);
}
