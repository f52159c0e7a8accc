// The menu key loop: item positions on the page, drawing items and pages,
// moving the highlight (next and previous, first and last, page back and
// forward, jumps by hot key or typed prefix), running actions and key
// routines, opening submenus and leaving the menu.
#include <algorithm>
#include <cctype>

#include "dbkit/menu/menu.h"
#include "dbkit/menu/menu_internal.h"
#include "dbkit/platform/keys.h"
#include "dbkit/window/numtext.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

using namespace dbkit::menu;
namespace keys = dbkit::keys;

namespace {

constexpr int kHighestKey = 0x7F00;

// What one running menu knows; nested menus (submenus opened from actions)
// each have their own.
struct Run {
  std::int16_t win = -1;
  std::int16_t cur = -1;  // current item
  int slot = 0;           // its place among the visible positions
  int count = 0;          // items in the chain
  int slots = 0;          // items visible at once
  int grid_rows = 0, grid_cols = 0, width = 0;
  bool grid = false;      // some item is placed by the grid
  bool across = false;
  unsigned closes = 0;    // the window's item releases when the run began
};

const H4Table& table() { return w4item_table(); }
std::int16_t next_of(std::int16_t h) { return h4next(table(), h); }
std::int16_t prev_of(std::int16_t h) { return h4prev(table(), h); }
W4Window* window_of(const Run& r) { return w4record(r.win); }

void clear_prefix() { shared().prefix_len = 0; }

// True once an action or key routine closed the menu's window.
bool menu_gone(const Run& r) {
  return !w4is_window(r.win) || closes_of(r.win) != r.closes;
}

// Counts the items and computes the grid and the number of slots.
void measure(Run& r) {
  W4Window* w = window_of(r);
  r.count = 0;
  r.grid = false;
  for (std::int16_t h = w->first_item; h >= 0; h = next_of(h)) {
    const Item* it = item(h);
    if (!it) break;
    ++r.count;
    if (it->row < 0 || it->col < 0) r.grid = true;
  }
  r.across = w->across != 0;
  if (!r.grid) {
    r.grid_rows = r.count;
    r.grid_cols = 1;
    r.slots = r.count;
    r.width = w->item_width;
    return;
  }
  r.grid_rows = std::max<int>(w->rows, 0);
  if (w->item_width <= 0) w->item_width = static_cast<std::int16_t>(w->cols - 2);
  r.width = w->item_width;
  r.grid_cols = r.width > 0 ? std::max((w->cols - 2) / r.width, 0) : 0;
  r.slots = std::min(r.grid_rows * r.grid_cols, r.count);
}

void clamp_slot(Run& r) { r.slot = std::clamp(r.slot, 0, std::max(r.slots - 1, 0)); }

enum class Look { kPlain, kHighlight, kPrefix };

void draw_item(const Run& r, std::int16_t h, int slot, Look look) {
  const Item* it = item(h);
  const W4Window* w = window_of(r);
  if (!it || !w) return;
  int len = text_length(it->text);
  if (r.width > 0 && len > r.width) len = r.width;
  int row = it->row, col = it->col;
  if (r.grid) {
    if (r.across) {
      row = slot / r.grid_cols;
      col = (slot % r.grid_cols) * r.width + 1;
    } else {
      row = slot % r.grid_rows;
      col = (slot / r.grid_rows) * r.width + 1;
    }
  }
  auto r16 = static_cast<std::int16_t>(row);
  auto c16 = static_cast<std::int16_t>(col);
  switch (look) {
    case Look::kPlain:
      w4put_coloured(r16, c16, it->text, len, it->colour);
      if (w->hot_key_mode == 1 && !it->skip && it->hot_key_place >= 0 &&
          it->hot_key_place < len)
        w4put_coloured(r16, static_cast<std::int16_t>(col + it->hot_key_place),
                       it->text + it->hot_key_place, 1, it->colour | 0x08);
      break;
    case Look::kHighlight:
      w4put_coloured(r16, c16, it->text, len, w->highlight_colour);
      break;
    case Look::kPrefix: {
      int n = std::min(shared().prefix_len, len);
      w4put_coloured(r16, c16, it->text, n, w->highlight_colour | 0x88);
      w4put_coloured(r16, static_cast<std::int16_t>(col + n), it->text + n, len - n,
                     w->highlight_colour);
      break;
    }
  }
}

void draw_current(const Run& r) {
  draw_item(r, r.cur, r.slot, shared().prefix_len > 0 ? Look::kPrefix : Look::kHighlight);
}

void draw_page(Run& r) {
  w4show(-1);
  w4clear_rows(0);
  clamp_slot(r);
  draw_item(r, r.cur, r.slot, Look::kHighlight);
  int s = r.slot + 1;
  for (std::int16_t h = next_of(r.cur); h >= 0 && s < r.slots; h = next_of(h), ++s)
    draw_item(r, h, s, Look::kPlain);
  s = r.slot - 1;
  for (std::int16_t h = prev_of(r.cur); h >= 0 && s >= 0; h = prev_of(h), --s)
    draw_item(r, h, s, Look::kPlain);
}

// A jumped-to item is shown as high as possible while the page stays full.
void place_jumped(Run& r) {
  int n = 0;
  for (std::int16_t h = r.cur; h >= 0 && n < r.slots; h = next_of(h)) ++n;
  r.slot = r.slots - n;
}

// The item shown in slot `target` of the page, or -1.
std::int16_t item_at_slot(const Run& r, int target) {
  std::int16_t h = r.cur;
  int s = r.slot;
  while (h >= 0 && s > target) { h = prev_of(h); --s; }
  while (h >= 0 && s < target) { h = next_of(h); ++s; }
  return h;
}

// Moves off caption lines in direction `dir`; true when it ran off an end
// of the chain (and then restarted from the other end, unless it began
// there).
bool skip_captions(Run& r, int dir) {
  const W4Window* w = window_of(r);
  std::int16_t start = r.cur;
  for (;;) {
    const Item* it = item(r.cur);
    if (!it || !it->skip) return false;
    std::int16_t n = dir > 0 ? next_of(r.cur) : prev_of(r.cur);
    if (n < 0) {
      if (dir > 0 && start != w->first_item) {
        r.cur = w->last_item;
        r.slot = r.slots - 1;
        skip_captions(r, -1);
      } else if (dir < 0 && start != w->last_item) {
        r.cur = w->first_item;
        r.slot = 0;
        skip_captions(r, +1);
      }
      return true;
    }
    r.cur = n;
    r.slot += dir;
  }
}

// Home (to_last false) and End (to_last true).
void go_end(Run& r, bool to_last) {
  clear_prefix();
  const W4Window* w = window_of(r);
  int edge = to_last ? r.slots - 1 : 0;
  std::int16_t old = r.cur;
  int old_slot = r.slot;
  std::int16_t old_edge = old >= 0 ? item_at_slot(r, edge) : -1;
  r.cur = to_last ? w->last_item : w->first_item;
  r.slot = edge;
  skip_captions(r, to_last ? +1 : -1);
  clamp_slot(r);
  if (old >= 0 && item(old) && old_edge == item_at_slot(r, edge)) {
    draw_item(r, old, old_slot, Look::kPlain);
    draw_item(r, r.cur, r.slot, Look::kHighlight);
  } else {
    draw_page(r);
  }
}

void step(Run& r, int d) {
  std::int16_t nb = d > 0 ? next_of(r.cur) : prev_of(r.cur);
  if (nb >= 0) {
    clear_prefix();
    std::int16_t old = r.cur;
    int old_slot = r.slot;
    r.cur = nb;
    r.slot += d;
    if (!skip_captions(r, d)) {
      if (r.slot < 0 || r.slot >= r.slots) {
        draw_page(r);  // the list scrolls
      } else {
        draw_item(r, old, old_slot, Look::kPlain);
        draw_item(r, r.cur, r.slot, Look::kHighlight);
      }
      return;
    }
    r.cur = old;
    r.slot = old_slot;
  }
  go_end(r, d < 0);  // the highlight wraps round
}

void page(Run& r, int d) {
  clear_prefix();
  int edge = d < 0 ? 0 : r.slots - 1;
  std::int16_t old = r.cur;
  // First to the page's edge.
  while (r.slot != edge) {
    std::int16_t n = d < 0 ? prev_of(r.cur) : next_of(r.cur);
    if (n < 0) break;
    r.cur = n;
    r.slot += d;
  }
  skip_captions(r, d);
  if (r.cur != old) {
    draw_page(r);
    return;
  }
  // Already at the edge: a page further.
  for (int i = 0; i < r.slots; ++i) {
    std::int16_t n = d < 0 ? prev_of(r.cur) : next_of(r.cur);
    if (n < 0) break;
    r.cur = n;
  }
  r.slot = edge;
  skip_captions(r, d);
  draw_page(r);
}

bool begins_with_prefix(const char* text, bool ignore_case) {
  const Shared& sh = shared();
  for (int i = 0; i < sh.prefix_len; ++i) {
    auto a = static_cast<unsigned char>(text[i]);
    auto b = static_cast<unsigned char>(sh.prefix[i]);
    if (a == 0) return false;
    if (ignore_case && a < 128 && b < 128) {
      a = static_cast<unsigned char>(std::tolower(a));
      b = static_cast<unsigned char>(std::tolower(b));
    }
    if (a != b) return false;
  }
  return true;
}

// Looks for the item a key selects; -1 when none matched, else the result
// (13 to choose the item at once, 0 to stay).
int hot_key(Run& r, int k) {
  const W4Window* w = window_of(r);
  int mode = w->hot_key_mode;
  if (mode <= 0) return -1;
  bool ignore_case = w->ignore_case != 0;
  int upper = k, lower = k;
  if (ignore_case && k <= 126) {
    upper = c4upper(k);
    lower = std::tolower(k);
  }
  Shared& sh = shared();
  bool appended = false;
  if (mode == 2) {
    // Only characters can be typed into the prefix.
    if (k > 255) return -1;
    if (sh.prefix_len < kPrefixMax) {
      sh.prefix[sh.prefix_len++] = static_cast<char>(k);
      appended = true;
    }
  }

  std::int16_t h = r.cur;
  int s = r.slot;
  bool found = false;
  for (int i = 0; i <= r.count; ++i) {
    if (i > 0) {
      std::int16_t n = next_of(h);
      if (n < 0) {
        n = w->first_item;
        s = s + 1 - r.count;
      } else {
        ++s;
      }
      h = n;
    }
    const Item* it = item(h);
    if (!it || it->skip) continue;
    if (mode == 1) {
      if (i > 0 && (it->hot_key == upper || it->hot_key == lower)) found = true;
    } else if (begins_with_prefix(it->text, ignore_case)) {
      found = true;
    }
    if (found) break;
  }
  if (!found) {
    if (appended) --sh.prefix_len;
    return -1;
  }

  std::int16_t old = r.cur;
  int old_slot = r.slot;
  r.cur = h;
  r.slot = s;
  if (r.slot < 0 || r.slot >= r.slots) {
    place_jumped(r);
    draw_page(r);
  } else {
    draw_item(r, old, old_slot, Look::kPlain);
  }
  if (mode == 1) {
    draw_item(r, r.cur, r.slot, Look::kHighlight);
    return item(r.cur)->choose_at_once ? keys::kEnter : 0;
  }
  draw_item(r, r.cur, r.slot, Look::kPrefix);
  return 0;
}

// Calls an item's action or key routine with the current window the menu's
// and the item known to n4open_submenu.
int call_routine(N4Routine routine, std::int16_t h) {
  struct Acting {
    std::int16_t outer;
    explicit Acting(std::int16_t now) : outer(shared().acting_item) { shared().acting_item = now; }
    ~Acting() { shared().acting_item = outer; }
  } acting(h);
  return routine(item(h)->return_value);
}

int read_key() {
  N4KeyReader reader = shared().key_reader;
  return reader ? reader() : g4read_key();
}

struct DepthCount {
  DepthCount() { ++shared().run_depth; }
  ~DepthCount() { --shared().run_depth; }
};

}  // namespace

namespace {

// The keys of a run that step the bar along the menu's direction and those
// of the other direction (which leave a menu that leaves on arrows).
struct Arrows {
  int next1, next2, prev1, prev2;
  int other[4];
  explicit Arrows(bool across)
      : next1(across ? keys::kRight : keys::kDown),
        next2(across ? keys::ctrl('D') : keys::ctrl('X')),
        prev1(across ? keys::kLeft : keys::kUp),
        prev2(across ? keys::ctrl('S') : keys::ctrl('E')),
        other{across ? keys::kUp : keys::kLeft, across ? keys::kDown : keys::kRight,
              across ? keys::ctrl('E') : keys::ctrl('S'), across ? keys::ctrl('X') : keys::ctrl('D')} {}
  bool is_other(int key) const { return std::find(std::begin(other), std::end(other), key) != std::end(other); }
};

// What a step of the run decided: go on, or leave the menu with `value`.
struct Outcome {
  bool leave = false;
  int value = 0;
};
Outcome leave_with(int value) { return {true, value}; }

// The key to act on for the item at the cursor: the key an action handed
// back (its leave key counts as none), else the item's key routine's, else
// the keyboard's. A routine that closes the menu or returns a negative
// value ends the run.
Outcome obtain_key(Run& r, int& pending, int& key) {
  const Item* it = item(r.cur);
  W4Window* w = w4record(it->window);
  if (pending > 0) {
    key = pending == w->leave_key1 ? 0 : pending;
    pending = 0;
    w4menu_message(it->message);
    return {};
  }
  if (it->key_routine) {
    int res = call_routine(it->key_routine, r.cur);
    if (menu_gone(r) || res < 0) return leave_with(res);
    it = item(r.cur);
    w4current(it->window);
    if (res > 0) {
      key = res;
      return {};
    }
  }
  w4menu_message(it->message);
  key = read_key();
  return {};
}

// Moves of the bar and the prefix's Backspace; true when `key` was one
// (a cross arrow of a menu that leaves on arrows ends the run).
bool bar_key(Run& r, const Arrows& arrows, int key, Outcome& out) {
  W4Window* w = w4record(item(r.cur)->window);
  if (key == keys::kHome || key == keys::ctrl('A')) {
    go_end(r, false);
  } else if (key == keys::kEnd) {
    go_end(r, true);
  } else if (key == keys::kPgUp || key == keys::ctrl('R')) {
    page(r, -1);
  } else if (key == keys::kPgDn || key == keys::ctrl('N')) {
    page(r, +1);
  } else if (key == arrows.next1 || key == arrows.next2) {
    step(r, +1);
  } else if (key == arrows.prev1 || key == arrows.prev2) {
    step(r, -1);
  } else if (arrows.is_other(key)) {
    if (w->leave_on_arrows) out = leave_with(key);
  } else if (key == keys::kBackspace) {
    if (shared().prefix_len > 0) {
      --shared().prefix_len;
      draw_current(r);
    }
  } else {
    return false;
  }
  return true;
}

// Enter on the item at the cursor: an item without action or key routine
// ends the run with its value; an action runs, and a key it hands back is
// acted on next. True when Enter was taken here (an action ran or the run
// ends); false leaves it to the other keys.
bool enter_key(Run& r, int& pending, Outcome& out) {
  const Item* it = item(r.cur);
  if (shared().prefix_len > 0) {
    clear_prefix();
    draw_item(r, r.cur, r.slot, Look::kHighlight);
  }
  if (!it->action && !it->key_routine) {
    out = leave_with(it->return_value);
    return true;
  }
  if (!it->action) return false;
  int res = call_routine(it->action, r.cur);
  if (menu_gone(r) || res < 0) {
    out = leave_with(res);
    return true;
  }
  pending = res;
  it = item(r.cur);
  w4current(it->window);
  if (!w4record(it->window)->redraw) draw_item(r, r.cur, r.slot, Look::kHighlight);
  return true;
}

// A key that is no move: the window's leave keys end the run, a hot key
// moves to its item (and may run it, handing back a key), a key in the
// leave range ends the run.
Outcome other_key(Run& r, int& pending, int key) {
  W4Window* w = w4record(item(r.cur)->window);
  if (key == w->leave_key1 || key == w->leave_key2) return leave_with(key);
  if (key <= kHighestKey) {
    int res = hot_key(r, key);
    if (res >= 0)
      pending = res;
    else if (key >= w->leave_low && key <= w->leave_high)
      return leave_with(key);
  }
  return {};
}

}  // namespace

int n4run(std::int16_t window) {
  std::int16_t caller = w4current(window);
  W4Window* w = w4record(window);
  if (!w) {
    w4current(caller);
    return 0;
  }
  DepthCount depth;
  w->redraw = 0;
  clear_prefix();

  Run r;
  r.win = window;
  r.closes = closes_of(window);
  measure(r);
  if (r.slots <= 0) {
    w4current(caller);
    return 0;
  }

  // Leaving: the message line is cleared and the menu hidden. An action that
  // closed the menu leaves the hiding done, but the message line is still
  // cleared, so that the next menu does not blank out an old message.
  auto leave = [&](int value) {
    if (!menu_gone(r)) {
      w4current(r.win);
      w4menu_message(nullptr);
      w4hide(r.win);
    } else {
      w4menu_message(nullptr);
    }
    w4current(caller);
    return value;
  };

  w4show(window);
  if (w->start_item >= 0 && item(w->start_item) && item(w->start_item)->window == window) {
    r.cur = w->start_item;
    place_jumped(r);
    draw_page(r);
  } else {
    go_end(r, false);
  }

  const Arrows arrows(r.across);
  int pending = 0;
  for (;;) {
    const Item* it = item(r.cur);
    if (!it) return leave(0);
    w4current(it->window);
    w = w4record(it->window);
    if (w->redraw) {
      w->redraw = 0;
      measure(r);
      draw_page(r);
    }

    int key = 0;
    Outcome out = obtain_key(r, pending, key);
    if (out.leave) return leave(out.value);
    w4current(item(r.cur)->window);
    if (key <= 0) continue;

    if (bar_key(r, arrows, key, out) || (key == keys::kEnter && enter_key(r, pending, out))) {
      if (out.leave) return leave(out.value);
      continue;
    }
    out = other_key(r, pending, key);
    if (out.leave) return leave(out.value);
  }
}

std::int16_t n4open_submenu(std::int16_t /*value*/) {
  const Item* it = item(shared().acting_item);
  if (!it || !it->submenu) return 0;
  return static_cast<std::int16_t>(n4run(*it->submenu));
}
