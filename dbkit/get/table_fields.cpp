// Fields bound to a table's record buffer (g4from_field) and the
// non-editable display of a table field (g4show_field).
#include <algorithm>
#include <cstring>

#include "dbkit/get/field_internal.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"
#include "dbkit/window/window.h"

namespace {

// Widest table field a data-entry field edits.
constexpr int kWidestField = 256;

}  // namespace

G4Field* g4from_field(std::int16_t row, std::int16_t col, std::int32_t field_ref) {
  char type = static_cast<char>(f4type_of(field_ref));
  char* data = f4data_at(field_ref);
  int width = f4width_of(field_ref);
  // A field of no width (a damaged file) has no characters to edit.
  if (!data || width <= 0) return nullptr;
  // A date field too narrow for its eight characters is edited as the
  // characters it has, so that nothing past it is read or written.
  if (type == 'D' && width < 8) type = 'C';
  switch (type) {
    case 'C':
    case 'N':
    case 'F':
    case 'L': {
      G4Field* f = g4add(row, col, data, type == 'F' ? 'N' : (type == 'L' ? 'C' : type));
      if (!f) return nullptr;
      width = std::min(width, kWidestField);
      f->input_width = f->display_width = static_cast<std::int16_t>(width);
      f->decimals = static_cast<std::int16_t>(std::max(f4decimals_of(field_ref), 0));
      if (type == 'L') f->picture = "L";
      return f;
    }
    case 'D':
      return g4add(row, col, data, 'D');
    default:
      return nullptr;  // memo fields and unknown types place nothing
  }
}

int g4show_field(std::int16_t row, std::int16_t col, std::int32_t field_ref) {
  char type = static_cast<char>(f4type_of(field_ref));
  const char* data = f4data_at(field_ref);
  if (!data) return -1;
  int width = std::max(f4width_of(field_ref), 0);
  if (type == 'D' && width < 8) type = 'C';  // too narrow for a date
  switch (type) {
    case 'C':
    case 'F':
    case 'L':
    case 'N': {
      w4put_field(row, col, data, width);
      return 0;
    }
    case 'D': {
      char date[9];
      std::memcpy(date, data, 8);
      date[8] = 0;
      const char* text = c4date_picture(date, dbkit::get::kDefaultDatePicture);
      w4put_field(row, col, text, static_cast<int>(std::strlen(dbkit::get::kDefaultDatePicture)));
      return 0;
    }
    default:
      return 0;  // memo fields write nothing
  }
}
