// Window appearance and stacking: frames, titles, colours, image and under
// buffers, size changes, and showing and hiding windows with the covered
// cells saved and restored.
#include "dbkit/platform/platform.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "dbkit/window/window_state.h"

#include <cstring>

using namespace dbkit::window;

namespace {

W4Window* current_record() { return w4record(state().current); }

// Any negative handle stands for the current window. The result is not checked here, so callers
// pass it through w4record, which also covers the case of no current window (-1).
std::int16_t resolve(std::int16_t window) {
  return window < 0 ? state().current : window;
}

// Saves the screen cells of the top-most window when it is shown and keeps
// an image, before something is drawn over it or it is moved.
void save_top_image() {
  // The pointer is stored again after the save because save_rect may enlarge the buffer and move
  // its storage. Without an image or when hidden, the top window is left alone.
  State& s = state();
  W4Window* t = w4record(s.top);
  if (t && t->shown && t->image) {
    auto& b = s.images[static_cast<std::size_t>(s.top)];
    save_rect(outer_rect(*t), b);
    t->image = b.data();
  }
}

// The eight frame characters are, in order, top edge, bottom edge, left edge, right edge, then the
// corners top-left, top-right, bottom-left and bottom-right. rect_write moves row and col past
// what it wrote and wraps at the edges, so both are set again before each call.
void draw_frame(const W4Window& w) {
  Rect r = outer_rect(w);
  const char* f = w.frame;
  auto attr = static_cast<std::uint8_t>(w.frame_colour);
  for (int c = 1; c <= r.cols - 2; ++c) {
    int row = 0, col = c;
    rect_write(r, row, col, &f[0], 1, attr);
    row = r.rows - 1;
    col = c;
    rect_write(r, row, col, &f[1], 1, attr);
  }
  for (int i = 1; i <= r.rows - 2; ++i) {
    int row = i, col = 0;
    rect_write(r, row, col, &f[2], 1, attr);
    row = i;
    col = r.cols - 1;
    rect_write(r, row, col, &f[3], 1, attr);
  }
  int row = 0, col = 0;
  rect_write(r, row, col, &f[4], 1, attr);
  row = 0;
  col = r.cols - 1;
  rect_write(r, row, col, &f[5], 1, attr);
  row = r.rows - 1;
  col = 0;
  rect_write(r, row, col, &f[6], 1, attr);
  row = r.rows - 1;
  col = r.cols - 1;
  rect_write(r, row, col, &f[7], 1, attr);
}

// The position counts from the outer rectangle, so row 0 of a framed window lies on its top edge.
// A negative column centres the text: 10 characters in 40 columns start at (40 - 10) / 2 = 15. A
// title wider than the rectangle gives a negative start, which rect_write takes as 0 before
// wrapping the rest onto the next row.
void draw_title(const W4Window& w) {
  Rect r = outer_rect(w);
  int len = static_cast<int>(std::strlen(w.title));
  int row = w.title_row;
  int col = w.title_col < 0 ? (r.cols - len) / 2 : w.title_col;
  rect_write(r, row, col, w.title, len, static_cast<std::uint8_t>(w.title_colour));
}

}  // namespace

void w4draw_frame_and_title(std::int16_t window) {
  W4Window* w = w4record(resolve(window));
  if (!w) return;
  // The title goes second because it may overwrite cells of the frame.
  if (w->frame) draw_frame(*w);
  if (w->title) draw_title(*w);
}

int w4set_border(const char* frame, std::int32_t frame_colour) {
  W4Window* w = current_record();
  if (!w) return -1;
  // Adding or removing a frame changes the usable area and leaves the outer rectangle where it
  // was, so existing buffers still fit. A window at row 5 with 10 rows gets row 6 and 8 rows;
  // removing the frame reverses this. Swapping one frame for another moves nothing.
  if (frame && !w->frame) {
    w->first_row++;
    w->first_col++;
    w->rows -= 2;
    w->cols -= 2;
  } else if (!frame && w->frame) {
    w->first_row--;
    w->first_col--;
    w->rows += 2;
    w->cols += 2;
  }
  w->frame = frame;
  w->frame_colour = frame_colour;
  w->image_size = w->rows * w->cols * 2;
  return 0;
}

int w4set_title(std::int16_t row, std::int16_t col, const char* text,
                std::int32_t colour) {
  W4Window* w = current_record();
  if (!w) return -1;
  w->title_row = row;
  w->title_col = col;
  // Only the pointer is kept, so the text must outlive its use by the window. Nothing is drawn
  // until the frame and title are next drawn.
  w->title = text;
  w->title_colour = colour;
  return 0;
}

std::int32_t w4set_colour(std::int32_t colour) {
  W4Window* w = current_record();
  if (!w) return -1;
  // A negative colour only asks for the present one. Cells already on the screen keep their
  // attribute.
  if (colour >= 0) w->colour = colour;
  return w->colour;
}

int w4keep_image() {
  if (!current_record()) return -1;
  make_image(state().current);
  return 0;
}

int w4save_under() {
  if (!current_record()) return -1;
  make_under(state().current);
  return 0;
}

std::int16_t w4set_rows(std::int16_t rows) {
  W4Window* w = current_record();
  if (!w) return -1;
  // Zero, a negative count or the present size only returns the row count. A real change zeroes
  // the buffers through remake_buffers and does not touch the screen.
  if (rows > 0 && rows != w->rows) {
    w->rows = rows;
    w->image_size = w->rows * w->cols * 2;
    remake_buffers(state().current);
  }
  return w->rows;
}

std::int16_t w4set_cols(std::int16_t cols) {
  W4Window* w = current_record();
  if (!w) return -1;
  if (cols > 0 && cols != w->cols) {
    w->cols = cols;
    w->image_size = w->rows * w->cols * 2;
    remake_buffers(state().current);
  }
  return w->cols;
}

int w4show(std::int16_t window) {
  State& s = state();
  std::int16_t h = resolve(window);
  W4Window* w = w4record(h);
  if (!w) return -1;
  s.current = h;
  // A shown top window needs no drawing, and a window directed to a device has no cells on the
  // screen; both merely become current.
  if ((h == s.top && w->shown) || w->output_handle >= 0) return 0;

  // This has to come before the drawing below, which may cover the old top window's cells.
  save_top_image();

  // A window not placed yet takes the top-left corner and the rest of the
  // screen.
  Rect r = outer_rect(*w);
  if (r.row < 0 || r.col < 0 || r.rows < 0 || r.cols < 0) {
    int f = w->frame ? 1 : 0;
    if (r.row < 0) r.row = 0;
    if (r.col < 0) r.col = 0;
    if (r.rows < 0) r.rows = dbkit::platform::kScreenRows - r.row;
    if (r.cols < 0) r.cols = s.screen_cols - r.col;
    // The outer rectangle is turned back into the usable area: with a frame, outer row 0 gives
    // first_row 1 and the row count loses 2.
    w->first_row = static_cast<std::int16_t>(r.row + f);
    w->first_col = static_cast<std::int16_t>(r.col + f);
    w->rows = static_cast<std::int16_t>(r.rows - 2 * f);
    w->cols = static_cast<std::int16_t>(r.cols - 2 * f);
    w->image_size = w->rows * w->cols * 2;
    remake_buffers(h);
  }

  // The cells are taken before this window is drawn, while the screen still holds what lies
  // beneath.
  if (w->under) {
    auto& b = s.unders[static_cast<std::size_t>(h)];
    save_rect(r, b);
    w->under = b.data();
  }

  // Only a window that is still shown but not on top gets its image back. A hidden one starts
  // blank, with its output position at 0, 0.
  if (w->image && w->shown) {
    restore_rect(r, s.images[static_cast<std::size_t>(h)]);
  } else {
    clear_rect(r, static_cast<std::uint8_t>(w->colour));
    w->row = 0;
    w->col = 0;
    w4draw_frame_and_title(h);
  }

  w->shown = 1;
  if (h != s.top) {
    // The successor must be read before relinking changes it. With the chain 3, 1, 0, showing 3
    // makes 1 the bottom and gives 1, 0, 3.
    if (h == s.bottom) s.bottom = h4next(s.windows, h);
    h4link_after(s.windows, h, s.top);
    s.top = h;
  }
  return 0;
}

int w4hide(std::int16_t window) {
  State& s = state();
  std::int16_t called_current = s.current;
  std::int16_t h = resolve(window);
  W4Window* w = w4record(h);
  if (!w || !w->shown) return 0;
  // Noted now because the relinking below changes s.top.
  bool was_top = h == s.top;

  save_top_image();

  // Cleared before the repaint loop so that the loop passes over this window.
  w->shown = 0;
  // A hidden window goes to the bottom of the chain, and the top first steps back to its
  // predecessor. Hiding 1 in the chain 2, 0, 1 gives 1, 2, 0 with 0 on top.
  if (h != s.bottom) {
    if (h == s.top) s.top = h4prev(s.windows, h);
    h4link_before(s.windows, h, s.bottom);
    s.bottom = h;
  }

  Rect r = outer_rect(*w);
  // The saved cells are put back only for the top window; for a lower one they could overwrite
  // windows above it. Otherwise the area is cleared and the shown windows that keep an image are
  // repainted from bottom to top, so that upper ones end up over lower ones.
  if (was_top && w->under) {
    restore_rect(r, s.unders[static_cast<std::size_t>(h)]);
  } else {
    clear_rect(r, static_cast<std::uint8_t>(w->colour));
    for (std::int16_t k = s.bottom; k >= 0; k = h4next(s.windows, k)) {
      W4Window* o = w4record(k);
      if (o && o->shown && o->image)
        restore_rect(outer_rect(*o), s.images[static_cast<std::size_t>(k)]);
    }
  }

  // The new top becomes current only if it is shown; otherwise the window that was current at the
  // call stays so, even if it is the one just hidden.
  W4Window* t = w4record(s.top);
  s.current = (t && t->shown) ? s.top : called_current;
  return 0;
}
