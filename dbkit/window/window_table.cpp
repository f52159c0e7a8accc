// The window table: reserving the record tables, defining, selecting and
// closing windows, the stacking-list ends, the window buffers, and the
// accessors other modules use to reach window records and their own tables.
#include <algorithm>

#include "dbkit/platform/platform.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "dbkit/window/window_state.h"

namespace dbkit::window {

// The state is built at the first call, so it is ready whenever any module first asks for it.
State& state() {
  static State s;
  return s;
}

// The record describes the usable area; a frame adds one cell on each side. First row 5 with 10
// rows becomes row 4 with 12 rows.
Rect outer_rect(const W4Window& w) {
  int f = w.frame ? 1 : 0;
  return Rect{w.first_row - f, w.first_col - f, w.rows + 2 * f, w.cols + 2 * f};
}

namespace {

std::size_t rect_bytes(const Rect& r) {
  // Tested before the casts, since a negative size would turn into a huge unsigned one. Each cell
  // takes two bytes, character and attribute.
  if (r.rows <= 0 || r.cols <= 0) return 0;
  return static_cast<std::size_t>(r.rows) * static_cast<std::size_t>(r.cols) * 2;
}

// Grows the list to reach the handle, which must not be negative. Growing moves the inner vectors
// but not their bytes, so pointers held in other window records stay valid; the returned reference
// lasts only until the list grows again.
std::vector<std::uint8_t>& slot(std::vector<std::vector<std::uint8_t>>& v,
                                std::int16_t h) {
  if (static_cast<std::size_t>(h) >= v.size()) v.resize(static_cast<std::size_t>(h) + 1);
  return v[static_cast<std::size_t>(h)];
}

// A buffer always has at least one byte so that the record's pointer to it
// is never null while the window has it.
void size_buffer(std::vector<std::uint8_t>& buf, std::size_t bytes) {
  buf.assign(std::max<std::size_t>(bytes, 1), 0);
}

// Sets only the fields named here. The others, such as frame, title, image and shown, keep what
// the table put in the new record.
void init_record(W4Window& w) {
  const State& s = state();
  w.output_handle = -1;
  w.colour = 0x1E;
  w.first_field = w.last_field = -1;
  w.release_option = -1;
  w.field_colour = 0x70;
  w.first_item = w.last_item = w.start_item = -1;
  w.hot_key_mode = 1;
  w.ignore_case = 1;
  w.item_colour = 0x0E;
  w.highlight_colour = 0x70;
  w.leave_key1 = s.leave_defaults.key1;
  w.leave_key2 = s.leave_defaults.key2;
  w.leave_low = s.leave_defaults.low;
  w.leave_high = s.leave_defaults.high;
}

// Runs at each window definition, before the column count is used for a default width; the cell
// offsets of all later screen access depend on that count too.
void record_display() {
  State& s = state();
  auto& p = dbkit::platform::platform();
  s.screen_cols = p.display_columns();
  s.monochrome = p.display_mode() == dbkit::platform::kModeMonochrome;
}

// A table needs both a count, from w4reserve, and a record size, from its owner. While either is
// lacking this returns 0 and the reservation simply waits for table_ready.
int create_pending(H4Table& t, Reservation& r) {
  if (h4created(t) || r.count <= 0 || r.record_size <= 0) return 0;
  return h4create(t, r.count, r.record_size, r.growth);
}

// A count reserved earlier wins over the defaults passed in. After w4reserve(10, 50, 0) the field
// table starts with 50 records and grows by 10; without it, it starts with 20. Once the table
// exists, the record size of later calls is ignored.
int table_ready(H4Table& t, Reservation& r, int record_size, int count,
                int growth) {
  if (h4created(t)) return 0;
  r.record_size = record_size;
  if (r.count <= 0) {
    r.count = count;
    r.growth = growth;
  }
  return h4create(t, r.count, r.record_size, r.growth);
}

}  // namespace

void remake_buffers(std::int16_t h) {
  State& s = state();
  W4Window* w = w4record(h);
  if (!w) return;
  std::size_t bytes = rect_bytes(outer_rect(*w));
  // Only buffers the window already has are re-made. Their contents become zero, and the record's
  // pointer is refreshed because the storage may have moved.
  if (w->image) {
    auto& b = slot(s.images, h);
    size_buffer(b, bytes);
    w->image = b.data();
  }
  if (w->under) {
    auto& b = slot(s.unders, h);
    size_buffer(b, bytes);
    w->under = b.data();
  }
}

void drop_buffers(std::int16_t h) {
  State& s = state();
  W4Window* w = w4record(h);
  if (!w) return;
  w->image = nullptr;
  w->under = nullptr;
  // Swapping with an empty vector gives the memory back, which clear() need not do. The empty slot
  // stays for a later window with the same handle.
  std::vector<std::uint8_t>().swap(slot(s.images, h));
  std::vector<std::uint8_t>().swap(slot(s.unders, h));
}

// The buffer starts as zeros and is filled when w4show or w4hide saves the top window. A repeated
// call wipes a saved image.
void make_image(std::int16_t h) {
  W4Window* w = w4record(h);
  if (!w) return;
  auto& b = slot(state().images, h);
  size_buffer(b, rect_bytes(outer_rect(*w)));
  w->image = b.data();
}

void make_under(std::int16_t h) {
  W4Window* w = w4record(h);
  if (!w) return;
  auto& b = slot(state().unders, h);
  size_buffer(b, rect_bytes(outer_rect(*w)));
  w->under = b.data();
}

}  // namespace dbkit::window

using namespace dbkit::window;

W4Window* w4record(std::int16_t window) {
  return h4record<W4Window>(state().windows, window);
}

// Handle 0 is the whole-screen window that w4reserve creates first and w4close_window refuses to
// close.
bool w4started() { return h4in_use(state().windows, 0); }

bool w4is_window(std::int16_t window) { return h4in_use(state().windows, window); }

int w4windows_in_use() { return h4records_in_use(state().windows); }

std::int16_t w4top_window() { return state().top; }
std::int16_t w4bottom_window() { return state().bottom; }

H4Table& w4window_table() { return state().windows; }
H4Table& w4field_table() { return state().fields; }
H4Table& w4item_table() { return state().items; }

int w4field_table_ready(int record_size) {
  State& s = state();
  return table_ready(s.fields, s.field_res, record_size, 20, 10);
}

int w4item_table_ready(int record_size) {
  State& s = state();
  return table_ready(s.items, s.item_res, record_size, 20, 20);
}

// Passing nullptr returns to the plain release of the chain with h4free_chain.
void w4set_field_release(W4ChainRelease release) { state().field_release = release; }
void w4set_item_release(W4ChainRelease release) { state().item_release = release; }

W4LeaveKeys& w4leave_defaults() { return state().leave_defaults; }

void w4set_menu_message_line(std::int16_t row, std::int16_t col) {
  state().menu_line.row = row;
  state().menu_line.col = col;
}
std::int16_t w4menu_message_row() { return state().menu_line.row; }
std::int16_t w4menu_message_col() { return state().menu_line.col; }

int w4screen_cols() { return state().screen_cols; }
bool w4monochrome() { return state().monochrome; }

// The first call creates the window table and the whole-screen window; afterwards the windows
// argument has no effect. Fields and items are handled on every call, but each takes only its
// first positive count, and only before its table exists.
int w4reserve(int windows, int fields, int items) {
  State& s = state();
  if (!h4created(s.windows)) {
    if (h4create(s.windows, std::max(windows, 1), sizeof(W4Window), 5) < 0)
      return -1;
    std::int16_t h = h4get(s.windows, -1);
    W4Window* w = w4record(h);
    // The whole-screen window must get handle 0, because w4started and w4close_window know it by
    // that number.
    if (h != 0 || !w) return -1;
    init_record(*w);
    record_display();
    w->first_row = 0;
    w->first_col = 0;
    w->rows = dbkit::platform::kScreenRows;
    w->cols = static_cast<std::int16_t>(s.screen_cols);
    w->image_size = w->rows * w->cols * 2;
    s.current = s.bottom = s.top = 0;
  }
  if (fields > 0 && !h4created(s.fields) && s.field_res.count <= 0) {
    s.field_res.count = fields;
    s.field_res.growth = 10;
    if (create_pending(s.fields, s.field_res) < 0) return -1;
  }
  if (items > 0 && !h4created(s.items) && s.item_res.count <= 0) {
    s.item_res.count = items;
    s.item_res.growth = 15;
    if (create_pending(s.items, s.item_res) < 0) return -1;
  }
  return 0;
}

std::int16_t w4new(std::int16_t first_row, std::int16_t first_col,
                   std::int16_t last_row, std::int16_t last_col) {
  State& s = state();
  // Defining a window starts the system if nothing has done so yet.
  if (w4reserve(10, 0, 0) < 0) return -1;
  // New windows enter at the bottom of the stacking chain and become current, but nothing is drawn
  // until w4show brings them to the top.
  std::int16_t h = h4get_before(s.windows, s.bottom);
  W4Window* w = w4record(h);
  if (!w) return -1;
  s.bottom = h;
  if (s.top < 0) s.top = h;
  s.current = h;
  init_record(*w);

  record_display();
  // A last row or column before the first one means the edge of the screen. Rows 5 to 14 give 14 -
  // 5 + 1 = 10 rows.
  int lr = last_row < first_row ? dbkit::platform::kScreenRows - 1 : last_row;
  int lc = last_col < first_col ? s.screen_cols - 1 : last_col;
  w->first_row = first_row;
  w->first_col = first_col;
  w->rows = static_cast<std::int16_t>(lr - first_row + 1);
  w->cols = static_cast<std::int16_t>(lc - first_col + 1);
  w->image_size = w->rows * w->cols * 2;
  return h;
}

// Returns the window that was current before, so a caller can switch and later switch back. A
// negative or unused handle changes nothing, which makes -1 a plain query. Stacking and screen are
// not touched.
std::int16_t w4current(std::int16_t window) {
  State& s = state();
  std::int16_t previous = s.current;
  if (window >= 0 && w4is_window(window)) s.current = window;
  return previous;
}

int w4close_window(std::int16_t window) {
  State& s = state();
  std::int16_t h = window < 0 ? s.current : window;
  // The whole-screen window carries the error window and is never closed.
  if (h <= 0 || !w4is_window(h)) return -1;
  W4Window* w = w4record(h);
  // The buffers go while the record still exists, since drop_buffers finds the window through it.
  // Closing leaves the window's cells on the screen; w4hide is what removes them.
  drop_buffers(h);

  // The chain heads are copied and the record emptied first, so a release routine finds no chain
  // left in the window and must work from the head it is given.
  std::int16_t first_field = w->first_field, first_item = w->first_item;
  w->first_field = w->last_field = -1;
  w->first_item = w->last_item = w->start_item = -1;
  if (first_field >= 0) {
    if (s.field_release)
      s.field_release(h, first_field);
    else if (h4in_use(s.fields, first_field))
      h4free_chain(s.fields, first_field);
  }
  if (first_item >= 0) {
    if (s.item_release)
      s.item_release(h, first_item);
    else if (h4in_use(s.items, first_item))
      h4free_chain(s.items, first_item);
  }

  // The neighbour returned takes over whichever end of the chain the closed window held. The
  // current window is settled last because it may need the new top.
  std::int16_t neighbour = h4free(s.windows, h);
  if (s.bottom == h) s.bottom = neighbour;
  if (s.top == h) s.top = neighbour;
  if (s.current == h) s.current = s.top;
  return 0;
}

void w4reset_system() {
  // Everything goes back to its starting values, including the release routines, leave keys,
  // reservations and message lines, so modules must set theirs again. Earlier handles and record
  // pointers must not be used afterwards; the next w4reserve or w4new starts the system anew.
  state() = State{};
  w4set_last_error(0);
}
