// The pieces every ledger layout routine is made of: the framed window with
// its centred title, the date-and-time line and the memory line on its top
// row, the headings and fields of a list row, and the labels, fields,
// pictures and messages of a form. A screen's layout is a table of these.
#pragma once

#include <cstdint>
#include <span>

#include "invledger/books/ledger_books.h"

// One layout window (screen rows and columns; a last column left of the
// first means the right edge of the screen).
struct LayoutWindow {
  std::int16_t first_row, first_col, last_row, last_col;
  const char* title;
  std::int32_t title_colour;
  bool date_line;    // "Date & Time" with today's date and the time
  bool memory_line;  // "Unused Memory left " with the free memory
};

// One column of a list row: its heading on row 1 and its field on the list
// row. The field holds `holds` characters and shows `shows` of them; 0 for
// both keeps the field's table width, and `holds` 0 with `shows` above 0
// keeps the table width but shows fewer.
struct ListColumn {
  const char* heading;
  std::int16_t heading_col;
  std::int32_t LedgerBooks::*field;
  std::int16_t field_col;
  std::int16_t holds = 0;
  std::int16_t shows = 0;
};

// One line of a form: a label at column 1 and, unless the line is text only
// (no field), the field on the label's row with its picture and message
// (nullptr: none).
struct FormLine {
  std::int16_t row;
  const char* label;
  std::int32_t LedgerBooks::*field = nullptr;
  std::int16_t field_col = 0;
  const char* picture = nullptr;
  const char* message = nullptr;
};

// Layout routines: define and show the window, keep its fields for repeated
// reads, write its lines, place the fields and return the window, current.
std::int16_t ledger_lay_list(const LayoutWindow& window, std::span<const ListColumn> columns,
                             const LedgerBooks& books);
std::int16_t ledger_lay_form(const LayoutWindow& window, std::span<const FormLine> lines,
                             const LedgerBooks& books);
