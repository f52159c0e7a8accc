// `dbktool browse TABLE [INDEX...] [--index NAME...]`: the general table
// editor. Opens a table with every index it keeps (its books' pairs, or the
// ones named; the others are left out and marked by the first change) and
// runs the browse/edit screen over it on the real terminal, with a browse line and an edit form laid out from the table's
// own fields: names as headings and labels, fields in their widths, dates
// through "DD/MM/YY", whatever does not fit cut at the window's edge.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbkit/browse/browse.h"
#include "dbkit/get/get.h"
#include "dbkit/platform/batch.h"
#include "dbkit/platform/file_io.h"
#include "dbkit/platform/terminal.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
#include "tools/book_pairs.h"
#include "tools/dbktool.h"
#include "tools/encoding.h"

int dbktool_browse(const std::vector<std::string>& args);

namespace {

// The table and indexes asked for, and the table's title, kept for the
// layout routines (which take no arguments).
struct BrowseRun {
  std::string table;
  std::vector<std::string> indexes;
  std::string title;
  std::int16_t ref = -1;
  std::vector<std::string> kept;   // the indexes named by --index
  std::string error;               // the report the screen ended on
  std::vector<std::string> stale;  // the advice for indexes the changes marked
  std::string table_file;          // the table's completed name
  WritingTable writing;            // the table as opened, its kept and left-out indexes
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
  auto failed = [&] {
    r.error = w4last_error_line();
    d4close_every();
    return leave_screen(1);
  };
  // Every index the table's book pairs with it, and those named, are kept
  // up to date by the screen's writes; the table's other indexes are
  // marked half-changed by its first change.
  WritingTable& w = r.writing;
  std::vector<std::string> named = r.indexes;
  named.insert(named.end(), r.kept.begin(), r.kept.end());
  if (const std::string why = open_table_for_writing(r.table, named, w); !why.empty()) {
    r.error = "dbktool: " + why;
    d4close_every();
    return leave_screen(1);
  }
  r.ref = w.table;
  r.table_file = w.table_file;
  // The first index named orders the records.
  if (!r.indexes.empty()) {
    const std::string want = u4complete_name(r.indexes.front().c_str(), ".NDX");
    std::int16_t first = -1;
    for (std::int16_t i = i4first_index(r.ref); i >= 0 && first < 0; i = i4next_index(i))
      if (dbkit::platform::file_same(i4name_of(i), want)) first = i;
    if (first < 0) return failed();
    i4current(first);
  }
  r.title = " " + r.table + " ";
  b4browse_edit(browse_line, edit_form);
  d4current(r.ref);
  const int closed = d4close_every();
  if (closed < 0) r.error = w4last_error_line();
  r.stale = left_out_advice(w);
  return leave_screen(closed < 0 ? 1 : 0);
}

}  // namespace

int dbktool_browse(const std::vector<std::string>& args) {
  const char* usage = "browse TABLE [INDEX...] [--index NAME...] [--raw]";
  std::vector<std::string> words, kept;
  bool raw = false, in_index = false;
  for (const std::string& a : args) {
    if (a == "--raw") {
      raw = true;
      in_index = false;
    } else if (a == "--index") {
      in_index = true;
    } else if (a.rfind("--", 0) == 0) {
      return dbktool_usage(usage);
    } else if (in_index) {
      kept.push_back(a);
    } else {
      words.push_back(a);
    }
  }
  if (words.empty() || (in_index && kept.empty())) return dbktool_usage(usage);
  // The screen shows and stores code page 437: a table another program
  // wrote in another code page would be shown wrong and end up mixed.
  const int language = table_language_byte(words[0]);
  if (!raw && language >= 0 && code_page_of(language) != 437)
    return dbktool_fail(words[0] + " holds text in " + code_page_name(language) +
                        " (its language byte), written by another program: browse shows "
                        "and stores code page 437 and refuses it; --raw works on the bytes");
  BrowseRun& r = run_state();
  r.table = words[0];
  r.indexes.assign(words.begin() + 1, words.end());
  r.kept = kept;
  r.error.clear();
  r.stale.clear();
  const int status = dbkit::platform::run_on_terminal(browse_program);
  // Said again once the screen is restored, so that it is not lost with it.
  if (!r.error.empty()) dbkit::platform::platform().error_line(r.error);
  // Said once the screen is restored: the indexes the changes marked.
  for (std::size_t n = 0; n < r.stale.size(); ++n)
    dbkit::platform::platform().error_line((n == 0 ? "dbktool: " : "") + r.stale[n]);
  return status;
}

void dbktool_register_browse() {
  dbktool_register({"browse", "TABLE [INDEX...] [--index NAME...] [--raw]",
                    "Opens the table in the browse/edit screen on the\n"
                    "terminal: a list of records and a form of one record,\n"
                    "laid out from the table's own fields, its text in code\n"
                    "page 437 (a table marked with another code page is\n"
                    "refused unless --raw is given). The first INDEX named\n"
                    "orders the records (record order without one).\n"
                    "Every change keeps the table's indexes up to date, as\n"
                    "the programs do: for a table of a program's books (its\n"
                    "name, in a folder holding that program's tables) every\n"
                    "index its books pair with it; for any other table the\n"
                    "indexes named (INDEX or --index NAME). The table's\n"
                    "other index files in its folder (those whose key fits\n"
                    "its fields) are marked half-changed by the first change,\n"
                    "so that nothing uses them until `dbktool reindex`\n"
                    "rebuilds them, and are listed on standard error.\n"
                    "Keys: Up/Down and PgUp/PgDn move, T and B go to the\n"
                    "top and bottom record; M modifies, A adds, D marks\n"
                    "and U unmarks for deletion, Z switches list and form,\n"
                    "F1 or H shows the help, X or Esc leaves; in a form\n"
                    "Enter, Up/Down move between fields, Ctrl-Home and\n"
                    "Ctrl-End go to the first and last field, PgDn or\n"
                    "Ctrl-W saves and Esc drops the change.\n",
                    dbktool_browse});
}
