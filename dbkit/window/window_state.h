// Internal to the window module: the window system's state (tables,
// stacking ends, current window, buffers, message lines, hooks) and the
// screen-cell helpers the window source files share.
#pragma once

#include <cstdint>
#include <vector>

#include "dbkit/window/h4.h"
#include "dbkit/window/window_record.h"

namespace dbkit::window {

struct MessageLine {
  std::int16_t row = 24, col = 0;
  int length = 0;  // length of the text shown now
};

struct Reservation {
  int count = 0;   // 0: none asked for
  int growth = 0;
  int record_size = 0;  // 0: the owner has not said yet
};

struct State {
  H4Table windows, fields, items;
  std::int16_t current = -1, bottom = -1, top = -1;
  int screen_cols = 80;
  bool monochrome = false;
  Reservation field_res, item_res;
  // Image and under buffers, owned here, indexed by window handle; the
  // window record points into them.
  std::vector<std::vector<std::uint8_t>> images, unders;
  MessageLine menu_line, field_line;
  W4ChainRelease field_release = nullptr, item_release = nullptr;
  W4LeaveKeys leave_defaults;
};

State& state();

// The window's rectangle including any frame, in screen coordinates.
struct Rect {
  int row, col, rows, cols;
};
Rect outer_rect(const W4Window& w);

// Writes `n` characters with attribute `attr` into the rectangle starting at
// (row, col) of it, folding and wrapping as the window write does; row and
// col end just after the text. Cells outside the screen are dropped.
void rect_write(const Rect& r, int& row, int& col, const char* text, int n,
                std::uint8_t attr);

// Copies the screen cells of a rectangle into / out of a buffer, row after
// row; the buffer is resized to fit on a read.
void save_rect(const Rect& r, std::vector<std::uint8_t>& buf);
void restore_rect(const Rect& r, const std::vector<std::uint8_t>& buf);
// Clears a rectangle to blanks of `attr`.
void clear_rect(const Rect& r, std::uint8_t attr);

// Re-makes the existing image / under buffer of a window for its size.
void remake_buffers(std::int16_t handle);
// Drops both buffers of a window.
void drop_buffers(std::int16_t handle);
// Gives the window a buffer of its rectangle's size.
void make_image(std::int16_t handle);
void make_under(std::int16_t handle);

}  // namespace dbkit::window
