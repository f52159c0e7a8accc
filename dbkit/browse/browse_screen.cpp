// The browse/edit screen itself: b4browse_edit and b4set_hook, entering and
// switching the two modes, the command bar with its pull-down boxes, the key
// reader through which the bar and its boxes get every key, and the clean-up
// of the screen's windows.
#include <cstring>

#include "dbkit/browse/browse.h"
#include "dbkit/browse/browse_state.h"
#include "dbkit/get/get.h"
#include "dbkit/menu/menu.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/numtext.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

using namespace dbkit::browse;

namespace {

namespace keys = dbkit::keys;

// Resets the caller's handle to -1, so a second call on the same handle does nothing.
void close_if_made(std::int16_t& window) {
  if (window >= 0) w4close_window(window);
  window = -1;
}

// --- Item actions (each gets the item's return value) ------------------------

std::int16_t act_help(std::int16_t) {
  show_help();
  return 0;
}
std::int16_t act_modify(std::int16_t flag) {
  edit_step(flag);
  return 0;
}
std::int16_t act_add(std::int16_t flag) {
  add_record(flag);
  return 0;
}
std::int16_t act_delete(std::int16_t) {
  mark_record(true);
  return 0;
}
std::int16_t act_undelete(std::int16_t) {
  mark_record(false);
  return 0;
}
std::int16_t act_record(std::int16_t) {
  record_number_dialog();
  return 0;
}
std::int16_t act_top(std::int16_t) {
  go_top();
  return 0;
}
std::int16_t act_bottom(std::int16_t) {
  go_bottom();
  return 0;
}
// Hands the dialog's result back to the menu, where the other actions return 0; the F key in
// read_browse_key drops that result.
std::int16_t act_find(std::int16_t) {
  return static_cast<std::int16_t>(find_dialog());
}
std::int16_t act_switch(std::int16_t) {
  switch_mode();
  return 0;
}

// Adds a bar item: no hot key, no bright character.
void bar_item(const char* text, N4Routine action) {
  n4item_add(text);
  n4item_key(0, 0, -1);
  if (action != nullptr) n4item_action(action);
}

void bar_submenu(const char* text, std::int16_t* submenu) {
  bar_item(text, n4open_submenu);
  n4item_submenu(submenu);
}

void box_item(const char* text, N4Routine action) {
  n4item_add(text);
  n4item_action(action);
}

// Every key of the bar and of its boxes comes through here.
int read_browse_key() {
  Screen& s = screen();
  // Tested before the pending key, so a pending key survives the forced Esc and is delivered by
  // the next call.
  if (s.close_request) {
    s.close_request = false;
    return keys::kEsc;
  }
  int key;
  if (s.pending != 0) {
    key = s.pending;
    s.pending = 0;
  } else {
    key = g4read_key();
  }
  // Keys 1 to 254 are taken upper case (only a to z have another case).
  key = c4upper(key);
  const bool on_bar = w4current(-1) == s.bar;
  // In a box a plain letter belongs to the box's own items and is returned at once. On the bar the
  // same letter runs a command; the Alt letters run it from either place.
  if (!on_bar && key >= 'A' && key <= 'Z') return key;

  d4current(s.table);
  const int command =
      key >= 'A' && key <= 'Z' ? key : keys::alt_letter(key);
  switch (command) {
    case 'A': add_record(1); return 0;
    case 'B': go_bottom(); return 0;
    case 'C': add_record(0); return 0;
    case 'D': mark_record(true); return 0;
    case 'E':
      if (!s.edit_mode) switch_mode();
      return 0;
    case 'F': find_dialog(); return 0;
    case 'H': show_help(); return 0;
    case 'M': edit_step(1); return 0;
    case 'R': record_number_dialog(); return 0;
    case 'S':
      // Without an index menu the key is swallowed: nothing runs and 0 is returned.
      if (s.index_menu >= 0) n4run(s.index_menu);
      return 0;
    case 'T': go_top(); return 0;
    case 'U': mark_record(false); return 0;
    case 'X': return keys::kCtrlC;
    case 'Z':
      if (s.edit_mode) switch_mode();
      return 0;
    default: break;
  }
  switch (key) {
    case keys::kUp:
    case keys::kDown:
      // The record line moves only while the bar is current; in a box the arrow is just passed on.
      if (on_bar) line_move(key == keys::kUp ? -1 : 1);
      return key;
    case keys::kPgUp: page_up(); return 0;
    case keys::kPgDn: page_down(); return 0;
    case kResyncRequest: resync_after_ordering(); return 0;
    default: return key;
  }
}

}  // namespace

namespace dbkit::browse {

namespace {

// Needs edit_mode set beforehand: the form's first row is taken from its first field, while in
// browse mode the row set by the caller stays. A window without fields gives column 0.
void take_first_field() {
  Screen& s = screen();
  G4Field* f = g4field(g4first_field(s.data_window));
  s.cursor_col = f != nullptr ? f->col : 0;
  if (s.edit_mode) s.first_row = f != nullptr ? f->row : 0;
}

}  // namespace

void enter_edit_mode() {
  Screen& s = screen();
  s.data_window = s.edit_form();
  s.edit_mode = true;
  take_first_field();
  s.page_lines = 1;
  s.current_line = 0;
  // Names the mode the switch item leads to, not the present one.
  std::memcpy(s.mode_text, "Browse", 7);
  d4current(s.table);
  redraw_around();
  release_locks();
}

void enter_browse_mode() {
  Screen& s = screen();
  s.data_window = s.browse_line();
  s.edit_mode = false;
  s.first_row = 3;
  w4current(s.data_window);
  // A window too small for one line still gets one, so that moves keep a
  // line to stand on.
  const int rows = w4set_rows(-1);
  // Four rows are kept free of records: 25 rows give 21 lines, while 4 rows would give 0 and fall
  // back to 1.
  s.page_lines = rows - 3 - 1 > 0 ? rows - 3 - 1 : 1;
  s.current_line = 0;
  take_first_field();
  // Padded to the width of "Browse"; with the terminator either text is seven bytes and fits
  // mode_text.
  std::memcpy(s.mode_text, "Edit  ", 7);
  d4current(s.table);
  redraw_around();
  release_locks();
}

// Needs both layouts, since each mode builds its window anew. The old handle is cleared before the
// new layout runs, so the state never names a closed window meanwhile.
void switch_mode() {
  Screen& s = screen();
  if (s.browse_line == nullptr || s.edit_form == nullptr) return;
  hide_open_box();
  n4redraw(s.bar);
  const bool to_browse = s.edit_mode;
  w4close_window(s.data_window);
  s.data_window = -1;
  if (to_browse) {
    enter_browse_mode();
  } else {
    enter_edit_mode();
  }
}

}  // namespace dbkit::browse

void b4set_hook(B4Hook hook) { display_hook() = hook; }

void b4reset() {
  screen() = Screen{};
  display_hook() = nullptr;
}

// Runs the whole screen until the user leaves it. The state is reset at the start and not at the
// end, so b4changes still gives this run's count afterwards. Without a browse line there is no
// switch item and the screen stays in edit mode.
int b4browse_edit(B4Layout browse_line, B4Layout edit_form) {
  Screen& s = screen();
  const B4Hook hook = display_hook();
  s = Screen{};
  display_hook() = hook;
  if (edit_form == nullptr) return 0;

  const std::int16_t caller_window = w4current(-1);
  w4clear_rows(-1);
  s.browse_line = browse_line;
  s.edit_form = edit_form;
  s.table = d4current(-1);
  const int previous_lock_mode = d4read_lock_mode(2);

  synchronise();
  enter_edit_mode();
  // index_menu stays -1 otherwise, and that value decides below whether the Find item and its box
  // are made.
  if (i4seek_index() >= 0) build_index_menu();

  // Esc is left out of the leave keys while the bar is made and added before the boxes are made;
  // Ctrl-C, which the X command returns, is set for both.
  n4set_leave_keys(-1, keys::kCtrlC, -1, -1);
  s.bar = w4new(-1, -1, -1, -1);
  n4set_leave_keys(keys::kEsc, keys::kCtrlC, -1, -1);

  bar_item("Help", act_help);
  // The address is passed because the box does not exist yet: box_modify is still -1 here and gets
  // its handle further down.
  bar_submenu("Modify", &s.box_modify);
  bar_submenu("Add", &s.box_add);
  bar_submenu("Position", &s.box_position);
  if (s.index_menu >= 0) bar_submenu("Find", &s.box_find);
  if (browse_line != nullptr) bar_item(s.mode_text, act_switch);
  bar_item("Exit", nullptr);
  n4item_return(-1);

  s.box_modify = w4new(-1, -1, -1, -1);
  box_item("Modify Record", act_modify);
  // Reaches act_modify as its flag, so edit_step modifies the shown record instead of running the
  // edit step of Add.
  n4item_return(1);
  box_item("Delete Record", act_delete);
  box_item("Undelete Record", act_undelete);

  if (s.index_menu >= 0) {
    s.box_find = w4new(-1, -1, -1, -1);
    box_item("Find", act_find);
    n4item_add("Select Record Ordering Index");
    n4item_action(n4open_submenu);
    n4item_submenu(&s.index_menu);
  }

  s.box_position = w4new(-1, -1, -1, -1);
  box_item("Record", act_record);
  box_item("Top", act_top);
  box_item("Bottom", act_bottom);

  s.box_add = w4new(-1, -1, -1, -1);
  box_item("Add Blank", act_add);
  n4item_return(1);
  box_item("Add Copy", act_add);
  n4item_return(0);
  // Both items of this box begin with A, so this one takes C, the character at position 4 of "Add
  // Copy", counted from 0.
  n4item_key('C', 1, 4);

  n4pulldown(s.bar);
  w4current(s.bar);
  w4keep_image();
  n4set_key_reader(read_browse_key);
  n4run(s.bar);

  close_if_made(s.data_window);
  w4hide(s.bar);
  close_if_made(s.bar);
  n4set_key_reader(nullptr);
  close_if_made(s.index_menu);
  close_if_made(s.box_find);
  close_if_made(s.box_position);
  close_if_made(s.box_add);
  close_if_made(s.box_modify);
  d4current(s.table);
  d4read_lock_mode(previous_lock_mode);
  w4clear_rows(-1);
  // The caller may have had no window, or it may be gone by now, so it is selected only if it
  // still exists.
  if (caller_window >= 0 && w4is_window(caller_window))
    w4current(caller_window);
  return 0;
}
