// Drawing a ledger layout window from its table: the frame and title, the
// date-and-time and memory lines, list headings and fields on the list row,
// form labels and their fields.
#include "invledger/screens/screen_layout.h"

#include "dbkit/get/get.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/window/window.h"

namespace {

// The list row: the browse/edit screen sets the row of every field of the
// list window each time it draws a record.
constexpr std::int16_t kListRow = -1;
constexpr std::int16_t kHeadingRow = 1;
constexpr std::int16_t kLabelCol = 1;

// Row 0 of the current window: "Date & Time", today's date as DD/MM/YY and
// the time of day, eight characters each.
void date_and_time_line() {
  w4put_text(0, 1, "Date & Time");
  if (const char* today = e4evaluate("date()")) {
    // The evaluation area holds the date text; the picture's result goes to
    // an area of its own.
    w4put_field(0, 13, c4date_picture(today, "DD/MM/YY"), 8);
  }
  if (const char* time = e4evaluate("time()")) w4put_field(0, 22, time, 8);
}

// Row 0 of the current window: the free memory, asked for each time the
// line is drawn, right-aligned in six characters.
void memory_line() {
  w4put_text(0, 40, "Unused Memory left ");
  w4put_long(0, 60, w4free_memory(), 6);
}

void open_window(const LayoutWindow& window) {
  w4new(window.first_row, window.first_col, window.last_row, window.last_col);
  w4set_border(kW4DoubleFrame, 7);
  w4set_title(0, -1, window.title, window.title_colour);
  w4keep_image();
  w4show(-1);
  g4drop_all(0);
  if (window.date_line) date_and_time_line();
  if (window.memory_line) memory_line();
}

}  // namespace

std::int16_t ledger_lay_list(const LayoutWindow& window, std::span<const ListColumn> columns,
                             const LedgerBooks& books) {
  open_window(window);
  for (const ListColumn& c : columns) {
    w4put_text(kHeadingRow, c.heading_col, c.heading);
    const std::int32_t field = books.*c.field;
    // A field that was never found places nothing; the widths must not go
    // to the field placed before it.
    if (g4from_field(kListRow, c.field_col, field) == nullptr) continue;
    if (c.shows > 0) {
      g4set_width(c.holds > 0 ? c.holds : static_cast<std::int16_t>(f4width_of(field)), c.shows);
    }
  }
  return w4current(-1);
}

std::int16_t ledger_lay_form(const LayoutWindow& window, std::span<const FormLine> lines,
                             const LedgerBooks& books) {
  open_window(window);
  for (const FormLine& line : lines) {
    w4put_text(line.row, kLabelCol, line.label);
    if (line.field == nullptr) continue;
    if (g4from_field(w4cursor_row(), line.field_col, books.*line.field) == nullptr) continue;
    if (line.picture != nullptr) g4set_picture(line.picture);
    if (line.message != nullptr) g4set_message(line.message);
  }
  return w4current(-1);
}
