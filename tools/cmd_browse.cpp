// `dbktool browse TABLE [INDEX...]`: the general table editor. Opens a table
// with the indexes named and runs the browse/edit screen over it on the real
// terminal, with a browse line and an edit form laid out from the table's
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
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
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
  std::string error;               // the report the screen ended on
  std::vector<std::string> stale;  // the table's indexes left out of a change
  std::string table_file;          // the table's completed name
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

// Error reports kept to itself, for compiling other indexes' keys quietly.
class QuietReports : public dbkit::platform::BatchPlatform {
 public:
  void error_line(std::string_view) override {}
};

// The key expression stored in an index file's header, or "" when the file
// cannot be read as one.
std::string stored_key_expression(const std::string& path) {
  namespace fio = dbkit::platform;
  const int fd = fio::file_open(path, fio::OpenHow::read_only);
  if (fd < 0) return {};
  unsigned char header[280];
  const long long got = fio::file_read_at(fd, header, 0);
  fio::file_close(fd);
  if (got != static_cast<long long>(sizeof header)) return {};
  const char* text = reinterpret_cast<const char*>(header + 24);
  return std::string(text, strnlen(text, 256));
}

bool ends_with_ndx(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext == ".NDX";
}

// The index files in the table's folder that were not opened and whose key
// expression compiles against the table's fields: after a change of records
// they may no longer match the table.
std::vector<std::string> unopened_indexes(const std::string& table_file,
                                          const std::vector<std::string>& opened) {
  namespace fio = dbkit::platform;
  const std::string::size_type slash = table_file.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : table_file.substr(0, slash + 1);
  std::vector<std::string> names = fio::file_list_dir(folder.empty() ? "." : folder);
  std::sort(names.begin(), names.end());
  std::vector<std::string> out;
  QuietReports quiet;
  fio::Platform* previous = fio::set_platform(&quiet);
  for (const std::string& name : names) {
    if (!ends_with_ndx(name)) continue;
    const std::string path = folder + name;
    bool named = false;
    for (const std::string& o : opened) named = named || fio::file_same(o, path);
    if (named) continue;
    const std::string key = stored_key_expression(path);
    if (key.empty()) continue;
    char* code = nullptr;
    if (e4make_code(key.c_str(), &code) < 0) continue;
    std::free(code);
    out.push_back(path);
  }
  fio::set_platform(previous);
  return out;
}

int browse_program() {
  BrowseRun& r = run_state();
  w4clear_rows(-1);
  auto failed = [&] {
    r.error = w4last_error_line();
    d4close_every();
    return leave_screen(1);
  };
  r.ref = d4open_table(r.table.c_str());
  if (r.ref < 0) return failed();
  r.table_file = d4name_of(r.ref);
  std::int16_t first_index = -1;
  std::vector<std::string> opened;
  for (const std::string& name : r.indexes) {
    const std::int16_t i = i4open_file(name.c_str());
    if (i < 0) return failed();
    opened.push_back(i4name_of(i));
    if (first_index < 0) first_index = i;
  }
  // The first index named orders the records.
  if (first_index >= 0) i4current(first_index);
  r.title = " " + r.table + " ";
  b4browse_edit(browse_line, edit_form);
  if (b4changes() > 0) {
    d4current(r.ref);
    r.stale = unopened_indexes(r.table_file, opened);
  }
  const int closed = d4close_every();
  if (closed < 0) r.error = w4last_error_line();
  return leave_screen(closed < 0 ? 1 : 0);
}

}  // namespace

int dbktool_browse(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  bool raw = false;
  for (const std::string& a : args) {
    if (a == "--raw")
      raw = true;
    else if (a.rfind("--", 0) == 0)
      return dbktool_usage("browse TABLE [INDEX...] [--raw]");
    else
      words.push_back(a);
  }
  if (words.empty()) return dbktool_usage("browse TABLE [INDEX...] [--raw]");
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
  r.error.clear();
  r.stale.clear();
  const int status = dbkit::platform::run_on_terminal(browse_program);
  // Said again once the screen is restored, so that it is not lost with it.
  if (!r.error.empty()) dbkit::platform::platform().error_line(r.error);
  if (!r.stale.empty()) {
    std::string list, command = "dbktool reindex " + r.table_file;
    for (const std::string& name : r.stale) {
      list += (list.empty() ? "" : ", ") + name;
      command += " " + name;
    }
    dbktool_fail("records of " + r.table_file +
                 " changed; these indexes of the table were not opened and may now be "
                 "stale: " + list);
    dbkit::platform::platform().error_line("rebuild them with: " + command);
  }
  return status;
}

void dbktool_register_browse() {
  dbktool_register({"browse", "TABLE [INDEX...] [--raw]",
                    "Opens the table (and the indexes named; the first one\n"
                    "orders the records) in the browse/edit screen on the\n"
                    "terminal: a list of records and a form of one record,\n"
                    "laid out from the table's own fields, its text in code\n"
                    "page 437 (a table marked with another code page is\n"
                    "refused unless --raw is given). Only the indexes\n"
                    "named are kept up to date: when records changed, the\n"
                    "other index files of the table in its folder are listed\n"
                    "on standard error with the `dbktool reindex` command\n"
                    "that rebuilds them.\n"
                    "Keys: Up/Down and PgUp/PgDn move, T and B go to the\n"
                    "top and bottom record; M modifies, A adds, D marks\n"
                    "and U unmarks for deletion, Z switches list and form,\n"
                    "F1 or H shows the help, X or Esc leaves; in a form\n"
                    "Enter, Up/Down move between fields, Ctrl-Home and\n"
                    "Ctrl-End go to the first and last field, PgDn or\n"
                    "Ctrl-W saves and Esc drops the change.\n",
                    dbktool_browse});
}
