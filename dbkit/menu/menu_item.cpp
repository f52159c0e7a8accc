// Menu items: adding items to the current window's chain, the item and
// window settings, looking items up, and releasing a window's items when the
// window is closed.
#include <cctype>
#include <cstring>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/menu/menu_internal.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

namespace dbkit::menu {

// Built on the first call, so start-up order between source files does not matter. References to
// it stay valid across n4reset, which assigns new contents into the same object.
Shared& shared() {
  static Shared s;
  return s;
}

namespace {

std::vector<unsigned>& close_counts() { return shared().close_counts; }

// Called by w4close_window with the first item of the window being closed.
void release_items(std::int16_t window, std::int16_t first) {
  H4Table& t = w4item_table();
  if (h4in_use(t, first)) h4free_chain(t, first);
  auto& counts = close_counts();
  if (window >= 0) {
    if (static_cast<std::size_t>(window) >= counts.size())
      counts.resize(static_cast<std::size_t>(window) + 1, 0);
    // Counted even when the window had no items. A running menu compares this count with the one
    // it noted at its start, so it notices a close even if the same handle is a defined window
    // again by then.
    ++counts[static_cast<std::size_t>(window)];
  }
}

}  // namespace

Item* item(std::int16_t handle) {
  if (handle < 0) return nullptr;
  return h4record<Item>(w4item_table(), handle);
}

Item* last_item_of_current() {
  W4Window* w = w4record(w4current(-1));
  return w ? item(w->last_item) : nullptr;
}

int text_length(const char* text) {
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

// Compares routine addresses, so a routine that merely calls n4open_submenu does not count, and
// the layouts then leave that item's submenu unplaced. Setting the submenu pointer alone is not
// enough either.
bool opens_submenu(const Item& it) {
  return it.action == n4open_submenu || it.key_routine == n4open_submenu;
}

bool check_window(std::int16_t window, const char* routine) {
  if (w4is_window(window)) return true;
  w4report(700, routine);
  return false;
}

// A window with no entry yet counts as 0, the same value a new entry starts from, so its first
// release still shows as a change from 0 to 1.
unsigned closes_of(std::int16_t window) {
  const auto& counts = close_counts();
  if (window < 0 || static_cast<std::size_t>(window) >= counts.size()) return 0;
  return counts[static_cast<std::size_t>(window)];
}

}  // namespace dbkit::menu

using namespace dbkit::menu;

std::int16_t n4item_add(const char* text) { return n4item_add_at(-1, -1, text); }

std::int16_t n4item_add_at(std::int16_t row, std::int16_t col, const char* text) {
  std::int16_t win = w4current(-1);
  W4Window* w = w4record(win);
  if (!w) return -1;
  if (w4item_table_ready(sizeof(Item)) < 0) return -1;
  w4set_item_release(release_items);
  H4Table& t = w4item_table();
  std::int16_t h = h4get(t, w->last_item);
  Item* it = item(h);
  if (!it) return -1;
  w = w4record(win);  // growing the item table never moves windows, but be plain
  // One negative row or column is enough for n4run to place every item of the window by the grid,
  // ignoring the positions the others were given.
  it->row = row;
  it->col = col;
  it->window = win;
  it->text = text ? text : "";
  it->skip = 0;
  it->message = nullptr;
  it->colour = w->item_colour;
  it->action = nullptr;
  it->key_routine = nullptr;
  // Without n4item_return, choosing an item that has no routines makes n4run return the item's
  // handle.
  it->return_value = h;
  it->submenu = nullptr;
  it->tag = 0;
  if (w->first_item < 0) w->first_item = h;
  w->last_item = h;
  // Must follow the last_item update, because n4item_key changes the window's last item. The cast
  // keeps characters above 127 positive, and an empty text gives key 0, no hot key.
  n4item_key(static_cast<unsigned char>(it->text[0]), 1, 0);
  return h;
}

void n4item_key(int key, int choose_at_once, int hot_key_place) {
  if (Item* it = last_item_of_current()) {
    it->hot_key = static_cast<std::int16_t>(key);
    it->choose_at_once = static_cast<std::int16_t>(choose_at_once);
    it->hot_key_place = static_cast<std::int16_t>(hot_key_place);
  }
}

void n4item_message(const char* text) {
  if (Item* it = last_item_of_current()) it->message = text;
}

void n4item_action(N4Routine action) {
  if (Item* it = last_item_of_current()) it->action = action;
}

// Runs on each pass of the key loop before the keyboard is read, unless an action has handed back
// a key; a positive result replaces the keyboard's key. With a key routine but no action, Enter
// does not end the menu with the item's value.
void n4item_key_routine(N4Routine routine) {
  if (Item* it = last_item_of_current()) it->key_routine = routine;
}

void n4item_return(std::int16_t value) {
  if (Item* it = last_item_of_current()) it->return_value = value;
}

void n4item_submenu(std::int16_t* window) {
  if (Item* it = last_item_of_current()) it->submenu = window;
}

void n4item_tag(std::int16_t value) {
  if (Item* it = last_item_of_current()) it->tag = value;
}

int n4item_skip(std::int16_t handle, int flag) {
  Item* it = item(handle);
  if (!it) return -1;
  int previous = it->skip;
  it->skip = static_cast<std::int16_t>(flag);
  return previous;
}

std::int32_t n4item_colour(std::int16_t handle, std::int32_t colour) {
  if (Item* it = item(handle)) it->colour = colour;
  return colour;
}

// Sets the start in the item's own window, which need not be the current one. n4run does not clear
// it, so it holds for later runs too.
void n4item_start(std::int16_t handle) {
  Item* it = item(handle);
  if (!it) return;
  if (W4Window* w = w4record(it->window)) w->start_item = handle;
}

const char* n4item_text_of(std::int16_t handle) {
  Item* it = item(handle);
  return it ? it->text : nullptr;
}

std::int16_t* n4item_submenu_of(std::int16_t handle) {
  Item* it = item(handle);
  return it ? it->submenu : nullptr;
}

std::int16_t n4item_tag_of(std::int16_t handle) {
  Item* it = item(handle);
  return it ? it->tag : 0;
}

// For "Open" plus two blanks, full is 6 and cut is 4: "Open" matches, "Opened" fails on its fifth
// character. Without the blanks both match. A text of blanks only has cut 0 and can match an empty
// item.
std::int16_t n4find_item(const char* text) {
  W4Window* w = w4record(w4current(-1));
  if (!w || !text) return -1;
  int full = text_length(text);
  int cut = full;
  while (cut > 0 && text[cut - 1] == ' ') --cut;
  const H4Table& t = w4item_table();
  for (std::int16_t h = w->first_item; h >= 0; h = h4next(t, h)) {
    const Item* it = item(h);
    if (!it || it->skip) continue;
    if (std::strncmp(it->text, text, static_cast<std::size_t>(cut)) != 0) continue;
    int len = text_length(it->text);
    bool rest_blank = true;
    for (int i = cut; i < full && i < len; ++i)
      if (it->text[i] != ' ') rest_blank = false;
    if (rest_blank) return h;
  }
  return -1;
}

// --- Window settings ------------------------------------------------------------

namespace {
W4Window* current_window() { return w4record(w4current(-1)); }
}  // namespace

// Items copy the item colour when they are added, so call this before adding them; the highlight
// colour is read at each drawing.
void n4set_colours(std::int32_t item_colour, std::int32_t highlight_colour) {
  if (W4Window* w = current_window()) {
    w->item_colour = item_colour;
    w->highlight_colour = highlight_colour;
  }
}

void n4across() {
  if (W4Window* w = current_window()) w->across = 1;
}

// On a grid, a width of 0 or less is replaced by the window's columns less 2 when the menu runs.
// With 42 columns and width 10, (42 - 2) / 10 gives 4 item columns.
void n4item_width(std::int16_t width) {
  if (W4Window* w = current_window()) w->item_width = width;
}

void n4hotkey_mode(int mode, int ignore_case) {
  if (W4Window* w = current_window()) {
    w->hot_key_mode = static_cast<std::int16_t>(mode);
    w->ignore_case = static_cast<std::int16_t>(ignore_case);
  }
}

void n4leave_on_arrows() {
  if (W4Window* w = current_window()) w->leave_on_arrows = 1;
}

// Meant for routines of a running menu: n4run clears the flag as it starts, then tests it before
// each key, measures the items again and redraws the page.
void n4redraw(std::int16_t window) {
  if (W4Window* w = w4record(window)) w->redraw = 1;
}

void n4set_leave_keys(int key1, int key2, int range_low, int range_high) {
  W4LeaveKeys& d = w4leave_defaults();
  d.key1 = static_cast<std::int16_t>(key1);
  d.key2 = static_cast<std::int16_t>(key2);
  d.low = static_cast<std::int16_t>(range_low);
  d.high = static_cast<std::int16_t>(range_high);
}

void n4set_key_reader(N4KeyReader reader) { shared().key_reader = reader; }

int n4run_depth() { return shared().run_depth; }

// Call it only while no menu runs: a running menu would find its release count changed and could
// take its window for closed, and the depth would fall below 0 as it ends.
void n4reset() { dbkit::menu::shared() = dbkit::menu::Shared{}; }

int n4items_in_use() {
  return h4records_in_use(w4item_table());
}
