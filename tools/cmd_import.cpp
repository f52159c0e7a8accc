// `dbktool import TABLE FILE.csv`: checks every CSV row against the table's
// fields and, only when all are good, appends them, the UTF-8 text of the
// file stored in code page 437.
#include <cstring>
#include <string>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"
#include "dbkit/window/numtext.h"
#include "tools/cmd_table.h"
#include "tools/csv.h"
#include "tools/dbktool.h"
#include "tools/encoding.h"
#include "tools/open_table.h"

namespace {

std::string upper(const std::string& s) { return c4upper_copy(s); }

std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The characters to store for `value` in field `f`, or the reason it does
// not fit in `why`.
bool stored_form(const F4Field& f, const std::string& value, std::string& out,
                 std::string& why) {
  std::size_t width = static_cast<std::size_t>(f.width);
  switch (f.type) {
    case 'N':
    case 'F': {
      std::string v = trim(value);
      if (v.empty()) {
        out.assign(width, ' ');
        return true;
      }
      std::size_t i = 0;
      if (v[0] == '-' || v[0] == '+') i = 1;
      int digits = 0, decimals = 0;
      bool point = false;
      for (; i < v.size(); ++i) {
        if (v[i] >= '0' && v[i] <= '9') {
          ++digits;
          if (point) ++decimals;
        } else if (v[i] == '.' && !point) {
          point = true;
        } else {
          why = "\"" + value + "\" is not a number";
          return false;
        }
      }
      if (digits == 0) {
        why = "\"" + value + "\" is not a number";
        return false;
      }
      if (digits > 15) {
        why = "\"" + value + "\" has more digits than a number keeps exactly";
        return false;
      }
      if (decimals > f.decimals) {
        why = "\"" + value + "\" has " + std::to_string(decimals) +
              (decimals == 1 ? " decimal" : " decimals") + "; the field takes " +
              (f.decimals == 0 ? std::string("none") : std::to_string(f.decimals));
        return false;
      }
      double d = c4text_to_double(v.c_str(), static_cast<int>(v.size()));
      std::string text = c4double_to_text(d, static_cast<std::int16_t>(width),
                                          static_cast<std::int16_t>(f.decimals));
      if (text.find('*') != std::string::npos) {
        why = "\"" + value + "\" does not fit in " + std::to_string(width) + " characters";
        return false;
      }
      out = text;
      if (out.size() < width) out.insert(0, width - out.size(), ' ');
      return true;
    }
    case 'D': {
      std::string v = trim(value);
      if (v.empty()) {
        out.assign(width, ' ');
        return true;
      }
      if (v.size() == 10 && v[4] == '-' && v[7] == '-') v = v.substr(0, 4) + v.substr(5, 2) + v.substr(8, 2);
      double day = 0;
      bool digits = v.size() == 8 && v.find_first_not_of("0123456789") == std::string::npos;
      if (!digits || c4date_to_day_number(v.c_str(), &day) != 0 || width < 8) {
        why = "\"" + value + "\" is not a date (CCYYMMDD or CCYY-MM-DD)";
        return false;
      }
      out = v;
      out.resize(width, ' ');
      return true;
    }
    case 'L': {
      std::string v = trim(value);
      if (v.empty()) {
        out.assign(width, ' ');
        return true;
      }
      if (v.size() != 1 || std::strchr("TtFfYyNn?", v[0]) == nullptr) {
        why = "\"" + value + "\" is not a logical value (T, F, Y, N or ?)";
        return false;
      }
      out = upper(v);
      out.resize(width, ' ');
      return true;
    }
    case 'M':
      if (!trim(value).empty()) {
        why = "memo fields cannot be imported (no memo file is kept)";
        return false;
      }
      out.assign(width, ' ');
      return true;
    default:
      if (value.size() > width) {
        why = "\"" + value + "\" is longer than " + std::to_string(width) + " characters";
        return false;
      }
      out = value;
      out.resize(width, ' ');
      return true;
  }
}

}  // namespace

namespace {
int import_rows(const std::vector<std::string>& args, bool raw);
}  // namespace

int dbktool_import(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  bool raw = false;
  for (const std::string& a : args) {
    if (a == "--raw")
      raw = true;
    else
      words.push_back(a);
  }
  if (words.size() != 2 || words[0].rfind("--", 0) == 0 || words[1].rfind("--", 0) == 0)
    return dbktool_usage("import TABLE FILE.csv [--raw]");
  return import_rows(words, raw);
}

namespace {

int import_rows(const std::vector<std::string>& args, bool raw) {
  std::string text;
  if (const int e = dbkit::platform::file_read_all(args[1], text); e != 0)
    return dbktool_fail("cannot read " + args[1] + ": " + dbkit::platform::error_text(e));
  std::vector<CsvRow> rows;
  std::string error;
  if (!csv_parse(text, rows, error)) return dbktool_fail(args[1] + " " + error);
  if (rows.empty()) return dbktool_fail(args[1] + " has no header row");

  std::int16_t table = d4open_table(args[0].c_str());
  if (table < 0) return dbktool_fail(OpenTable::failure(args[0]));
  struct Closer {
    ~Closer() { d4close_every(); }
  } closer;
  const TableView view = table_view(table);
  const TableView* t = &view;
  // One file never mixes two encodings.
  const int language = table_language_byte(args[0]);
  if (!raw && language >= 0 && code_page_of(language) != 437)
    return dbktool_fail(std::string(t->name) + " holds text in " + code_page_name(language) +
                        " (its language byte), written by another program: import stores "
                        "code page 437 and refuses to mix the two; --raw stores the bytes "
                        "as they are");

  // Header: field numbers (-2 for the deletion-mark column).
  const CsvRow& header = rows[0];
  std::vector<int> columns;
  for (const std::string& raw : header.values) {
    std::string name = upper(trim(raw));
    int found = -1;
    if (name == "*") found = -2;
    for (int i = 0; i < t->field_count && found == -1; ++i)
      if (dbktool_field_name(t->fields[i].name) == name) found = i;
    if (found == -1)
      return dbktool_fail(args[1] + " line " + std::to_string(header.line) + ": \"" + raw +
                          "\" is not a field of " + t->name);
    for (int c : columns)
      if (c == found)
        return dbktool_fail(args[1] + " line " + std::to_string(header.line) + ": \"" +
                            raw + "\" is named twice");
    columns.push_back(found);
  }

  // Every row checked before anything is written.
  std::size_t length = static_cast<std::size_t>(t->record_length);
  std::vector<std::string> records;
  int bad = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    std::string where = args[1] + " line " + std::to_string(row.line) + ": ";
    if (row.values.size() != columns.size()) {
      dbktool_fail(where + std::to_string(row.values.size()) +
                   (row.values.size() == 1 ? " value for " : " values for ") +
                   std::to_string(columns.size()) +
                   (columns.size() == 1 ? " column" : " columns"));
      ++bad;
      continue;
    }
    std::string record(length, ' ');
    bool ok = true;
    for (std::size_t c = 0; c < columns.size() && ok; ++c) {
      const std::string& value = row.values[c];
      if (columns[c] == -2) {
        std::string mark = trim(value);
        if (mark != "" && mark != "*") {
          dbktool_fail(where + "the \"*\" column holds \"*\" or nothing");
          ok = false;
        } else {
          record[0] = mark.empty() ? ' ' : '*';
        }
        continue;
      }
      const F4Field& f = t->fields[columns[c]];
      std::string stored, why, page437;
      std::size_t at = 0;
      if (!raw && !utf8_to_cp437(value, page437, at, why)) {
        dbktool_fail(where.substr(0, where.size() - 2) + " column " + std::to_string(c + 1) +
                     " character " + std::to_string(at) + ": field " +
                     dbktool_field_name(f.name) + ": " + why);
        ok = false;
      } else if (!stored_form(f, raw ? value : page437, stored, why)) {
        // The reason quotes the value: back in UTF-8 for the message.
        dbktool_fail(where + "field " + dbktool_field_name(f.name) + ": " +
                     (raw ? why : to_utf8(why, 437)));
        ok = false;
      } else {
        record.replace(static_cast<std::size_t>(f.offset), stored.size(), stored);
      }
    }
    if (!ok) {
      ++bad;
      continue;
    }
    records.push_back(std::move(record));
  }
  if (bad > 0)
    return dbktool_fail("nothing imported: " + std::to_string(bad) +
                        (bad == 1 ? " bad row" : " bad rows"));

  for (const std::string& record : records) {
    std::memcpy(t->buffer, record.data(), length);
    if (d4add_record() != 0) return dbktool_fail("appending to " + std::string(t->name) + " failed");
  }
  std::int32_t count = d4record_count();
  auto records_text = [](std::size_t n) {
    return std::to_string(n) + (n == 1 ? " record" : " records");
  };
  dbktool_print("imported " + records_text(records.size()) + " into " + t->name + " (" +
                records_text(static_cast<std::size_t>(count)) + " now)\n");
  if (d4close_current() != 0) return dbktool_fail("closing " + std::string(t->name) + " failed");
  return kDbktoolOk;
}

}  // namespace
