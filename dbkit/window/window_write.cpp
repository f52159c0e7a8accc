// Writing into the current window: the central counted-text write with its
// folding and wrapping, the output position and its device form (line ends,
// blanks, form feed on a move back), number writes, fills and clearing.
#include <algorithm>
#include <cstring>
#include <string>

#include "dbkit/platform/platform.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "dbkit/window/window_state.h"

using namespace dbkit::window;

namespace {

W4Window* current_record() { return w4record(state().current); }

// Writes to the window's device. A write that fails (the printer file
// cannot be opened or written) is reported once, with the file and the
// reason, and the window's later writes are dropped until its output is
// directed again; false for the failed write and the dropped ones. A handle
// the platform refuses outright is not reported and counts as written.
bool device_bytes(W4Window& w, std::string_view bytes) {
  if (w.output_failed) return false;
  if (bytes.empty()) return true;
  auto& p = dbkit::platform::platform();
  if (p.write_device(w.output_handle, bytes)) return true;
  const dbkit::platform::Platform::DeviceFailure why = p.device_failure();
  if (why.file == nullptr) return true;
  w.output_failed = 1;
  w4report(160, why.file, std::strerror(why.error));
  return false;
}

// Folds a column at or past the width into rows.
void fold(const W4Window& w, int& row, int& col) {
  if (row < 0) row = 0;
  if (col < 0) col = 0;
  if (w.cols > 0 && col >= w.cols) {
    row += col / w.cols;
    col %= w.cols;
  }
}

// Moves a device window's output position to (row, col), writing what gets
// the printer head there: a form feed to go back, line ends down, blanks
// across.
// The position is stored as it is reached, so a failed write leaves the
// window where its output stopped. False when a device write failed.
bool device_move(W4Window& w, int row, int col) {
  bool ok = true;
  int cur_row = w.row, cur_col = w.col;
  if (row < cur_row || (row == cur_row && col < cur_col)) {
    ok = device_bytes(w, "\f");
    cur_row = 0;
    cur_col = 0;
  }
  while (ok && cur_row < row) {
    ok = device_bytes(w, "\r\n");
    ++cur_row;
    cur_col = 0;
  }
  static const std::string kBlanks(80, ' ');
  while (ok && cur_col < col) {
    int piece = std::min(col - cur_col, 80);
    ok = device_bytes(w, std::string_view(kBlanks.data(), static_cast<std::size_t>(piece)));
    cur_col += piece;
  }
  w.row = static_cast<std::int16_t>(cur_row);
  w.col = static_cast<std::int16_t>(cur_col);
  return ok;
}

// 0, or -1 when a device write failed.
int move_position(W4Window& w, int row, int col) {
  fold(w, row, col);
  if (w.output_handle >= 0) return device_move(w, row, col) ? 0 : -1;
  if (w.rows > 0) row %= w.rows;
  w.row = static_cast<std::int16_t>(row);
  w.col = static_cast<std::int16_t>(col);
  return 0;
}

// 0, or -1 when a device write failed (the rest of the text is not written).
int put(W4Window& w, int row, int col, const char* text, int n) {
  if (text == nullptr || n < 0) n = 0;
  fold(w, row, col);
  if (n == 0) return move_position(w, row, col);
  if (w.cols <= 0) return 0;
  if (w.output_handle >= 0) {
    int done = 0;
    while (done < n) {
      int piece = std::min(n - done, w.cols - col);
      if (!device_move(w, row, col) ||
          !device_bytes(w, std::string_view(text + done, static_cast<std::size_t>(piece))))
        return -1;
      done += piece;
      col += piece;
      if (col >= w.cols) {
        col = 0;
        ++row;
      }
    }
    w.row = static_cast<std::int16_t>(row);
    w.col = static_cast<std::int16_t>(col);
    return 0;
  }
  if (w.rows <= 0) return 0;
  Rect r{w.first_row, w.first_col, w.rows, w.cols};
  rect_write(r, row, col, text, n, static_cast<std::uint8_t>(w.colour));
  w.row = static_cast<std::int16_t>(row);
  w.col = static_cast<std::int16_t>(col);
  return 0;
}

int put_current(int row, int col, const char* text, int n) {
  W4Window* w = current_record();
  if (!w) return -1;
  return put(*w, row, col, text, n);
}

}  // namespace

int w4put_field(std::int16_t row, std::int16_t col, const char* text, int len) {
  return put_current(row, col, text, len);
}

int w4put_text(std::int16_t row, std::int16_t col, const char* text) {
  return put_current(row, col, text, text ? static_cast<int>(std::strlen(text)) : 0);
}

int w4put_coloured(std::int16_t row, std::int16_t col, const char* text,
                   int len, std::int32_t colour) {
  W4Window* w = current_record();
  if (!w) return -1;
  std::int32_t saved = w->colour;
  w->colour = colour;
  const int rc = put(*w, row, col, text, len);
  w->colour = saved;
  return rc;
}

int w4put_centred(std::int16_t row, const char* text) {
  W4Window* w = current_record();
  if (!w) return -1;
  int len = text ? static_cast<int>(std::strlen(text)) : 0;
  return put(*w, row, (w->cols - len) / 2, text, len);
}

int w4put_next(const char* text) {
  W4Window* w = current_record();
  if (!w) return -1;
  return put(*w, w->row, w->col, text, text ? static_cast<int>(std::strlen(text)) : 0);
}

namespace {

int put_integer(std::int16_t row, std::int16_t col, std::int32_t value,
                std::int16_t width) {
  if (width <= 0) return put_current(row, col, "", 0);
  std::string buf(static_cast<std::size_t>(width), ' ');
  c4long_to_text(value, buf.data(), width);
  return put_current(row, col, buf.data(), width);
}

}  // namespace

int w4put_int(std::int16_t row, std::int16_t col, std::int16_t value,
              std::int16_t width) {
  return put_integer(row, col, value, width);
}

int w4put_long(std::int16_t row, std::int16_t col, std::int32_t value,
               std::int16_t width) {
  return put_integer(row, col, value, width);
}

int w4put_double(std::int16_t row, std::int16_t col, double value,
                 std::int16_t width, std::int16_t decimals) {
  if (width <= 0) return put_current(row, col, "", 0);
  const char* text = c4double_to_text(value, width, decimals);
  return put_current(row, col, text, static_cast<int>(std::strlen(text)));
}

int w4fill_chars(std::int16_t row, std::int16_t col, char ch, std::int16_t count) {
  if (count < 0) return 0;
  std::string run(static_cast<std::size_t>(count), ch);
  return put_current(row, col, run.data(), count);
}

int w4set_position(std::int16_t row, std::int16_t col) {
  W4Window* w = current_record();
  if (!w) return -1;
  w->row = row;
  w->col = col;
  return 0;
}

int w4move_to(std::int16_t row, std::int16_t col) {
  W4Window* w = current_record();
  if (!w) return -1;
  return move_position(*w, row, col);
}

std::int16_t w4cursor_row() {
  W4Window* w = current_record();
  return w ? w->row : 0;
}

std::int16_t w4cursor_col() {
  W4Window* w = current_record();
  return w ? w->col : 0;
}

std::int16_t w4output_to(std::int16_t handle) {
  W4Window* w = current_record();
  if (!w) return -1;
  std::int16_t previous = w->output_handle;
  if (handle >= -1) {
    w->output_handle = handle;
    w->output_failed = 0;
  }
  return previous;
}

int w4form_feed() {
  W4Window* w = current_record();
  if (!w) return -1;
  // A screen window has no device: only the position goes back.
  const bool ok = w->output_handle < 0 || device_bytes(*w, "\f");
  w->row = 0;
  w->col = 0;
  return ok ? 0 : -1;
}

int w4clear_rows(std::int16_t row) {
  if (row == -1) {
    if (w4reserve(10, 0, 0) < 0) return -1;
    auto& p = dbkit::platform::platform();
    p.scroll_rect(0, 0, dbkit::platform::kScreenRows - 1, state().screen_cols - 1, 0, 7);
    p.home_console();
    return 0;
  }
  if (row < 0) return 0;
  W4Window* w = current_record();
  if (!w) return 0;
  if (row < w->rows) {
    Rect r{w->first_row + row, w->first_col, w->rows - row, w->cols};
    clear_rect(r, static_cast<std::uint8_t>(w->colour));
  }
  w->row = row;
  w->col = 0;
  return 0;
}

int w4scroll_lines(std::int16_t n) {
  W4Window* w = current_record();
  if (!w || n == 0) return 0;
  if (w->rows <= 0 || w->cols <= 0) return 0;
  int lines = n;
  if (lines >= w->rows || -lines >= w->rows) lines = 0;
  int top = std::max<int>(w->first_row, 0);
  int left = std::max<int>(w->first_col, 0);
  int bottom = std::min(w->first_row + w->rows - 1, dbkit::platform::kScreenRows - 1);
  int right = std::min(w->first_col + w->cols - 1, state().screen_cols - 1);
  if (top > bottom || left > right) return 0;
  dbkit::platform::platform().scroll_rect(top, left, bottom, right, lines,
                                          static_cast<std::uint8_t>(w->colour));
  return 0;
}
