// `dbktool info` and `dbktool dump`: a table's header and fields, and its
// records as aligned text or CSV in UTF-8 (or the bytes as stored), read
// without changing the file; and the registration of the table commands.
#include <algorithm>
#include <cstring>
#include <string>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"
#include "dbkit/table/u4.h"
#include "tools/cmd_table.h"
#include "tools/csv.h"
#include "tools/dbktool.h"
#include "tools/encoding.h"
#include "tools/open_table.h"

namespace {

// Turns a dBASE table's header, field descriptors and record buffer into text on standard output.
// Both commands open the table through OpenTable, take a view of it and compare the header's count
// with the whole records in the file. The dump then moves from record to record with d4first and
// d4step; each value is cut from the view's one buffer, so it must be copied out before the next
// step. Bytes stay in the table's own code page until a line or CSV value is finished, and only
// then become UTF-8.
std::string pad(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// Pads on the left so that numbers line up on their last digit. Text longer than the width comes
// back whole: it shifts its column but loses no characters.
std::string right(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Removes blanks only, not tabs or zero bytes. Leading blanks go only when `left` is set, since in
// a character field they may be data. An all-blank string gives an empty one either way.
std::string trim(std::string_view s, bool left) {
  std::size_t b = 0, e = s.size();
  if (left)
    while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

// A field in the record buffer has no terminator, so exactly f.width bytes are copied, padding
// blanks included.
std::string field_text(const TableView* t, const F4Field& f) {
  return std::string(reinterpret_cast<const char*>(t->buffer) + f.offset,
                     static_cast<std::size_t>(f.width));
}

// A number another program could not fit in its field: all stars.
bool overflow_mark(const F4Field& f, const std::string& text) {
  // Only numeric types can carry the mark; stars in a character field are ordinary text.
  if (f.type != 'N' && f.type != 'F') return false;
  const std::string v = trim(text, true);
  // A blank number must be ruled out first: find_first_not_of finds nothing in an empty string
  // either, and would make it count as all stars.
  return !v.empty() && v.find_first_not_of('*') == std::string::npos;
}

// The record count the table's header holds.
std::uint32_t header_count(const TableView* t) {
  std::uint32_t stored = 0;
  // Header bytes 4 to 7 hold the count, lowest byte first, so the loop starts at byte 7. Bytes 2C
  // 01 00 00 give 0x12C, which is 300, whatever the byte order of the machine.
  for (int i = 3; i >= 0; --i) stored = (stored << 8) | t->header[4 + i];
  return stored;
}

// A table whose file holds fewer whole records than its header counts was
// cut short: what is read from it is not all the table held. The message,
// or "" when the file holds them all. While another process holds the
// table's append area (a writer part-way through a change) that is no
// verdict: the message says so instead.
std::string cut_short(const TableView* t, std::int32_t whole, std::int16_t table) {
  const std::uint32_t stored = header_count(t);
  // A negative `whole` gives no verdict, and testing it first keeps the cast from making it a huge
  // count. A file with more records than the header counts is not cut short either: 100 in the
  // header and 103 in the file give "".
  if (whole < 0 || stored <= static_cast<std::uint32_t>(whole)) return "";
  D4LengthFit fit;
  // Asked only once the counts disagree. The answer changes the wording, not the outcome: both
  // messages are non-empty, and the callers take any non-empty text as a failure.
  if (d4length_fit(table, &fit) == 0 && fit.unlocked)
    return t->name + " holds fewer records than its header counts, but it is " +
           u4holder_text(fit.holder) +
           ", which may be changing it now; run the command again later (--wait to wait)";
  return t->name + " is cut short: its header counts " + std::to_string(stored) +
         " records, the file holds " + std::to_string(whole) +
         " whole ones (restore it from a backup, or `dbktool check --repair " + t->name +
         "` sets the count to those after saying how many are lost)";
}

// The table's language byte, read from its header; 0 when unreadable.
int language_byte(const TableView* t) { return std::max(table_language_byte(t->name), 0); }

}  // namespace

// A name that fills all ten bytes may have no zero after it, so the length is bounded instead of
// trusting a terminator.
std::string dbktool_field_name(const char* stored) {
  return std::string(stored, strnlen(stored, 10));
}

// Prints the whole description before judging the file, so a table that is cut short is still
// shown in full and only the exit status and a message tell of it.
int dbktool_info(const std::vector<std::string>& args) {
  if (args.size() != 1) return dbktool_usage("info TABLE");
  OpenTable look(args[0], true);
  const TableView view = table_view(look.table);
  // A view without a buffer is how a failed open shows. `t` points at the local view and must not
  // outlive this call.
  const TableView* t = view.buffer ? &view : nullptr;
  if (t == nullptr) return dbktool_fail(OpenTable::failure(args[0]));
  char version[8];
  std::snprintf(version, sizeof version, "0x%02X", t->header[0]);
  char date[16];
  // Byte 1 is the year less 1900, bytes 2 and 3 the month and day: 124, 4, 1 prints 2024-04-01.
  // The bytes are printed unchecked, so three zeros give 1900-00-00.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", 1900 + t->header[1], t->header[2],
                t->header[3]);
  const std::uint32_t stored = header_count(t);
  const std::int32_t whole = d4record_count();
  std::string s;
  s += "table          " + std::string(t->name) + "\n";
  s += "version        " + std::string(version) + "\n";
  s += "last update    " + std::string(date) + "\n";
  s += "records        " + std::to_string(whole) + " (header says " +
       std::to_string(stored) + ")\n";
  s += "header length  " + std::to_string(t->header_length) + "\n";
  s += "record length  " + std::to_string(t->record_length) + "\n";
  s += "fields         " + std::to_string(t->field_count) + "\n";
  s += "   # name       type width dec offset\n";
  for (int i = 0; i < t->field_count; ++i) {
    const F4Field& f = t->fields[i];
    // A type byte outside printable ASCII is shown as '?', so a damaged descriptor cannot send
    // control characters to the terminal.
    char type = (f.type >= 0x20 && f.type < 0x7F) ? f.type : '?';
    // The widths 4, 10, 5, 3 and 6 match the heading line above; change the two together.
    s += right(std::to_string(i + 1), 4) + " " + pad(dbktool_field_name(f.name), 10) + " " +
         std::string(1, type) + "    " + right(std::to_string(f.width), 5) + " " +
         right(std::to_string(f.decimals), 3) + " " + right(std::to_string(f.offset), 6) +
         "\n";
  }
  dbktool_print(s);
  if (const std::string why = cut_short(t, whole, look.table); !why.empty()) return dbktool_fail(why);
  return kDbktoolOk;
}

// Errors in the arguments or on opening end the command before any output. A file cut short is
// announced first and still dumped, and a read error is reported after the records already read.
int dbktool_dump(const std::vector<std::string>& args) {
  const char* usage = "dump TABLE [--csv] [--raw] [--index INDEX]";
  std::string table_name, index_name;
  bool csv = false, raw = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--csv") {
      csv = true;
    } else if (args[i] == "--raw") {
      raw = true;
    } else if (args[i] == "--index") {
      if (i + 1 >= args.size()) return dbktool_usage(usage);
      // Takes the next word whatever it looks like and steps past it, so that the loop does not
      // then take it for the table.
      index_name = args[++i];
    } else if (table_name.empty() && args[i].rfind("--", 0) != 0) {
      table_name = args[i];
    } else {
      return dbktool_usage(usage);
    }
  }
  if (table_name.empty()) return dbktool_usage(usage);
  // Checked before the table is opened, and needed because the pointer is called further down.
  if (!index_name.empty() && dbktool_index_opener() == nullptr)
    return dbktool_fail("--index is not available in this build");

  OpenTable look(table_name, true);
  const TableView view = table_view(look.table);
  const TableView* t = view.buffer ? &view : nullptr;
  if (t == nullptr) return dbktool_fail(OpenTable::failure(table_name));
  // The table has to be open by now, as the opener works on the current table. After it succeeds,
  // the steps through the records follow the index.
  if (!index_name.empty() && dbktool_index_opener()(index_name.c_str()) < 0)
    return dbktool_fail(OpenTable::failure("the index " + index_name));
  // Said first, so that a dump cut off with the file is never taken for all.
  const std::string short_of = cut_short(t, d4record_count(), look.table);
  // The returned status is dropped here because the dump goes on; the last line of the function
  // turns a non-empty `short_of` into a failure.
  if (!short_of.empty()) dbktool_fail(short_of);

  // Text leaves in UTF-8, from the code page the table says it holds.
  const int page = code_page_of(language_byte(t));
  // Applied after trimming and padding, which count stored bytes: a character of one byte in the
  // table can take two or three in UTF-8, and widths counted then would not line up.
  auto shown = [&](const std::string& bytes) { return raw ? bytes : to_utf8(bytes, page); };
  long stars = 0;
  // Counts into `stars` as it goes, so it must be called just once for each field of a record.
  auto value_of = [&](const F4Field& f) {
    std::string v = field_text(t, f);
    if (!raw && overflow_mark(f, v)) {
      ++stars;
      // As many blanks as there were stars keep the text columns in place; for CSV they are
      // trimmed away to an empty value.
      v.assign(v.size(), ' ');
    }
    return v;
  };

  std::string out;
  if (csv) {
    out += "*";
    for (int i = 0; i < t->field_count; ++i) {
      out += ',';
      out += csv_quote(dbktool_field_name(t->fields[i].name));
    }
    out += "\n";
  } else {
    // "record" is six characters, the width the record numbers are aligned to below, and the star
    // stands over the deletion mark.
    std::string line = "record *";
    for (int i = 0; i < t->field_count; ++i) {
      const F4Field& f = t->fields[i];
      std::string name = dbktool_field_name(f.name);
      line += ' ';
      // A column is as wide as the longer of field and name. Here the name is padded to the
      // field's width; below, the value, which has that width already, is padded to the name's
      // length. PRICE1 with width 4 takes six places in both.
      line += pad(name, static_cast<std::size_t>(f.width));
    }
    out += trim(line, false) + "\n";
  }
  int r = d4first();
  // Both 0 and 1 are taken as a record ready in the buffer. Anything else ends the loop, and only
  // a negative result is reported as a failure afterwards.
  while (r == 0 || r == 1) {
    // Byte 0 of the record is the deletion mark. Any byte but a blank counts as deleted, not just
    // '*'.
    bool deleted = t->buffer[0] != ' ';
    if (csv) {
      out += deleted ? "*" : "";
      for (int i = 0; i < t->field_count; ++i) {
        const F4Field& f = t->fields[i];
        std::string v = value_of(f);
        // In these types leading blanks are only padding; a character field keeps its own.
        bool left = f.type == 'N' || f.type == 'F' || f.type == 'L' || f.type == 'D' ||
                    f.type == 'M';
        out += ',';
        out += csv_quote(shown(trim(v, left)));
      }
    } else {
      std::string line = right(std::to_string(d4record_number()), 6);
      line += ' ';
      line += deleted ? '*' : ' ';
      for (int i = 0; i < t->field_count; ++i) {
        const F4Field& f = t->fields[i];
        std::string name = dbktool_field_name(f.name);
        line += ' ';
        line += pad(value_of(f), name.size());
      }
      out += shown(trim(line, false));
    }
    out += "\n";
    // Writes out in pieces of a little over 65536 bytes, so a large table is never held whole in
    // memory. The test follows a finished line, so no piece ends inside a record.
    if (out.size() > 1 << 16) {
      dbktool_print(out);
      out.clear();
    }
    r = d4step(1);
  }
  // Sends what is left, also after a read error, so that the records read so far arrive before the
  // messages.
  dbktool_print(out);
  // This is a notice only: the exit status does not change for it.
  if (stars > 0)
    dbktool_fail(std::to_string(stars) + (stars == 1 ? " number was" : " numbers were") +
                 " all stars (another program's mark of a value too wide for its field) "
                 "and dumped empty; --raw keeps them");
  if (r < 0)
    return dbktool_fail("reading " + std::string(t->name) +
                        (index_name.empty() ? "" : " in the order of the index " + index_name) +
                        " failed: the dump is incomplete");
  return short_of.empty() ? kDbktoolOk : kDbktoolFailed;
}

// The table of commands keeps these pointers without copying the text, so they must stay valid, as
// string literals do. Each help text ends in a newline because `COMMAND --help` prints it as it
// stands.
void dbktool_register_table() {
  dbktool_register({"create", "TABLE NAME:TYPE:WIDTH[:DEC] ...",
                    "Makes a new, empty dBASE III table; an existing file is never touched.\n"
                    "TYPE is C (text, width 1-254), N or F (number, width 1-19, DEC\n"
                    "decimals), D (date, width 8) or L (logical, width 1); D and L need\n"
                    "no width. Memo fields (M) are refused: no memo file is made. Example:\n"
                    "  dbktool create INVEST4 STOCK_NO:N:4 NAME:C:30 PRICE1:N:10:3 BOUGHT:D\n",
                    &dbktool_create});
  dbktool_register({"info", "TABLE",
                    "Prints the table's header (version, last update, record count) and its\n"
                    "fields with type, width, decimals and offset.\n",
                    &dbktool_info});
  // dbktool_dump holds the same usage text for its own errors; keep the two alike.
  dbktool_register({"dump", "TABLE [--csv] [--raw] [--index INDEX]",
                    "Prints every record in record order (or in the order of INDEX), with\n"
                    "\"*\" for a record marked deleted. --csv writes CSV whose first column,\n"
                    "headed \"*\", holds the mark; such a file can be imported again.\n"
                    "Text is written in UTF-8, converted from code page 437 (or from the\n"
                    "code page 850 or 1252 that the table's language byte names); a number\n"
                    "that is all stars (another program's overflow mark) is written empty\n"
                    "and counted on standard error. --raw writes the bytes as stored.\n",
                    &dbktool_dump});
  dbktool_register({"import", "TABLE FILE.csv [--index NAME...] [--again] [--raw]",
                    "Appends the records of a CSV file whose header row names the table's\n"
                    "fields (any order, any subset; a column headed \"*\" gives deletion\n"
                    "marks). Every value is checked against its field's type and width\n"
                    "first: when any row is bad, each bad row is reported with its line\n"
                    "number and nothing is written. Dates are CCYYMMDD or CCYY-MM-DD.\n"
                    "The CSV is UTF-8 and is stored in code page 437: a character that\n"
                    "has none there is reported with its line and column. A table whose\n"
                    "language byte names another code page is refused. --raw stores the\n"
                    "bytes as they are.\n"
                    "All or nothing: a failed write leaves the table and its indexes as\n"
                    "before, and an import stopped by a kill is taken back by the next\n"
                    "command (or program) that opens the table to write it.\n"
                    "Indexes: a table of a program's books keeps every index the books pair\n"
                    "with it; for any other table --index NAME... names the indexes to keep.\n"
                    "Its other index files are marked half-changed (rebuild them with\n"
                    "dbktool reindex). When the table's last records are already the rows\n"
                    "of the file (it was imported before), nothing is imported unless\n"
                    "--again is given.\n",
                    &dbktool_import});
}
