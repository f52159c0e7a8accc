// The table/index pairs of the programs' books, looked up by file name in
// the compiled-in schemas, and the opening of a table for a writing command
// with its kept and left-out indexes.
#include "tools/book_pairs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dbkit/platform/batch.h"
#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"
#include "tools/books_schema.h"
#include "tools/open_table.h"

namespace fio = dbkit::platform;

namespace {

// One compiled-in schema in parsed form, with the program name it is reported under. IndexPair
// points into these objects, so they must stay where they are once books() has built them.
struct Book {
  std::string program;
  BooksSchema schema;
};

const std::vector<Book>& books() {
  // Built on the first call and only read after that. The static const vector never moves its
  // elements, so pointers taken from it stay valid for later lookups.
  static const std::vector<Book> all = [] {
    std::vector<Book> out;
    for (int i = 0; i < kBooksSchemaSourceCount; ++i) {
      Book b{kBooksSchemaSources[i].program, {}};
      // An empty result means the text was read. A source that gives anything else is dropped
      // without a report, and its tables then match no book.
      if (books_schema_read(kBooksSchemaSources[i].text, b.schema).empty())
        out.push_back(std::move(b));
    }
    return out;
  }();
  return all;
}

// A path split into its folder (with its "/", or "") and its last component.
struct PathParts {
  std::string folder;
  std::string base;
};
PathParts split(const std::string& path) {
  // The slash stays with the folder so that folder + name is a usable path without a further test:
  // "data/T.DBF" gives "data/" and "T.DBF", while "T.DBF" gives "" and "T.DBF".
  const std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The upper-cased name without the extension when the last component ends
// in `ext` (any case); "" otherwise.
std::string stem_with(const std::string& base, const char* ext) {
  const std::size_t n = std::strlen(ext);
  // A name that is nothing but the extension has no stem and counts as no match. The test also
  // keeps the size subtraction below from wrapping on shorter names. `ext` itself must be in upper
  // case, because it is compared with the upper-cased name.
  if (base.size() <= n) return "";
  const std::string upper = c4upper_copy(base);
  if (upper.compare(upper.size() - n, n, ext) != 0) return "";
  return upper.substr(0, upper.size() - n);
}

// The name to use for FILE in `folder`: as found there (its case), or as
// the schema writes it when it is not there.
std::string found_in(const std::string& folder, const std::string& file) {
  return fio::file_resolve_case(folder + file);
}
bool present_in(const std::string& folder, const std::string& file) {
  return fio::file_exists(found_in(folder, file));
}

// A stem alone could match by chance, so a folder counts as a book's only when the file of every
// table in the schema is there. Missing indexes do not matter here; book_pairs_of_table lists them
// separately.
bool folder_holds_book(const std::string& folder, const Book& b) {
  for (const SchemaTable& t : b.schema.tables)
    if (!present_in(folder, t.name + ".DBF")) return false;
  return true;
}

// Both pointers are null when no pair was found, and both are set otherwise. They point into
// books() and own nothing.
struct IndexPair {
  const Book* book = nullptr;
  const SchemaTable* table = nullptr;
  std::string folder;
};

// Works from the name and the folder's tables alone; the index file itself need not exist. The
// stem is compared before the folder is looked at, so the disk is consulted only for names some
// schema knows, and the first matching book wins.
IndexPair pair_of_index(const std::string& index_path) {
  const PathParts p = split(u4complete_name(index_path.c_str(), ".NDX"));
  const std::string stem = stem_with(p.base, ".NDX");
  if (stem.empty()) return {};
  for (const Book& b : books())
    for (const SchemaTable& t : b.schema.tables)
      for (const SchemaIndex& i : t.indexes)
        if (i.name == stem && folder_holds_book(p.folder, b)) return {&b, &t, p.folder};
  return {};
}

// Error reports kept to itself, for compiling other files' keys quietly.
class QuietReports : public fio::BatchPlatform {
 public:
  void error_line(std::string_view) override {}
};

// The key expression stored in an index file's header, or "" when the file
// cannot be read as one.
std::string stored_key_expression(const std::string& path) {
  const int fd = fio::file_open(path, fio::OpenHow::read_only);
  if (fd < 0) return {};
  // 280 bytes are the 24 before the key text and the 256 the text may fill.
  unsigned char header[280];
  const long long got = fio::file_read_at(fd, header, 0);
  fio::file_close(fd);
  // A file shorter than that is treated as having no key, which callers take as nothing to check.
  if (got != static_cast<long long>(sizeof header)) return {};
  const char* text = reinterpret_cast<const char*>(header + 24);
  // The length is bounded because a key filling all 256 bytes has no terminator inside the buffer.
  return std::string(text, strnlen(text, 256));
}

// The index files of the table's folder (other than `kept`) whose key
// compiles against the current table's fields and that no known book pairs
// with a table: those the table's changes could make stale.
std::vector<std::string> other_indexes(const std::string& table_file,
                                       const std::vector<std::string>& kept) {
  const PathParts p = split(table_file);
  std::vector<std::string> names = fio::file_list_dir(p.folder.empty() ? "." : p.folder);
  // Sorting makes the result, and which file an error names first, independent of the directory's
  // own order.
  std::sort(names.begin(), names.end());
  std::vector<std::string> out;
  QuietReports quiet;
  // Keys that do not compile are expected in this scan, so their reports are swallowed. `quiet` is
  // a local object: the previous platform has to be back before the function returns, or the
  // library would keep a dangling pointer.
  fio::Platform* previous = fio::set_platform(&quiet);
  for (const std::string& name : names) {
    if (stem_with(name, ".NDX").empty()) continue;
    const std::string path = p.folder + name;
    bool is_kept = false;
    for (const std::string& k : kept) is_kept = is_kept || fio::file_same(k, path);
    if (is_kept) continue;
    if (!book_table_of_index(path).empty()) continue;
    const std::string key = stored_key_expression(path);
    if (key.empty()) continue;
    char* code = nullptr;
    // Only whether the key compiles matters, so the code is freed at once. Success shows that the
    // key fits this table's fields, not that the index was made for it.
    if (e4make_code(key.c_str(), &code) < 0) continue;
    std::free(code);
    out.push_back(path);
  }
  fio::set_platform(previous);
  return out;
}

// The last library report, for a message ("" when there was none).
std::string last_report() {
  const char* line = w4last_error_line();
  return line ? line : "";
}

}  // namespace

BookPairs book_pairs_of_table(const std::string& table_path) {
  BookPairs out;
  const PathParts p = split(u4complete_name(table_path.c_str(), ".DBF"));
  const std::string stem = stem_with(p.base, ".DBF");
  if (stem.empty()) return out;
  for (const Book& b : books())
    for (const SchemaTable& t : b.schema.tables) {
      // Both the name and the folder must fit: a table that shares a name with a book's table but
      // lies in a folder without the rest of that book is treated as belonging to none, and
      // `program` stays empty.
      if (t.name != stem || !folder_holds_book(p.folder, b)) continue;
      out.program = b.program;
      for (const SchemaIndex& i : t.indexes) {
        // A file that is there is listed with its case on disk; a missing one can only be given in
        // the schema's spelling.
        if (present_in(p.folder, i.name + ".NDX"))
          out.indexes.push_back(found_in(p.folder, i.name + ".NDX"));
        else
          out.missing.push_back(p.folder + i.name + ".NDX");
      }
      return out;
    }
  return out;
}

std::string book_table_of_index(const std::string& index_path) {
  const IndexPair pair = pair_of_index(index_path);
  if (pair.table == nullptr) return "";
  return found_in(pair.folder, pair.table->name + ".DBF");
}

std::string book_program_of_index(const std::string& index_path) {
  const IndexPair pair = pair_of_index(index_path);
  return pair.book ? pair.book->program : "";
}

// Returns "" on success, with the table open and current. On failure it returns the message,
// closes the table and resets `out`, so a caller never sees a half-filled result.
std::string open_table_for_writing(const std::string& table,
                                   const std::vector<std::string>& named, WritingTable& out) {
  out = WritingTable{};
  const BookPairs pairs = book_pairs_of_table(table);
  const std::string table_name = u4complete_name(table.c_str(), ".DBF");
  std::vector<std::string> keep = pairs.indexes;
  for (const std::string& n : named) {
    const std::string path = u4complete_name(n.c_str(), ".NDX");
    bool twice = false;
    // An index that the book already supplies, or that was named twice, is opened once only.
    for (const std::string& k : keep) twice = twice || fio::file_same(k, path);
    if (!twice) keep.push_back(path);
  }

  out.table = d4open_table(table.c_str());
  if (out.table < 0) {
    // A whole-file lock that failed leaves the table open.
    if (const std::int16_t left = d4find_open(table_name.c_str()); left >= 0) {
      d4current(left);
      d4close_current_unstamped();
    }
    std::string why = OpenTable::failure(table);
    if (*u4open_reason() == '\0' && !last_report().empty()) why += ": " + last_report();
    out = WritingTable{};
    return why;
  }
  out.table_file = d4name_of(out.table);
  out.program = pairs.program;
  // The table is selected first because the close acts on the current one, and `out` is reset last
  // because it holds the handle.
  auto give_up = [&](const std::string& why) {
    d4current(out.table);
    d4close_current_unstamped();
    out = WritingTable{};
    return why;
  };
  for (const std::string& path : keep) {
    // Checked before the index is opened, while the new table's fields are there for its key to be
    // compiled against.
    if (const std::string wrong = index_pair_problem(out.table_file, path); !wrong.empty())
      return give_up(wrong + ": it cannot be kept with this table");
    const std::int16_t i = i4open_file(path.c_str());
    if (i < 0) {
      std::string why = "cannot open the index " + path + " to keep it up to date";
      if (*u4open_reason()) why += std::string(": ") + u4open_reason();
      else if (!last_report().empty()) why += ": " + last_report();
      if (index_file_marked(path))
        why += " (rebuild it first: dbktool reindex " + out.table_file + " " + path + ")";
      return give_up(why);
    }
    out.kept.push_back(i4name_of(i));
  }
  i4current(-1);
  // A book's schema already says which indexes belong to its table, so the folder is searched only
  // for a table outside the books.
  if (out.program.empty()) {
    for (const std::string& path : other_indexes(out.table_file, out.kept)) {
      // One index that cannot be marked refuses the whole opening, since changes to the table
      // could leave it stale with nothing to show for it.
      if (i4leave_out(path.c_str()) < 0) {
        std::string why = "cannot open the index " + path +
                          " to mark it (the table's changes would leave it stale)";
        if (*u4open_reason()) why += std::string(": ") + u4open_reason();
        return give_up(why + "; keep it with --index " + split(path).base + " if it is " +
                       out.table_file + "'s");
      }
      out.left_out.push_back(path);
      // Kept in step with left_out, one entry for each file, so that left_out_advice can tell a
      // mark that was already there from a later one.
      out.marked_before.push_back(index_file_marked(path));
    }
  }
  d4current(out.table);
  return "";
}

// Offset 511 is the last byte of the first 512, so a shorter file reads nothing and counts as
// unmarked, as does one that cannot be opened.
bool index_file_marked(const std::string& index_path) {
  const int fd = fio::file_open(fio::file_resolve_case(index_path), fio::OpenHow::read_only);
  if (fd < 0) return false;
  unsigned char byte = 0;
  const long long got = fio::file_read_at(fd, std::span<unsigned char>(&byte, 1), 511);
  fio::file_close(fd);
  return got == 1 && byte == 0x4D;
}

// Reports only files that became marked since the opening: with marked_before {true, false} and
// both marked now, just the second is listed. With none to list the result is empty.
std::vector<std::string> left_out_advice(const WritingTable& w) {
  std::string list;
  for (std::size_t n = 0; n < w.left_out.size(); ++n)
    if (!w.marked_before[n] && index_file_marked(w.left_out[n]))
      list += (list.empty() ? "" : ", ") + w.left_out[n];
  if (list.empty()) return {};
  return {"records of " + w.table_file +
              " changed; these index files were not kept and are now marked half-changed "
              "(nothing uses them until they are rebuilt): " + list,
          "an index file does not record its table: rebuild each on the table it was made "
          "for with: dbktool reindex TABLE INDEX (next time keep the table's own with "
          "--index NAME)"};
}

// Two tests in turn: a book that gives the index to another table settles it, otherwise the stored
// key must compile on the current table's fields, so the caller has to have `table_file` selected.
// "" means no mismatch was found, which includes a key that could not be read.
std::string index_pair_problem(const std::string& table_file, const std::string& index_path) {
  const std::string path = fio::file_resolve_case(u4complete_name(index_path.c_str(), ".NDX"));
  const std::string owner = book_table_of_index(path);
  if (!owner.empty() && !fio::file_same(owner, table_file))
    return path + " is the index of " + owner + " in the " + book_program_of_index(path) +
           " books, not of " + table_file;
  const std::string key = stored_key_expression(path);
  if (key.empty()) return "";
  QuietReports quiet;
  fio::Platform* previous = fio::set_platform(&quiet);
  char* code = nullptr;
  const int made = e4make_code(key.c_str(), &code);
  // Freed on both outcomes; `code` starts as null, and freeing null does nothing.
  std::free(code);
  fio::set_platform(previous);
  if (made < 0)
    return path + " is not an index of " + table_file + ": its key " + key +
           " does not evaluate on that table's fields";
  return "";
}
