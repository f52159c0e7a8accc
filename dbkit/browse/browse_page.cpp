// Drawing the page of the browse/edit screen and moving through the table:
// keeping the table at the shown record, filling and redrawing the page,
// the cursor, line and page moves, Top and Bottom.
#include <algorithm>

#include "dbkit/browse/browse_state.h"
#include "dbkit/get/get.h"
#include "dbkit/menu/menu.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

namespace dbkit::browse {

Screen& screen() {
  static Screen s;
  return s;
}

// Returned by reference, so the same call serves to read the hook and to set it.
B4Hook& display_hook() {
  static B4Hook hook = nullptr;
  return hook;
}

namespace {

G4Field* first_field_of(std::int16_t window) {
  return g4field(g4first_field(window));
}

// Every field of the data window to one colour and, in browse mode, to the
// row of the given line.
void set_fields(int line, std::int32_t colour) {
  Screen& s = screen();
  for (std::int16_t h = g4first_field(s.data_window); h >= 0;
       h = g4next_field(h)) {
    G4Field* f = g4field(h);
    if (f == nullptr) break;
    // In edit mode the fields keep the rows the form gave them; in browse mode one set of fields
    // is moved from line to line to draw the whole page.
    if (!s.edit_mode) f->row = static_cast<std::int16_t>(s.first_row + line);
    f->colour = colour;
  }
}

}  // namespace

void release_locks() { d4release(-1); }

// Page drawing leaves the table beyond the shown record, so the moves call this before stepping.
// It does nothing if the table already stands there.
void reread() {
  Screen& s = screen();
  if (s.no_record) return;
  if (d4record_number() != s.shown) d4move_to(s.shown);
}

// A step forward and back tries out the position in the current ordering. At the end of the file,
// or when the step gives -3, the first record is taken instead. If even that is at the end, there
// is no record to show.
void synchronise() {
  Screen& s = screen();
  if (d4at_end() == 1 || d4step(1) == -3) {
    d4first();
  } else {
    d4step(-1);
  }
  if (d4at_end() == 1) {
    s.no_record = true;
    s.shown = 0;
  } else {
    s.no_record = false;
    s.shown = d4record_number();
  }
}

void draw_line(int line) {
  Screen& s = screen();
  set_fields(line, 7);
  const std::int16_t row = static_cast<std::int16_t>(s.first_row + line);
  if (display_hook() != nullptr) {
    display_hook()(s.data_window, row);
    d4current(s.table);
    w4current(s.data_window);
  }
  draw_marker(d4is_deleted() == 1);
  g4show_all();
}

// The marker stands one column left of the data window's first field. A
// first field at the window's left edge has no such column inside the
// window, where the marker would land under the field and never show: it is
// then drawn on the frame's left side, which comes back when the mark goes.
void draw_marker(bool deleted) {
  Screen& s = screen();
  G4Field* f = first_field_of(s.data_window);
  if (f == nullptr) return;
  if (f->col > 0) {
    w4put_text(f->row, static_cast<std::int16_t>(f->col - 1),
               deleted ? "*" : " ");
    return;
  }
  const W4Window* w = w4record(s.data_window);
  if (w == nullptr || w->frame == nullptr || w->output_handle >= 0 ||
      f->row < 0 || f->row >= w->rows || w->first_col < 1)
    return;
  const char cell[2] = {deleted ? '*' : w->frame[2], '\0'};
  const std::int16_t was = w4current(0);
  w4put_coloured(static_cast<std::int16_t>(w->first_row + f->row),
                 static_cast<std::int16_t>(w->first_col - 1), cell, 1,
                 w->frame_colour);
  w4current(was);
}

void fill_page(std::int32_t record) {
  Screen& s = screen();
  s.lines_filled = 0;
  w4current(s.data_window);
  w4show(s.data_window);
  s.shown = -1;
  if (s.no_record) {
    d4move_to(0);
  } else if (d4at_end() != 1 || record != d4record_number()) {
    // At the end of the file there is no record to read: the buffer is
    // blank already and the page shows blank fields.
    d4move_to(record);
  }
  bool blank = false;
  for (int i = 0; i < s.page_lines; ++i) {
    w4current(s.data_window);
    draw_line(i);
    if (blank || d4at_end() == 1) continue;
    ++s.lines_filled;
    if (i == s.current_line) s.shown = d4record_number();
    // A step that fails (reported already, as by an index refused until it
    // is rebuilt) leaves the buffer on this line's record: the lines below
    // show blank fields, not copies of it under other records' places.
    if (d4step(1) < 0) {
      d4move_to(0);
      blank = true;
    }
  }
}

void redraw_around() {
  Screen& s = screen();
  s.saved_record = d4record_number();
  reread();
  d4step(-s.current_line);
  fill_page(d4record_number());
  place_cursor();
}

void place_cursor() {
  Screen& s = screen();
  w4current(s.data_window);
  w4place_cursor(static_cast<std::int16_t>(s.first_row + s.current_line),
                 static_cast<std::int16_t>(s.cursor_col));
}

// Acts on the current window, so it has to come before place_cursor or fill_page, which make the
// data window current.
void hide_open_box() {
  Screen& s = screen();
  const std::int16_t w = w4current(-1);
  if (w < 0 || w == s.bar || w == s.data_window) return;
  n4redraw(w);
  w4hide(w);
}

void line_move(int direction) {
  Screen& s = screen();
  reread();
  const int r = d4step(direction);
  // No move took place; shown is unchanged, and the next reread returns the table to it.
  if (r < 0 || r == 1 || r == 3) return;
  s.current_line += direction;
  s.shown = d4record_number();
  if (s.current_line >= 0 && s.current_line < s.page_lines) {
    place_cursor();
    release_locks();
    return;
  }
  s.current_line = s.current_line < 0 ? 0 : s.page_lines - 1;
  hide_open_box();
  redraw_around();
  release_locks();
}

void page_up() {
  Screen& s = screen();
  reread();
  // The first press goes to the top line of the page; a press made there moves a whole page.
  if (s.current_line != 0) {
    d4step(-s.current_line);
    s.current_line = 0;
    s.shown = d4record_number();
    place_cursor();
    release_locks();
    return;
  }
  d4step(-s.page_lines);
  s.shown = d4record_number();
  hide_open_box();
  redraw_around();
  release_locks();
}

void page_down() {
  Screen& s = screen();
  reread();
  if (s.current_line < s.lines_filled - 1) {
    d4step(s.lines_filled - 1 - s.current_line);
    s.current_line = s.lines_filled - 1;
    s.shown = d4record_number();
    place_cursor();
    release_locks();
    return;
  }
  // A result of 3 means the step passed the last record, so one step back returns to it.
  // current_line is kept, which puts the record reached on the bottom line: from 20, a 20-line
  // page goes on to 21 to 40.
  if (d4step(s.page_lines) == 3) d4step(-1);
  s.shown = d4record_number();
  hide_open_box();
  redraw_around();
  release_locks();
}

void go_top() {
  Screen& s = screen();
  d4first();
  s.current_line = 0;
  s.shown = d4record_number();
  hide_open_box();
  redraw_around();
  release_locks();
}

void go_bottom() {
  Screen& s = screen();
  d4last();
  const std::int32_t last = d4record_number();
  // With 100 records and 20 lines this steps back 19, to record 81, so the last record fills the
  // last line.
  d4step(1 - s.page_lines);
  hide_open_box();
  fill_page(d4record_number());
  // Set after fill_page, which chose shown by the old cursor line.
  s.shown = s.no_record ? 0 : last;
  s.current_line = s.lines_filled > 0 ? s.lines_filled - 1 : 0;
  place_cursor();
  release_locks();
}

}  // namespace dbkit::browse
