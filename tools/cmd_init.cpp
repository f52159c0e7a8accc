// `dbktool init invledger|fxcashbook [--demo] [DIR]`: makes the books of a
// program from its compiled-in schema. Without --demo each missing table is
// made (empty but for its starting records) and each missing index is built
// from its table; an existing file is never changed (an index kept for a
// table made anew is checked against it, and one that does not fit fails
// the command with the way to mend it). The files that were there are then
// checked as the programs' start-up checks them, each damaged one named
// with its mending command (status 1). With --demo, in a
// folder holding none of the books' files, every table is made with the
// demo records and every index built on them.
#include <cstring>
#include <string>
#include <vector>

#include "dbkit/platform/directory.h"
#include "dbkit/platform/file_io.h"
#include "dbkit/platform/platform.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_check.h"
#include "dbkit/table/u4.h"
#include "tools/books_check.h"
#include "tools/books_demo.h"
#include "tools/books_schema.h"
#include "tools/dbktool.h"
#include "tools/open_table.h"

namespace fio = dbkit::platform;

namespace {

// The arguments as the help lists them after the command's name, and the
// whole usage line of a wrong command line.
constexpr const char* kArguments = "invledger|fxcashbook [--demo] [DIR]";
constexpr const char* kUsage = "init invledger|fxcashbook [--demo] [DIR]";

std::string file_name(const std::string& name, const char* ext) {
  return u4complete_name(name.c_str(), ext);
}

// True when the file is there, in any case of its letters (as the storage
// finds it).
bool present(const std::string& file) { return fio::file_exists(fio::file_resolve_case(file)); }

// Works in DIR for the command and goes back afterwards; makes DIR when it
// is not there.
struct InFolder {
  std::string previous;
  std::string problem;
  explicit InFolder(const std::string& dir) {
    if (dir.empty()) return;
    previous = fio::current_directory();
    if (!fio::file_exists(dir) && fio::make_directory(dir) < 0) {
      problem = "cannot make the folder " + dir;
    } else if (fio::change_directory(dir) < 0) {
      problem = "cannot work in " + dir;
    }
    if (!problem.empty()) previous.clear();
  }
  ~InFolder() {
    if (!previous.empty()) fio::change_directory(previous);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
};

// Stores `value` in the current table's field; "" when it fits, otherwise
// the reason.
std::string put_value(const SchemaField& f, const std::string& value) {
  std::int32_t ref = f4ref(f.name.c_str());
  if (ref < 0) return "no field " + f.name;
  if (value.empty()) return "";
  if (f.type == 'N' || f.type == 'F') {
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || *end != '\0') return f.name + ": \"" + value + "\" is not a number";
    f4put_double(ref, v);
    if (std::strchr(f4as_text(ref), '*') != nullptr)
      return f.name + ": " + value + " does not fit in " + std::to_string(f.width);
    return "";
  }
  if (value.size() > static_cast<std::size_t>(f.width))
    return f.name + ": \"" + value + "\" is wider than " + std::to_string(f.width);
  f4put_text(ref, value.c_str());
  return "";
}

// Appends one record to the current table from the values of the named
// fields; "" or the reason it was not added.
std::string add_record(const SchemaTable& t, const SchemaRecord& values) {
  const std::int16_t table = d4current(-1);
  unsigned char* record = d4record_buffer(table);
  if (record == nullptr) return "no table";
  std::memset(record, ' ', static_cast<std::size_t>(d4record_length_of(table)));
  for (const auto& [name, value] : values) {
    for (const SchemaField& f : t.fields)
      if (f.name == name) {
        std::string why = put_value(f, value);
        if (!why.empty()) return why;
      }
  }
  return d4add_record() < 0 ? "the record could not be added" : "";
}

// The rows of the demo table in field order as named values.
std::vector<SchemaRecord> demo_records(const SchemaTable& t, const std::vector<DemoTable>& demo,
                                       std::string& problem) {
  std::vector<SchemaRecord> records;
  for (const DemoTable& d : demo) {
    if (d.table != t.name) continue;
    for (const std::vector<std::string>& row : d.rows) {
      if (row.size() != t.fields.size()) {
        problem = "a demo record of " + t.name + " has " + std::to_string(row.size()) +
                  " values for " + std::to_string(t.fields.size()) + " fields";
        return {};
      }
      SchemaRecord r;
      for (std::size_t i = 0; i < row.size(); ++i) r.emplace_back(t.fields[i].name, row[i]);
      records.push_back(std::move(r));
    }
  }
  return records;
}

struct Made {
  std::string out;  // one line for each file made
  int files = 0;
  int status = kDbktoolOk;
  void fail(const std::string& message) { status = dbktool_fail(message); }
};

// Makes the table with its records and builds the missing indexes on it;
// the table is closed with its header stamped.
void make_table(const SchemaTable& t, const std::vector<SchemaRecord>& records, Made& made) {
  const std::string dbf = file_name(t.name, ".DBF");
  std::vector<D4FieldSpec> specs;
  for (const SchemaField& f : t.fields)
    specs.push_back({f.name.c_str(), f.type, f.width, f.decimals});
  if (d4create_table(dbf.c_str(), specs.data(), static_cast<int>(specs.size())) < 0) {
    made.fail("cannot make " + dbf);
    return;
  }
  const std::int16_t h = d4open_table(dbf.c_str());
  if (h < 0) {
    made.fail("cannot open " + dbf + " just made");
    return;
  }
  for (const SchemaRecord& r : records) {
    std::string why = add_record(t, r);
    if (!why.empty()) {
      made.fail(dbf + ": " + why);
      break;
    }
  }
  const std::int32_t count = d4record_count();
  made.out += "made " + dbf + " (" + std::to_string(count) +
              (count == 1 ? " record" : " records") + ")\n";
  ++made.files;
}

// Builds each missing index of the current table.
void make_indexes(const SchemaTable& t, Made& made) {
  const std::string dbf = file_name(t.name, ".DBF");
  for (const SchemaIndex& x : t.indexes) {
    const std::string ndx = file_name(x.name, ".NDX");
    if (present(ndx)) continue;
    const std::int16_t i = i4create_file(ndx.c_str(), x.key.c_str(), 0);
    if (i < 0 || i4write_back(i) < 0) {
      made.fail("cannot make the index " + ndx + " on " + dbf);
      continue;
    }
    made.out += "made " + ndx + " on " + dbf + " (key " + x.key + ")\n";
    ++made.files;
  }
}

// Checks an index file that was there before its table was made, leaving
// its bytes as they are.
void keep_index(const SchemaTable& t, const SchemaIndex& x, Made& made) {
  const std::string ndx = file_name(x.name, ".NDX");
  const std::string dbf = file_name(t.name, ".DBF");
  std::vector<std::string> problems;
  const int found = i4check_index(ndx.c_str(), &problems);
  // An index refused on opening (its key does not fit the table at all)
  // cannot be rebuilt from its own key: it has to be made afresh.
  const std::int16_t i = i4lookup(ndx.c_str());
  if (i >= 0) i4close_file(i);
  if (found == 0) {
    made.out += "kept " + ndx + ", which fits the new " + dbf + "\n";
    return;
  }
  made.fail("kept " + ndx + ", which does not fit the new " + dbf +
            (i >= 0 ? "; rebuild it with:  dbktool reindex " + t.name + " " + x.name
                    : "; delete it and run init again"));
}

int init_books(const std::string& program, const BooksSchema& schema, bool demo,
               const std::string& where) {
  Made made;
  if (demo) {
    std::string there;
    for (const SchemaTable& t : schema.tables) {
      if (present(file_name(t.name, ".DBF"))) there += " " + file_name(t.name, ".DBF");
      for (const SchemaIndex& x : t.indexes)
        if (present(file_name(x.name, ".NDX"))) there += " " + file_name(x.name, ".NDX");
    }
    if (!there.empty())
      return dbktool_fail("demo books are made only where none of the books' files are; " +
                          where + " has" + there);
  }
  const std::vector<DemoTable> demo_books = demo ? books_demo(program) : std::vector<DemoTable>{};
  for (const SchemaTable& t : schema.tables) {
    const std::string dbf = file_name(t.name, ".DBF");
    if (!present(dbf)) {
      std::string problem;
      std::vector<SchemaRecord> records = demo ? demo_records(t, demo_books, problem) : t.records;
      if (!problem.empty()) {
        made.fail(problem);
        continue;
      }
      make_table(t, records, made);
      if (d4table(d4find_open(dbf.c_str())) == nullptr) continue;
      // An index left from earlier books is kept as it is; it is checked
      // against the new table, and one that does not fit it fails the
      // command with the way to rebuild it, since the programs would take
      // it for the table's own.
      for (const SchemaIndex& x : t.indexes) {
        const std::string ndx = file_name(x.name, ".NDX");
        if (present(ndx)) keep_index(t, x, made);
      }
      make_indexes(t, made);
      d4close_current();
      continue;
    }
    bool missing = false;
    for (const SchemaIndex& x : t.indexes) missing = missing || !present(file_name(x.name, ".NDX"));
    if (!missing) continue;
    // The table is only read to build its indexes; its header stays as it is.
    OpenTable open(dbf, false);
    if (open.table < 0) {
      made.fail("cannot open " + dbf + " to build its indexes");
      continue;
    }
    make_indexes(t, made);
    i4write_back(-1);
  }
  // The files that were there are checked as the programs check them at
  // start-up: books init leaves damaged would not open in the program.
  const std::vector<std::string> damage = books_damage_lines(program, schema);
  if (!damage.empty()) {
    made.fail("the books of " + program + " in " + where +
              " are damaged; the program will not start on them:");
    for (const std::string& line : damage) fio::platform().error_line(line);
  }
  if (made.files == 0 && made.status == kDbktoolOk)
    made.out += "nothing was missing: the books of " + program + " are all in " + where + "\n";
  dbktool_print(made.out);
  return made.status;
}

int cmd_init(const std::vector<std::string>& args) {
  bool demo = false;
  std::vector<std::string> words;
  for (const std::string& a : args) {
    if (a == "--demo")
      demo = true;
    else if (a.rfind("--", 0) == 0)
      return dbktool_usage(kUsage);
    else
      words.push_back(a);
  }
  if (words.empty() || words.size() > 2) return dbktool_usage(kUsage);
  const std::string& program = words[0];
  const char* text = books_schema_text(program);
  if (text == nullptr) {
    dbktool_fail("no books are known for \"" + program + "\": invledger or fxcashbook");
    return kDbktoolUsage;
  }
  BooksSchema schema;
  if (std::string why = books_schema_read(text, schema); !why.empty())
    return dbktool_fail("the books schema of " + program + " is faulty: " + why);
  const std::string dir = words.size() == 2 ? words[1] : "";
  InFolder folder(dir);
  if (!folder.problem.empty()) return dbktool_fail(folder.problem);
  return init_books(program, schema, demo, dir.empty() ? "this folder" : dir);
}

}  // namespace

std::vector<DemoTable> books_demo(std::string_view program) {
  if (program == "invledger") return invledger_demo_books();
  if (program == "fxcashbook") return fxcashbook_demo_books();
  return {};
}

void dbktool_register_books() {
  dbktool_register({"init", kArguments,
                    "Makes in DIR (default: the current folder) each missing file of the\n"
                    "program's books: a missing table empty (the option table with its\n"
                    "starting record), a missing index built from its table. An existing\n"
                    "file is never changed; an index kept for a table made anew that does\n"
                    "not fit it fails the command, which says how to mend it. --demo makes\n"
                    "demo books instead, only where none of the books' files are. Example:\n"
                    "  dbktool init invledger --demo demo\n",
                    &cmd_init});
}
