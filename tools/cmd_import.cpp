// `dbktool import TABLE FILE.csv`: checks every CSV row against the table's
// fields and, only when all are good, appends them all or nothing, the
// UTF-8 text of the file stored in code page 437, with every index the
// table keeps brought up to date (a book's own indexes, or those named with
// --index) and its other indexes marked half-changed. An import whose rows
// are the table's last records already is refused unless --again is given.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/platform.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"
#include "dbkit/window/numtext.h"
#include "tools/book_pairs.h"
#include "tools/cmd_table.h"
#include "tools/csv.h"
#include "tools/dbktool.h"
#include "tools/encoding.h"
#include "tools/open_table.h"

namespace {

// Builds the CSV rows into one memory block of fixed-length records and hands it to d4append_all
// in a single call. dbktool_import sorts the command's words into ImportArgs, and import_rows
// opens the table, turns the header into field numbers and checks each later row, with stored_form
// making the padded text of a field. A fault found on the way returns before the append.
// already_there then compares the block with the end of the table. The Closer closes the table on
// those early returns, while the paths on which records went in close it themselves.
std::string upper(const std::string& s) { return c4upper_copy(s); }

std::string trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  // A value of nothing but blanks has no first character to cut from, so it becomes the empty
  // string, which stored_form takes as a blank field.
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// The characters to store for `value` in field `f`, or the reason it does
// not fit in `why`.
bool stored_form(const F4Field& f, const std::string& value, std::string& out,
                 std::string& why) {
  // On success `out` is padded to this width, which check_row needs to lay it over the field's
  // place in the record.
  std::size_t width = static_cast<std::size_t>(f.width);
  switch (f.type) {
    case 'N':
    case 'F': {
      std::string v = trim(value);
      if (v.empty()) {
        // An empty number is stored as spaces and not as 0, so the two stay distinct in the table.
        out.assign(width, ' ');
        return true;
      }
      std::size_t i = 0;
      // Steps over one leading sign. The loop below takes digits and a single point, so a second
      // sign, "1e3" and "1,000" are all refused.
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
      // Catches a sign or a point with no digit, such as "-" or ".", which the loop lets through.
      if (digits == 0) {
        why = "\"" + value + "\" is not a number";
        return false;
      }
      // A double gives back any decimal number of up to 15 digits unchanged, but not every longer
      // one. Leading and trailing zeros count towards the 15 too.
      if (digits > 15) {
        why = "\"" + value + "\" has more digits than a number keeps exactly";
        return false;
      }
      // Extra decimals are refused and not rounded. With two decimals in the field 1.234 fails,
      // and so does 1.230, because the digits are counted and not the value.
      if (decimals > f.decimals) {
        why = "\"" + value + "\" has " + std::to_string(decimals) +
              (decimals == 1 ? " decimal" : " decimals") + "; the field takes " +
              (f.decimals == 0 ? std::string("none") : std::to_string(f.decimals));
        return false;
      }
      double d = c4text_to_double(v.c_str(), static_cast<int>(v.size()));
      std::string text = c4double_to_text(d, static_cast<std::int16_t>(width),
                                          static_cast<std::int16_t>(f.decimals));
      // An asterisk in the text is the sign of a number too wide for the field: 12345.67 needs 8
      // characters and does not go into 7.
      if (text.find('*') != std::string::npos) {
        why = "\"" + value + "\" does not fit in " + std::to_string(width) + " characters";
        return false;
      }
      out = text;
      // Numbers stand at the right of their field, so the spaces go in front.
      if (out.size() < width) out.insert(0, width - out.size(), ' ');
      return true;
    }
    case 'D': {
      std::string v = trim(value);
      if (v.empty()) {
        out.assign(width, ' ');
        return true;
      }
      // Takes out the dashes, so 2024-03-05 goes on as 20240305 and both forms share the checks
      // below.
      if (v.size() == 10 && v[4] == '-' && v[7] == '-') v = v.substr(0, 4) + v.substr(5, 2) + v.substr(8, 2);
      double day = 0;
      bool digits = v.size() == 8 && v.find_first_not_of("0123456789") == std::string::npos;
      // The digits are tested first, so the conversion is called only on eight digits. It then
      // decides whether they make a date.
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
      // Blank values pass, so a file that has a column for the memo field can still be imported
      // while that column is empty.
      if (!trim(value).empty()) {
        why = "memo fields cannot be imported (no memo file is kept)";
        return false;
      }
      out.assign(width, ' ');
      return true;
    default:
      // Spaces in the value are kept, as it is not trimmed. The length is in stored bytes: after
      // conversion to code page 437 an accented letter counts as one, while with --raw its UTF-8
      // bytes count one by one. A value that is too long is refused and not cut.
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

struct ImportArgs {
  std::string table, csv;
  std::vector<std::string> indexes;
  bool raw = false;
  bool again = false;
};

int import_rows(const ImportArgs& a);

}  // namespace

int dbktool_import(const std::vector<std::string>& args) {
  const char* usage = "import TABLE FILE.csv [--index NAME...] [--again] [--raw]";
  ImportArgs a;
  std::vector<std::string> words;
  // After --index, words are index names until another option comes, so the table and the file
  // have to stand before it or after a later option: T F.csv --index A B --raw.
  bool in_indexes = false;
  for (const std::string& w : args) {
    if (w == "--raw") {
      a.raw = true;
      in_indexes = false;
    } else if (w == "--again") {
      a.again = true;
      in_indexes = false;
    } else if (w == "--index") {
      in_indexes = true;
    } else if (w.rfind("--", 0) == 0) {
      return dbktool_usage(usage);
    } else if (in_indexes) {
      a.indexes.push_back(w);
    } else {
      words.push_back(w);
    }
  }
  // The second test catches a closing --index with no name after it.
  if (words.size() != 2 || (in_indexes && a.indexes.empty())) return dbktool_usage(usage);
  a.table = words[0];
  a.csv = words[1];
  return import_rows(a);
}

namespace {

std::string records_text(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " record" : " records");
}

std::string list_of(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Whether the table's last `count` records are, byte for byte, the `count`
// records about to be appended: the same file imported again. A record that
// cannot be read leaves it unknown, and the import is refused rather than
// risk the rows going in twice.
enum class Again { no, yes, unknown };
Again already_there(const unsigned char* records, std::size_t count, std::size_t length) {
  const std::int32_t have = d4record_count();
  // With no rows the loop below would not run and the answer would be yes, so that case is settled
  // here. The test against `have` also keeps the subtraction below from going under zero.
  if (count == 0 || have < 0 || static_cast<std::size_t>(have) < count) return Again::no;
  std::vector<unsigned char> stored(length);
  // From the last record back: a different file differs at once.
  for (std::size_t k = count; k-- > 0;) {
    // Record numbers start at 1. With 10 records stored and 3 to add, k runs 2, 1, 0 and n is 10,
    // 9, 8.
    const std::int32_t n = static_cast<std::int32_t>(static_cast<std::size_t>(have) - count + k + 1);
    if (d4read_stored(n, stored.data()) != 0) return Again::unknown;
    if (std::memcmp(stored.data(), records + k * length, length) != 0) return Again::no;
  }
  return Again::yes;
}

// The kept indexes whose change mark is set now.
std::vector<std::string> marked_of(const std::vector<std::string>& names) {
  // The marks are looked up at the time of the call, so it has to be called after the append to
  // show what the append left behind.
  std::vector<std::string> out;
  for (const std::string& n : names)
    if (index_file_marked(n)) out.push_back(n);
  return out;
}

int import_rows(const ImportArgs& a) {
  std::string text;
  // Read before the table is opened for writing, so a wrong file name leaves the table untouched.
  if (const int e = dbkit::platform::file_read_all(a.csv, text); e != 0)
    return dbktool_fail("cannot read " + a.csv + ": " + dbkit::platform::error_text(e));
  // One file never mixes two encodings.
  const int language = table_language_byte(a.table);

  WritingTable w;
  if (const std::string why = open_table_for_writing(a.table, a.indexes, w); !why.empty())
    return dbktool_fail(why);
  // Closes the table unless the import closed it itself: when nothing was
  // appended it is left as it was found, header and all.
  struct Closer {
    std::int16_t table;
    ~Closer() {
      // A null name means the number is no longer an open table, as after the closes further down,
      // and then nothing is done.
      if (table >= 0 && d4name_of(table) != nullptr) {
        d4current(table);
        d4close_current_unstamped();
      }
    }
  } closer{w.table};
  const TableView view = table_view(w.table);
  const TableView* t = &view;
  // Only a notice: the result of dbktool_fail is dropped and the import goes on with the table as
  // restored.
  if (const std::int32_t back = d4append_taken_back(w.table); back > 0)
    dbktool_fail("an earlier import into " + t->name + " stopped part-way; its " +
                 records_text(static_cast<std::size_t>(back)) +
                 " were taken back, so the table is as it was before it");
  if (!a.raw && language >= 0 && code_page_of(language) != 437)
    return dbktool_fail(std::string(t->name) + " holds text in " + code_page_name(language) +
                        " (its language byte), written by another program: import stores "
                        "code page 437 and refuses to mix the two; --raw stores the bytes "
                        "as they are");

  // Every row is checked before anything is written, into one block of
  // records back to back, as the file is read. The reports wait until the
  // whole file has been read as CSV: of a file that is not CSV only that is
  // said.
  const std::size_t length = static_cast<std::size_t>(t->record_length);
  std::vector<unsigned char> records;
  // One record for each line end is an estimate for the reservation. The header and line ends
  // inside quoted values make it too high, which does no harm.
  records.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) * length);
  std::vector<std::string> reports;
  // Entry c says where the value in CSV column c goes, so the order of the columns in the file
  // need not be that of the table.
  std::vector<int> columns;  // field numbers (-2 for the deletion-mark column)
  bool have_header = false;
  std::string header_fault;
  std::size_t good = 0;
  int bad = 0;
  std::string record(length, ' ');
  std::string stored, why, page437;
  auto check_header = [&](const CsvRow& header) {
    for (const std::string& raw : header.values) {
      std::string name = upper(trim(raw));
      int found = -1;
      if (name == "*") found = -2;
      // The test on `found` ends the search at the first match and also skips it for the "*"
      // column, whose -2 is neither a field number nor the -1 of a name not found.
      for (int i = 0; i < t->field_count && found == -1; ++i)
        if (dbktool_field_name(t->fields[i].name) == name) found = i;
      if (found == -1) {
        header_fault = a.csv + " line " + std::to_string(header.line) + ": \"" + raw +
                       "\" is not a field of " + t->name;
        return;
      }
      // With a field named twice the later value would overwrite the earlier one in the record, so
      // the header is refused.
      for (int c : columns)
        if (c == found) {
          header_fault = a.csv + " line " + std::to_string(header.line) + ": \"" + raw +
                         "\" is named twice";
          return;
        }
      columns.push_back(found);
    }
  };
  auto check_row = [&](const CsvRow& row) {
    auto where = [&] { return a.csv + " line " + std::to_string(row.line) + ": "; };
    // Must come before the loop, which goes by the number of columns and would read past the end
    // of a shorter row.
    if (row.values.size() != columns.size()) {
      reports.push_back(where() + std::to_string(row.values.size()) +
                        (row.values.size() == 1 ? " value for " : " values for ") +
                        std::to_string(columns.size()) +
                        (columns.size() == 1 ? " column" : " columns"));
      ++bad;
      return;
    }
    // Clears what the row before left. Fields the file does not name stay blank, and the space in
    // byte 0 makes the record a live one.
    record.assign(length, ' ');
    bool ok = true;
    // Stops at the first fault, so a row gives one report and `bad` counts rows and not values.
    for (std::size_t c = 0; c < columns.size() && ok; ++c) {
      const std::string& value = row.values[c];
      if (columns[c] == -2) {
        std::string mark = trim(value);
        if (mark != "" && mark != "*") {
          reports.push_back(where() + "the \"*\" column holds \"*\" or nothing");
          ok = false;
        } else {
          record[0] = mark.empty() ? ' ' : '*';
        }
        continue;
      }
      const F4Field& f = t->fields[columns[c]];
      std::size_t at = 0;
      if (!a.raw && !utf8_to_cp437(value, page437, at, why)) {
        const std::string w0 = where();
        reports.push_back(w0.substr(0, w0.size() - 2) + " column " + std::to_string(c + 1) +
                          " character " + std::to_string(at) + ": field " +
                          dbktool_field_name(f.name) + ": " + why);
        ok = false;
      } else if (!stored_form(f, a.raw ? value : page437, stored, why)) {
        // The reason quotes the value: back in UTF-8 for the message.
        reports.push_back(where() + "field " + dbktool_field_name(f.name) + ": " +
                          (a.raw ? why : to_utf8(why, 437)));
        ok = false;
      } else {
        // Replaces as many bytes as it puts in, so the record keeps its length and the fields
        // after this one stay in place.
        record.replace(static_cast<std::size_t>(f.offset), stored.size(), stored);
      }
    }
    if (!ok) {
      ++bad;
      return;
    }
    // Only good rows get here, so the block is exactly `good` times `length` bytes, as
    // already_there and d4append_all are told.
    records.insert(records.end(), record.begin(), record.end());
    ++good;
  };
  std::string error;
  const bool parsed = csv_each(
      text,
      [&](const CsvRow& row) {
        if (!have_header) {
          have_header = true;
          check_header(row);
        } else if (header_fault.empty()) {
          check_row(row);
        }
      },
      error);
  if (!parsed) return dbktool_fail(a.csv + " " + error);
  if (!have_header) return dbktool_fail(a.csv + " has no header row");
  if (!header_fault.empty()) return dbktool_fail(header_fault);
  for (const std::string& r : reports) dbktool_fail(r);
  if (bad > 0)
    return dbktool_fail("nothing imported: " + std::to_string(bad) +
                        (bad == 1 ? " bad row" : " bad rows"));

  // --again skips the comparison altogether, so it also gets past stored records that cannot be
  // read.
  const Again again = a.again ? Again::no : already_there(records.data(), good, length);
  if (again == Again::unknown)
    return dbktool_fail("nothing imported: the last records of " + t->name +
                        " could not be read to see whether " + a.csv +
                        " was imported before; --again imports it without looking");
  if (again == Again::yes)
    return dbktool_fail("nothing imported: the last " + records_text(good) + " of " + t->name +
                        " are the " + std::to_string(good) + (good == 1 ? " row" : " rows") +
                        " of " + a.csv + " already (it was imported before); --again "
                        "imports them once more");

  // The result has three cases: 0 when all is done, 1 when the records are in but the indexes were
  // not finished, and anything else when the append failed.
  const int appended = d4append_all(records.data(), static_cast<std::int32_t>(good));
  if (appended == 1) {
    // The records are in: only the marks of some indexes stayed.
    // The storage's report (the line before) says what failed.
    std::string m = "imported " + records_text(good) + " into " + t->name +
                    ", but finishing its indexes failed";
    const std::vector<std::string> marked = marked_of(w.kept);
    if (!marked.empty()) {
      std::string command = "dbktool reindex " + t->name;
      for (const std::string& n : marked) command += " " + n;
      m += "; these indexes are marked half-changed: " + list_of(marked) +
           " (rebuild them with: " + command + ")";
    }
    // Records were added, so this is the ordinary close and not the unstamped one of the Closer,
    // which then finds the table closed.
    d4current(w.table);
    d4close_current();
    return dbktool_fail(m);
  }
  if (appended != 0) {
    std::string m = "nothing imported: appending to " + t->name + " failed";
    if (d4append_unfinished(t->name.c_str())) {
      m += "; the records written so far could not be cut off: the next command that "
           "opens " + t->name + " to write it (dbktool import or reindex, or the program) "
           "takes them back";
    } else {
      m += "; the table is as before the import";
    }
    D4LengthFit fit;
    if (d4length_fit(w.table, &fit) == 0 && fit.whole_records < fit.header_count)
      m += "; it holds fewer whole records than its header counts: restore it from a backup "
           "copy, or keep its whole records with: dbktool check --repair " + a.table;
    const std::vector<std::string> marked = marked_of(w.kept);
    if (!marked.empty()) {
      std::string command = "dbktool reindex " + t->name;
      for (const std::string& n : marked) command += " " + n;
      m += "; these indexes could not be put back and are marked half-changed: " +
           list_of(marked) + " (rebuild them with: " + command + ")";
    }
    // The table is still open here. The Closer closes it unstamped, as the import added nothing to
    // it.
    return dbktool_fail(m);
  }
  // Asked before the close, since d4record_count works on the current table.
  const std::int32_t count = d4record_count();
  d4current(w.table);
  if (d4close_current() != 0) {
    // The header's count was written with the records; only the close's
    // own writes failed.
    return dbktool_fail("imported " + records_text(good) + " into " + t->name +
                        ", but closing it failed" +
                        ": the records are in the table and its header counts them");
  }
  std::string done = "imported " + records_text(good) + " into " + t->name + " (" +
                     records_text(static_cast<std::size_t>(count)) + " now)\n";
  if (!w.kept.empty()) done += "indexes kept up to date: " + list_of(w.kept) + "\n";
  dbktool_print(done);
  // The advice goes to the error line, so standard output holds just the result of the import.
  for (const std::string& line : left_out_advice(w))
    dbkit::platform::platform().error_line("dbktool: " + line);
  return kDbktoolOk;
}

}  // namespace
