// The report window and its writes: opening it on a device, the writes a
// report body makes (each into the report window, whichever window a pause
// or a lookup left current), the pauses, and the printer file check.
#include <algorithm>
#include <cstring>
#include <string>

#include "dbkit/get/get.h"
#include "dbkit/platform/platform.h"
#include "dbkit/platform/printer_file.h"
#include "dbkit/report/report.h"
#include "dbkit/report/report_fatal.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"

namespace {

// Makes the report window current; false when it is not open.
bool select(const R4Output& out) {
  if (out.window < 0) return false;
  w4current(out.window);
  return true;
}

// Makes the report window current for a write; false when it is not open or
// the report has stopped early (its end's own writes aside).
bool select_to_write(R4Output& out) {
  if (r4stopped(out) && !out.ending) return false;
  return select(out);
}

// A pause goes ahead only while the report runs, or for its end.
bool may_wait(R4Output& out) { return !r4stopped(out) || out.ending; }

std::int16_t i16(int v) {
  return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

// The window's own row is set back to 0 once it has come this far.
constexpr int kRowsBeforeRebase = 16384;

// The window row of report row `row`, the report window being current. On
// a move to a later row when the window's row has grown large, the window
// is first told it stands at row 0 of the same column (w4set_position sends
// nothing) and the rows before are added to the report's row base: the
// move then sends exactly the line ends it would have, and the window's
// row stays far from the end of its 16 bits.
int window_row(R4Output& out, int row) {
  const int now = w4cursor_row();
  if (out.handle >= 0 && now >= kRowsBeforeRebase && row > now + out.row_base) {
    w4set_position(0, w4cursor_col());
    out.row_base += now;
  }
  return row - out.row_base;
}

}  // namespace

int r4open(R4Output& out, std::int16_t first_row, std::int16_t first_col,
           std::int16_t last_row, std::int16_t last_col, std::int16_t handle) {
  out.window = w4new(first_row, first_col, last_row, last_col);
  out.row_base = 0;
  out.stop = R4Stop::none;
  out.ending = false;
  out.why.clear();
  out.errors = w4error_count();
  if (out.window < 0) {
    out.handle = -1;
    return -1;
  }
  out.handle = handle;
  w4output_to(handle);
  // The report's printed bytes gather and reach the file in large writes;
  // r4close and every key wait write them out.
  if (handle == kR4Printer) {
    dbkit::platform::Platform& p = dbkit::platform::platform();
    p.take_printer_failure();  // a failure before is not this report's
    p.hold_printer(true);
    r4printing(&out);
  }
  return 0;
}

void r4close(R4Output& out) {
  if (out.window < 0) return;
  if (out.handle == kR4Printer) {
    r4printing(nullptr);
    dbkit::platform::Platform& p = dbkit::platform::platform();
    p.hold_printer(false);
    // Bytes the printer file did not take at the last flush (its disk
    // filled during the report, say) and that no write has reported: the
    // report is not passed off as printed.
    if (p.take_printer_failure()) {
      const dbkit::platform::Platform::DeviceFailure why = p.device_failure();
      const std::string reason = dbkit::platform::printer_file_reason(-why.error);
      w4report(160, why.file, reason.c_str());
    }
  }
  w4hide(out.window);
  w4close_window(out.window);
  out.window = -1;
  out.handle = -1;
  out.row_base = 0;
  out.ending = false;
}

int r4printer_check() {
  int r = dbkit::platform::printer_file_check();
  if (r == 0) return 0;
  const std::string reason = dbkit::platform::printer_file_reason(r);
  w4report(160, dbkit::platform::kPrinterFileName, reason.c_str());
  return -1;
}

int r4text(R4Output& out, int row, int col, std::string_view text) {
  if (!select_to_write(out)) return -1;
  return w4put_field(i16(window_row(out, row)), i16(col), text.data(), static_cast<int>(text.size()));
}

int r4text_width(R4Output& out, int row, int col, std::string_view text, int width) {
  std::string piece(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
  piece.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return r4text(out, row, col, piece);
}

int r4double(R4Output& out, int row, int col, double value, int width, int decimals) {
  if (!select_to_write(out)) return -1;
  return w4put_double(i16(window_row(out, row)), i16(col), value, i16(width), i16(decimals));
}

int r4long(R4Output& out, int row, int col, std::int32_t value, int width) {
  if (!select_to_write(out)) return -1;
  return w4put_long(i16(window_row(out, row)), i16(col), value, i16(width));
}

int r4field(R4Output& out, int row, int col, std::int32_t field) {
  if (!select_to_write(out)) return -1;
  return g4show_field(i16(window_row(out, row)), i16(col), field);
}

int r4move(R4Output& out, int row, int col) {
  if (!select_to_write(out)) return -1;
  return w4move_to(i16(window_row(out, row)), i16(col));
}

int r4form_feed(R4Output& out) {
  if (!select_to_write(out)) return -1;
  out.row_base = 0;
  return w4form_feed();
}

int r4row(const R4Output& out) {
  if (!select(out)) return 0;
  return w4cursor_row() + out.row_base;
}

int r4col(const R4Output& out) {
  if (!select(out)) return 0;
  return w4cursor_col();
}

int r4wait_key() { return g4read_key(); }

int r4pause_key(R4Output& out) { return may_wait(out) ? r4wait_key() : -1; }

int r4pause_box(R4Output& out, const char* text) {
  if (!may_wait(out)) return -1;
  int key = w4message_box(text);
  select(out);
  return key;
}

int r4pause_box(R4Output& out, const char* title, const char* first, const char* second) {
  if (!may_wait(out)) return -1;
  int key = w4message_box(title, first, second);
  select(out);
  return key;
}

int r4screen_stop(R4Output& out, const char* text) {
  if (!may_wait(out)) return -1;
  r4text(out, r4next_row(out), 1, text);
  return r4wait_key();
}
