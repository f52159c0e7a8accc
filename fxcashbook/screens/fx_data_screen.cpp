// The cashbook's one data-screen routine and the pieces its layout routines
// share: the window every layout opens, the date, time and memory lines, and
// the placing of list columns and form lines from tables.
#include "fxcashbook/screens/fx_data_screen.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "dbkit/get/get.h"
#include "dbkit/platform/platform.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window.h"
#include "fxcashbook/fx_shell.h"

namespace {

const FxBooks* g_books = nullptr;

// Writes exactly `width` characters of `text` (cut or padded with blanks).
void put_padded(std::int16_t row, std::int16_t col, const char* text, std::size_t width) {
  std::string s = text ? text : "";
  s.resize(width, ' ');
  w4put_field(row, col, s.c_str(), static_cast<int>(width));
}

// The text of an expression's result, copied out of the shared result area.
std::string evaluated(const char* expression) {
  const char* r = e4evaluate(expression);
  if (!r) return std::string();
  const int n = e4result_length();
  return std::string(r, static_cast<std::size_t>(n > 0 ? n : 0));
}

// Today's date as DD/MM/YY (the picture result is a shared area too).
std::string today() {
  const std::string stored = evaluated("date()");
  if (stored.size() != 8) return std::string();
  const char* shown = c4date_picture(stored.c_str(), "DD/MM/YY");
  return shown ? std::string(shown) : std::string();
}

}  // namespace

const FxBooks* fx_screen_books() { return g_books; }

void fx_no_display(std::int16_t, std::int16_t) {}

void fx_run_data_screen(FxBooks& books, const FxDataScreen& screen, bool own_windows) {
  if (own_windows) {
    fx_close_menu_window();
    fx_close_backdrop();
  }
  d4open_table(screen.table);
  for (const char* index : screen.indexes)
    if (index) i4open_file(index);
  b4set_hook(screen.hook);
  g_books = &books;
  b4browse_edit(screen.browse_line, screen.edit_form);
  g_books = nullptr;
  if (own_windows) {
    fx_close_menu_window();
    fx_close_backdrop();
  }
}

void fx_open_layout(std::int16_t first_row, std::int16_t first_col, std::int16_t last_row,
                    std::int16_t last_col, const char* title, std::int32_t title_colour) {
  w4new(first_row, first_col, last_row, last_col);
  w4set_border(kW4DoubleFrame, 7);
  w4set_title(0, -1, title, title_colour);
  w4keep_image();
  w4show(-1);
  g4drop_all(0);
}

void fx_date_and_time_line() {
  w4put_text(0, 1, "Date & Time");
  put_padded(0, 13, today().c_str(), 8);
  put_padded(0, 22, evaluated("time()").c_str(), 8);
}

void fx_date_line() {
  w4put_text(1, 1, "Date ");
  put_padded(1, 13, today().c_str(), 8);
}

void fx_memory_line() {
  w4put_text(0, 40, "Unused Memory left ");
  long long bytes = dbkit::platform::platform().free_memory();
  constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
  if (bytes > kMax) bytes = kMax;
  if (bytes < -kMax) bytes = -kMax;
  w4put_long(0, 60, static_cast<std::int32_t>(bytes), 6);
}

void fx_place_columns(const FxBooks& books, std::initializer_list<FxListColumn> columns) {
  for (const FxListColumn& c : columns) {
    w4put_text(1, c.heading_col, c.heading);
    const std::int32_t ref = books.*c.field;
    if (!g4from_field(-1, c.field_col, ref)) continue;
    if (c.shown > 0) {
      const std::int16_t holds =
          c.holds > 0 ? c.holds : static_cast<std::int16_t>(f4width_of(ref));
      g4set_width(holds, c.shown);
    }
    if (c.picture) g4set_picture(c.picture);
  }
}

void fx_place_form(const FxBooks& books, std::initializer_list<FxFormLine> lines) {
  for (const FxFormLine& l : lines) {
    w4put_text(l.row, 1, l.label);
    if (!l.field) continue;
    // The field goes on the label's row.
    if (!g4from_field(w4cursor_row(), l.field_col, books.*l.field)) continue;
    if (l.picture) g4set_picture(l.picture);
    if (l.message) g4set_message(l.message);
  }
}
