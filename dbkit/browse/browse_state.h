// The browse/edit screen's one state record and the steps its commands are
// made of, shared by the files of this module: the screen and its key reader
// (browse_screen.cpp), drawing and moving (browse_page.cpp), changing records
// (browse_records.cpp) and the dialogs (browse_dialogs.cpp).
#pragma once

#include <cstdint>

#include "dbkit/browse/browse.h"

namespace dbkit::browse {

// The pending key value that asks the key reader for a re-sync after a new
// ordering was chosen.
inline constexpr int kResyncRequest = -2;

struct Screen {
  B4Layout browse_line = nullptr;
  B4Layout edit_form = nullptr;
  bool edit_mode = true;
  std::int16_t table = -1;  // the table the screen runs over

  std::int16_t data_window = -1;
  std::int16_t bar = -1;
  std::int16_t box_modify = -1, box_add = -1, box_position = -1,
               box_find = -1;
  std::int16_t index_menu = -1;

  int first_row = 0;      // row of the data window where line 0 is drawn
  int page_lines = 1;     // records on a page
  int current_line = 0;   // line of the shown record, from 0
  int lines_filled = 0;   // lines of the page holding a record
  std::int32_t shown = 0;  // record the user is on; 0 none, -1 unset
  bool no_record = false;  // no record to show in the current order
  int cursor_col = 0;      // column of the data window's first field

  int pending = 0;             // key left over from a form, or the re-sync
  bool close_request = false;  // makes the key reader give Esc once
  std::int32_t saved_record = 0;  // table's record at the last redraw

  char mode_text[8] = "BROWSE";  // the mode-switch item's text
  char find_text[101] = {};      // the Find dialog's text
  std::int32_t record_asked = 0;  // the Record Number dialog's number
  int changes = 0;  // records written, added or (un)marked by this run
};

Screen& screen();
B4Hook& display_hook();

// --- Keeping the table at the shown record (browse_page.cpp) -----------------
void reread();
void synchronise();

// --- Drawing ------------------------------------------------------------------
void draw_line(int line);
// The deletion marker of the line whose fields are set.
void draw_marker(bool deleted);
void fill_page(std::int32_t record);
void redraw_around();
void place_cursor();
void hide_open_box();
void release_locks();

// --- Moving -------------------------------------------------------------------
void line_move(int direction);
void page_up();
void page_down();
void go_top();
void go_bottom();

// --- Changing records (browse_records.cpp) ------------------------------------
int edit_step(int flag);
void add_record(int flag);
void mark_record(bool deleted);

// --- Modes (browse_screen.cpp) --------------------------------------------------
void enter_edit_mode();
void enter_browse_mode();
void switch_mode();

// --- Dialogs (browse_dialogs.cpp) -------------------------------------------------
void show_help();
void record_number_dialog();
int find_dialog();
void build_index_menu();
void resync_after_ordering();

}  // namespace dbkit::browse
