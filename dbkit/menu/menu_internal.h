// Internal to the menu module: the item record kept in the window system's
// menu-item table, and the state shared by every menu (the typed prefix, the
// key reader, the item whose routine is running).
#pragma once

#include <cstdint>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/window/h4.h"
#include "dbkit/window/window_record.h"

namespace dbkit::menu {

// One menu item. Its chain links (next, previous) are the record table's own.
struct Item {
  std::int16_t row, col;  // in the usable area; -1: placed by the grid
  std::int16_t window;
  const char* text;
  std::int16_t skip;
  std::int16_t hot_key;
  std::int16_t choose_at_once;
  std::int16_t hot_key_place;
  const char* message;
  std::int32_t colour;
  N4Routine action;
  N4Routine key_routine;
  std::int16_t return_value;
  std::int16_t* submenu;
  std::int16_t tag;
};

constexpr int kPrefixMax = 20;

struct Shared {
  char prefix[kPrefixMax + 1] = {};
  int prefix_len = 0;
  N4KeyReader key_reader = nullptr;
  // The item whose action or key routine runs now (n4open_submenu reads its
  // submenu); -1 outside a routine.
  std::int16_t acting_item = -1;
  int run_depth = 0;
  // Per window handle: how often its chain of items was released.
  std::vector<unsigned> close_counts;
};

Shared& shared();

// The item record, or nullptr for a handle not in use.
Item* item(std::int16_t handle);
// The current window's last item, or nullptr.
Item* last_item_of_current();
int text_length(const char* text);
// True when the item opens its submenu through its action or key routine.
bool opens_submenu(const Item& it);
// Reports error 700 with the routine's name when `window` is not defined.
bool check_window(std::int16_t window, const char* routine);
// Changes of a window's chain of items: bumped whenever the window's items
// are released, so that a running menu sees that an action closed it.
unsigned closes_of(std::int16_t window);

}  // namespace dbkit::menu
