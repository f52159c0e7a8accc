// `dbktool browse TABLE [INDEX...]`: the general table editor. Opens a table
// with the indexes named and runs the browse/edit screen over it on the real
// terminal, with a browse line and an edit form laid out from the table's
// own fields: names as headings and labels, fields in their widths, dates
// through "DD/MM/YY", whatever does not fit cut at the window's edge.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbkit/browse/browse.h"
#include "dbkit/get/get.h"
#include "dbkit/platform/terminal.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window.h"
#include "tools/dbktool.h"

int dbktool_browse(const std::vector<std::string>& args);

namespace {

// The table and indexes asked for, and the table's title, kept for the
// layout routines (which take no arguments).
struct BrowseRun {
  std::string table;
  std::vector<std::string> indexes;
  std::string title;
  std::int16_t ref = -1;
};
BrowseRun& run_state() {
  static BrowseRun r;
  return r;
}

// Usable columns of the full-width windows below (a frame on either side).
constexpr int kInnerCols = 78;
constexpr int kFormRows = 21;
constexpr int kLabelCol = 1;
constexpr int kLabelWidth = 11;

struct TableField {
  std::int32_t ref;
  std::string name;
  char type;
  int width;  // characters shown when there is room
};

std::vector<TableField> table_fields() {
  std::vector<TableField> out;
  const std::int16_t t = run_state().ref;
  for (int i = 0; i < d4field_count_of(t); ++i) {
    const F4Field& f = *d4field_at(t, i);
    if (f.type == 'M') continue;  // memo fields are not edited
    const std::int32_t ref = (static_cast<std::int32_t>(t) << 16) | i;
    int width = f.width;
    if (f.type == 'D') width = 8;
    if (f.type == 'L') width = 1;
    out.push_back({ref, std::string(f.name, strnlen(f.name, 10)), f.type,
                   std::max(1, width)});
  }
  return out;
}

// Places a table field, shown in at most `room` characters; a date is not
// cut (its picture gives its width), so it needs room for all of it.
bool place(std::int16_t row, int col, const TableField& f, int room) {
  if (room <= 0) return false;
  if (f.type == 'D' && room < f.width) return false;
  if (g4from_field(row, static_cast<std::int16_t>(col), f.ref) == nullptr)
    return false;
  if (f.type == 'D') g4set_picture("DD/MM/YY");
  if (room < f.width)
    g4set_width(static_cast<std::int16_t>(f.width),
                static_cast<std::int16_t>(room));
  return true;
}

void open_window(const char* title) {
  w4new(1, 0, 23, 79);
  w4set_border(kW4DoubleFrame, 7);
  w4set_title(0, -1, title, 7);
  w4keep_image();
  w4show(-1);
  g4drop_all(0);
}

std::int16_t browse_line() {
  open_window(run_state().title.c_str());
  int col = 1;  // column 0 holds the deletion marker
  for (const TableField& f : table_fields()) {
    if (col >= kInnerCols) break;
    const int room = std::min(f.width, kInnerCols - col);
    if (!place(-1, col, f, room)) break;
    const int heading = std::min<int>(static_cast<int>(f.name.size()),
                                      kInnerCols - col);
    w4put_field(1, static_cast<std::int16_t>(col), f.name.c_str(), heading);
    col += std::max(f.width, static_cast<int>(f.name.size())) + 1;
  }
  return w4current(-1);
}

std::int16_t edit_form() {
  open_window(run_state().title.c_str());
  const std::vector<TableField> fields = table_fields();
  // One column of labels and fields; a second one at the middle when the
  // table has more fields than rows.
  const int columns = fields.size() > static_cast<std::size_t>(kFormRows) ? 2 : 1;
  const int column_span = kInnerCols / columns;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int block = static_cast<int>(i) / kFormRows;
    if (block >= columns) break;
    const std::int16_t row = static_cast<std::int16_t>(i % kFormRows);
    const int label_col = kLabelCol + block * column_span;
    const int field_col = label_col + kLabelWidth;
    const int room = (block + 1) * column_span - field_col - 1;
    w4put_text(row, static_cast<std::int16_t>(label_col),
               fields[i].name.c_str());
    place(row, field_col, fields[i], std::min(fields[i].width, room));
  }
  return w4current(-1);
}

// Leaves the terminal as a shell expects it: cleared, with the cursor shown
// at the top-left corner (also after an error report, which hides it).
int leave_screen(int status) {
  w4clear_rows(-1);
  w4current(0);
  w4place_cursor(0, 0);
  return status;
}

int browse_program() {
  BrowseRun& r = run_state();
  w4clear_rows(-1);
  r.ref = d4open_table(r.table.c_str());
  if (r.ref < 0) return leave_screen(1);
  std::int16_t first_index = -1;
  for (const std::string& name : r.indexes) {
    const std::int16_t i = i4open_file(name.c_str());
    if (i < 0) {
      d4close_every();
      return leave_screen(1);
    }
    if (first_index < 0) first_index = i;
  }
  // The first index named orders the records.
  if (first_index >= 0) i4current(first_index);
  r.title = " " + r.table + " ";
  b4browse_edit(browse_line, edit_form);
  const int closed = d4close_every();
  return leave_screen(closed < 0 ? 1 : 0);
}

}  // namespace

int dbktool_browse(const std::vector<std::string>& args) {
  if (args.empty()) return dbktool_usage("browse TABLE [INDEX...]");
  BrowseRun& r = run_state();
  r.table = args[0];
  r.indexes.assign(args.begin() + 1, args.end());
  return dbkit::platform::run_on_terminal(browse_program);
}

void dbktool_register_browse() {
  dbktool_register({"browse", "TABLE [INDEX...]",
                    "Opens the table (and the indexes named; the first one\n"
                    "orders the records) in the browse/edit screen on the\n"
                    "terminal: a list of records and a form of one record,\n"
                    "laid out from the table's own fields.\n",
                    dbktool_browse});
}
