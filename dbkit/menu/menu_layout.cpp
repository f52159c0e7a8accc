// Menu layouts: sizing and placing the window of a vertical box menu, of a
// bar with pull-down boxes and of a bar with a message line, together with
// the windows of their submenus.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/menu/menu_internal.h"
#include "dbkit/platform/keys.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

using namespace dbkit::menu;

namespace {

constexpr int kScreenRows = 25;
// Submenus are sized from their parent's layout, at most this many levels
// deep. A chain of submenus that leads back to a menu whose layout is under
// way stops there: that menu keeps the place its outermost layout gives it
// (laid out again further down, it would land below the screen).
constexpr std::size_t kMaxSubmenuDepth = 16;
std::vector<std::int16_t> laying_out;  // the layouts under way, outermost first

struct DepthGuard {
  bool again, ok;
  explicit DepthGuard(std::int16_t window)
      : again(std::find(laying_out.begin(), laying_out.end(), window) != laying_out.end()),
        ok(!again && laying_out.size() < kMaxSubmenuDepth) {
    laying_out.push_back(window);
  }
  ~DepthGuard() { laying_out.pop_back(); }
};

// Gives the current window its usable area (screen coordinates). The
// buffers are re-made for the new size by finish_popup.
void set_area(W4Window& w, int first_row, int first_col, int rows, int cols) {
  w.first_row = static_cast<std::int16_t>(first_row);
  w.first_col = static_cast<std::int16_t>(first_col);
  w.rows = static_cast<std::int16_t>(rows < 0 ? 0 : rows);
  w.cols = static_cast<std::int16_t>(cols < 0 ? 0 : cols);
}

// Sets the frame again (recomputing the sizes), re-makes an image buffer the
// window keeps, and gives it its under buffer, so that leaving the menu
// restores what it covered.
void finish_popup(W4Window& w) {
  w4set_border(w.frame, w.frame_colour);
  if (w.image) w4keep_image();
  w4save_under();
}

}  // namespace

std::int16_t n4calc(std::int16_t window, std::int16_t row, std::int16_t col) {
  if (!check_window(window, "(n4calc)")) return -1;
  DepthGuard guard(window);
  if (guard.again) return window;
  if (!guard.ok) return -1;
  std::int16_t caller = w4current(window);
  W4Window* w = w4record(window);

  int width = w->title ? text_length(w->title) - 2 : 0;
  if (!w->frame) w4set_border(kW4SingleFrame, 7);

  const H4Table& t = w4item_table();
  int count = 0;
  for (std::int16_t h = w->first_item; h >= 0; h = h4next(t, h)) {
    Item* it = item(h);
    if (!it) break;
    ++count;
    if (text_length(it->text) > width) width = text_length(it->text);
    it->row = -1;
    it->col = -1;
  }

  int screen_cols = w4screen_cols();
  width += 2;
  int rows = count;
  if (rows > kScreenRows - 2 - row) rows = kScreenRows - 2 - row;
  if (width > screen_cols - 2) width = screen_cols - 2;
  int c = col;
  if (c + width + 2 > screen_cols) c = screen_cols - width - 2;

  set_area(*w, row + 1, c + 1, rows, width);

  // Each submenu's frame starts on the screen row below its item's row.
  int counter = row + 1;
  for (std::int16_t h = w->first_item; h >= 0; h = h4next(t, h)) {
    Item* it = item(h);
    if (!it) break;
    ++counter;
    if (opens_submenu(*it) && it->submenu) {
      n4calc(*it->submenu, static_cast<std::int16_t>(counter),
             static_cast<std::int16_t>(w->first_col + 1));
      w4current(window);
    }
  }

  finish_popup(*w);
  w4current(caller);
  return window;
}

int n4pulldown(std::int16_t window) {
  if (!check_window(window, "(n4pulldown)")) return -1;
  DepthGuard guard(window);
  if (guard.again) return 0;
  if (!guard.ok) return -1;
  std::int16_t caller = w4current(window);
  W4Window* w = w4record(window);
  if (w->first_row < 0) w->first_row = 0;
  if (w->first_col < 0) w->first_col = 0;

  const H4Table& t = w4item_table();
  int next_col = 1;
  for (std::int16_t h = w->first_item; h >= 0; h = h4next(t, h)) {
    Item* it = item(h);
    if (!it) break;
    it->row = 0;
    it->col = static_cast<std::int16_t>(next_col);
    next_col += text_length(it->text) + 3;
    if (opens_submenu(*it) && it->submenu) {
      std::int16_t sub = *it->submenu;
      if (n4calc(sub, static_cast<std::int16_t>(w->first_row + 1),
                 static_cast<std::int16_t>(w->first_col + it->col)) >= 0) {
        w4current(sub);
        n4leave_on_arrows();
      }
      w4current(window);
    }
  }

  set_area(*w, w->first_row, w->first_col, 1, next_col - 2);
  finish_popup(*w);
  n4across();
  w4current(caller);
  return 0;
}

int calc_lotus(std::int16_t window, std::int16_t row, std::int16_t col) {
  if (!check_window(window, "(calc_lotus)")) return -1;
  DepthGuard guard(window);
  if (guard.again) return 0;
  if (!guard.ok) return -1;
  std::int16_t caller = w4current(window);
  W4Window* w = w4record(window);
  w->first_row = row;
  w->first_col = col;
  w->leave_key1 = dbkit::keys::kEsc;
  w->leave_key2 = '/';
  w->leave_low = 0;
  w->leave_high = 0;

  const H4Table& t = w4item_table();
  int next_col = 0;
  for (std::int16_t h = w->first_item; h >= 0; h = h4next(t, h)) {
    Item* it = item(h);
    if (!it) break;
    it->row = 0;
    it->col = static_cast<std::int16_t>(next_col);
    next_col += text_length(it->text) + 3;
    if (opens_submenu(*it) && it->submenu) {
      // The submenu bar takes the bar's place.
      calc_lotus(*it->submenu, row, col);
      w4current(window);
    }
  }

  set_area(*w, w->first_row, w->first_col, 1, w4screen_cols() - col);
  finish_popup(*w);
  n4across();
  w4current(caller);
  return 0;
}

int n4lotus(std::int16_t window) {
  if (!check_window(window, "(n4lotus)")) return -1;
  W4Window* w = w4record(window);
  if (w->first_row < 0) w->first_row = 0;
  if (w->first_col < 0) w->first_col = 0;
  std::int16_t row = w->first_row, col = w->first_col;
  calc_lotus(window, row, col);
  w4set_menu_message_line(static_cast<std::int16_t>(row + 1), col);
  return col;
}
