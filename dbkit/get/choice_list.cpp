// The choice list of a field: a box menu opened below the field (by the
// field's key routine, or on F1 / Ctrl-L) whose chosen item's text becomes
// the field's text, and the layout that prepares those menus.
#include <algorithm>
#include <cstring>

#include "dbkit/get/field_internal.h"
#include "dbkit/menu/menu.h"
#include "dbkit/window/error.h"
#include "dbkit/window/h4.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

namespace {

// The return value of the item with handle 0, which cannot be told from
// "no item" as minus its handle.
constexpr int kItemZero = 0x7FFF;

bool uses_choice_list(const G4Field& f) {
  return f.key_routine == g4menu || f.key_routine == g4menu_key;
}

// Gives every item of the menu window minus its own handle as its return
// value (the item-setting operation acts on the window's last item).
void number_items(std::int16_t menu) {
  W4Window* m = w4record(menu);
  if (!m) return;
  std::int16_t saved_last = m->last_item;
  std::int16_t caller = w4current(menu);
  H4Table& items = w4item_table();
  for (std::int16_t h = m->first_item; h >= 0 && h4in_use(items, h); h = h4next(items, h)) {
    m->last_item = h;
    n4item_return(static_cast<std::int16_t>(h == 0 ? kItemZero : -h));
  }
  m->last_item = saved_last;
  w4current(caller);
}

}  // namespace

void g4menu_layout(std::int16_t window) {
  W4Window* w = w4record(window);
  if (!w) return;
  for (std::int16_t h = w->first_field; G4Field* f = g4field(h); h = g4next_field(h)) {
    if (!uses_choice_list(*f)) continue;
    std::int16_t menu = f->key_value;
    W4Window* m = w4record(menu);
    if (!m) continue;
    m->leave_key1 = dbkit::keys::kEsc;
    m->leave_key2 = static_cast<std::int16_t>(dbkit::keys::kShiftTab);
    m->leave_low = 0;
    m->leave_high = 127;
    n4calc(menu, static_cast<std::int16_t>(w->first_row + f->row + 1),
           static_cast<std::int16_t>(w->first_col + f->col));
    number_items(menu);
  }
}

int g4menu_key(G4Field* field, char* edit_text, std::int16_t menu_window) {
  int key = g4read_entry_key();
  if (key != dbkit::keys::kF1 && key != dbkit::keys::ctrl('L')) return key;
  int r = g4menu(field, edit_text, menu_window);
  return (r == dbkit::keys::kEsc || r == dbkit::keys::ctrl('Q')) ? -1 : r;
}

int g4menu(G4Field* field, char* edit_text, std::int16_t menu_window) {
  using namespace dbkit::get;
  w4field_message(nullptr);
  std::int16_t caller = w4current(menu_window);
  if (!field || field->input_width < 0 || field->input_width > 257) {
    w4report(950, "g4menu");
    w4current(caller);
    return 0;
  }
  W4Window* m = w4record(menu_window);
  if (m) m->start_item = n4find_item(edit_text);
  int r = n4run(menu_window);
  w4current(caller);
  if (r == kItemZero) r = 0;
  if (r <= 0) {
    std::int16_t item = static_cast<std::int16_t>(-r);
    H4Table& items = w4item_table();
    bool ours = m && h4created(items) && h4in_use(items, item) &&
                h4first(items, item) == h4first(items, m->first_item);
    // An empty menu comes back with 0 too: nothing was chosen.
    if (!ours) return 0;
    const char* text = n4item_text_of(item);
    std::memset(edit_text, ' ', kEditMax);
    std::size_t n = text ? strnlen(text, kEditMax) : 0;
    std::memcpy(edit_text, text, n);
    w4field_message(field->message);
    return kEnter;
  }
  switch (r) {
    case 2: case 3: case 14: case 17: case 18: case kEsc:
    case kPgUp: case kPgDn: case kCtrlEnd: case kCtrlHome:
      return r;
    case 5: case 19: case 26: case kShiftTab: case kUp: case kLeft:
      return kShiftTab;
    default:
      return kEnter;
  }
}
