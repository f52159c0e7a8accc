// The one data-screen routine of the cashbook: a table made current by name
// with its indexes named again, a display hook, and the browse/edit screen
// run with a pair of layout routines; and what the layout routines share
// (the books of the screen running, the window every layout opens, the
// date, time and free-memory lines).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "dbkit/browse/browse.h"
#include "fxcashbook/books/fx_books.h"

struct FxDataScreen {
  const char* table;       // made current with d4open_table
  const char* indexes[3];  // named again with i4open_file; nullptr: none
  B4Layout browse_line;    // nullptr: form only
  B4Layout edit_form;
  B4Hook hook;  // the display hook set for this screen
};

// Runs the screen on `books`. With `own_windows` the menu's windows are
// hidden and closed before it, and whatever is left of them after it.
void fx_run_data_screen(FxBooks& books, const FxDataScreen& screen, bool own_windows);

// The books of the screen running now (the layout routines take no
// arguments); nullptr between screens.
const FxBooks* fx_screen_books();

// The display hook of every screen but the entry-only one.
void fx_no_display(std::int16_t window, std::int16_t row);

// The first steps of every layout routine: the window defined, framed with
// double lines, titled on row 0, centred, shown with an image of its own,
// its fields kept for repeated reads.
void fx_open_layout(std::int16_t first_row, std::int16_t first_col, std::int16_t last_row,
                    std::int16_t last_col, const char* title, std::int32_t title_colour);
// "Date & Time", today's date and the time of day on row 0.
void fx_date_and_time_line();
// "Date " and today's date on row 1.
void fx_date_line();
// "Unused Memory left " and the free memory in bytes on row 0.
void fx_memory_line();

// One column of a browse line: heading on row 1, field on the list row.
// `shown` 0: the field's table width; otherwise it holds `holds` (0: its
// table width) and shows `shown`.
struct FxListColumn {
  const char* heading;
  std::int16_t heading_col;
  std::int32_t FxBooks::*field;
  std::int16_t field_col;
  std::int16_t holds;
  std::int16_t shown;
  const char* picture;  // nullptr: none
};
void fx_place_columns(const FxBooks& books, std::initializer_list<FxListColumn> columns);

// One line of an edit form: the label at column 1 of its row and the field
// on the label's row; `field` nullptr writes the label only.
struct FxFormLine {
  std::int16_t row;
  const char* label;
  std::int32_t FxBooks::*field;
  std::int16_t field_col;
  const char* picture;  // nullptr: none
  const char* message;  // nullptr: none
};
void fx_place_form(const FxBooks& books, std::initializer_list<FxFormLine> lines);
