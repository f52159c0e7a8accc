// Opening a program's books while remembering every file and field that
// could not be opened, and the missing-books box with its mending commands.
#include "dbkit/books/books.h"

#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"

namespace {

std::string completed(const char* name, const char* ext) {
  return u4complete_name(name ? name : "", ext);
}

bool present(const std::string& file) {
  namespace fio = dbkit::platform;
  return fio::file_exists(fio::file_resolve_case(file));
}

std::string without_ext(const std::string& file) {
  std::size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

// The names as lines of at most 60 characters, each indented by two blanks.
void wrapped(const std::vector<std::string>& names, std::vector<std::string>& lines) {
  constexpr std::size_t kWidth = 60;
  std::string line = "  ";
  for (const std::string& n : names) {
    if (line.size() > 2 && line.size() + 1 + n.size() > kWidth) {
      lines.push_back(line);
      line = "  ";
    }
    if (line.size() > 2) line += ' ';
    line += n;
  }
  if (line.size() > 2) lines.push_back(line);
}

// When the open that just failed was refused by the system (the file is
// there, so not for want of it), remembers the file with the reason.
bool unopened(BooksOpening& b, const std::string& file) {
  const std::string why = u4open_reason();
  if (why.empty()) return false;
  b.unopened.push_back(file + ": " + why);
  return true;
}

// Whether the index just refused was refused for its change mark (error
// 330): opened for a rebuild, it is then still refused. The file is left as
// it is.
bool half_changed(const char* name) {
  if (w4last_error() != 330) return false;
  const std::int16_t i = i4open_to_rebuild(name);
  if (i < 0) return false;
  const bool marked = i4refused(i) == 1;
  i4close_file(i);
  return marked;
}

// "  dbktool reindex TABLE INDEX..." for each table of the (index, table)
// pairs, in their order.
void reindex_commands(const std::vector<std::pair<std::string, std::string>>& indexes,
                      std::vector<std::string>& lines) {
  std::string command;
  std::string table_of_command;
  for (const auto& [index, table] : indexes) {
    if (table != table_of_command) {
      if (!command.empty()) lines.push_back(command);
      command = "  dbktool reindex " + without_ext(table);
      table_of_command = table;
    }
    command += " " + without_ext(index);
  }
  if (!command.empty()) lines.push_back(command);
}

}  // namespace

std::int16_t books_open_table(BooksOpening& b, const char* name, bool shared) {
  b.table = completed(name, ".DBF");
  // A stopped import is not taken back behind the user's back (a whole-file
  // open would) nor left as a bare refusal (a shared open would): the box
  // names it and the command that takes it back and says how many records.
  if (d4append_unfinished(name) == 1) {
    b.table_opened = false;
    b.unfinished_imports.push_back({b.table, {}});
    return -1;
  }
  const std::int16_t t = shared ? d4open_shared(name) : d4open_table(name);
  b.table_opened = t >= 0;
  if (b.table_opened) {
    b.opened.push_back(t);
    D4LengthFit fit;
    const int measured = d4length_fit(t, &fit);
    if (measured < 0 && u4lock_given_up()) {
      // The wait for a writer to finish its append was given up.
      b.busy.push_back(b.table + ": " + u4holder_text(u4last_busy().holder));
      books_refuse_to_start(b);
    }
    if (measured < 0)
      b.damaged_tables.emplace_back(b.table, "its length cannot be measured");
    else if (!fit.fits && fit.unlocked)
      b.busy.push_back(b.table + ": " + u4holder_text(fit.holder));
    else if (!fit.fits)
      b.damaged_tables.emplace_back(b.table, books_table_misfit(fit));
  }
  if (!b.table_opened && u4lock_given_up()) {
    b.busy.push_back(b.table + ": " + u4holder_text(u4last_busy().holder));
    books_refuse_to_start(b);
  }
  if (!b.table_opened) {
    if (!present(b.table))
      b.missing.push_back(b.table);
    else if (d4pack_unfinished(b.table.c_str()) == 1)
      b.unfinished_packs.push_back({b.table, {}});
    else if (!unopened(b, b.table))
      b.refused_tables.push_back(b.table);
  }
  return t;
}

bool books_table_open(const BooksOpening& b) { return b.table_opened; }

std::int16_t books_open_index(BooksOpening& b, const char* name) {
  const std::string file = completed(name, ".NDX");
  if (!b.table_opened) {
    if (!b.unfinished_packs.empty() && b.unfinished_packs.back().first == b.table)
      b.unfinished_packs.back().second.push_back(without_ext(file));
    else if (!b.unfinished_imports.empty() && b.unfinished_imports.back().first == b.table)
      b.unfinished_imports.back().second.push_back(without_ext(file));
    else if (present(file))
      b.untried_indexes.emplace_back(file, b.table);
    else
      b.missing.push_back(file);
    return -1;
  }
  const std::int16_t i = i4open_file(name);
  if (i >= 0) {
    I4LengthFit fit;
    if (i4length_fit(i, &fit) < 0)
      b.damaged_indexes.push_back({file, b.table, "its length cannot be measured"});
    else if (!fit.fits)
      b.damaged_indexes.push_back({file, b.table, books_index_misfit(fit)});
  }
  if (i < 0 && u4lock_given_up()) {
    b.busy.push_back(file + ": " + u4holder_text(u4last_busy().holder));
    books_refuse_to_start(b);
  }
  if (i < 0) {
    if (!present(file))
      b.missing.push_back(file);
    else if (!unopened(b, file)) {
      if (half_changed(name))
        b.half_changed_indexes.emplace_back(file, b.table);
      else
        b.refused_indexes.emplace_back(file, b.table);
    }
  }
  return i;
}

std::int32_t books_field(BooksOpening& b, const char* name) {
  if (!b.table_opened) return -1;
  const std::int32_t f = f4ref(name);
  if (f < 0) b.missing_fields.push_back(b.table + ": " + name);
  return f;
}

bool books_complete(const BooksOpening& b) {
  return b.missing.empty() && b.unopened.empty() && b.refused_tables.empty() &&
         b.refused_indexes.empty() && b.half_changed_indexes.empty() &&
         b.untried_indexes.empty() && b.unfinished_packs.empty() &&
         b.unfinished_imports.empty() && b.missing_fields.empty() &&
         b.damaged_tables.empty() && b.damaged_indexes.empty() && b.busy.empty();
}

std::string books_table_misfit(const D4LengthFit& fit) {
  const std::string whole = std::to_string(fit.whole_records) +
                            (fit.whole_records == 1 ? " whole record" : " whole records");
  if (fit.whole_records != fit.header_count)
    return whole + ", its header counts " + std::to_string(fit.header_count);
  return whole + " and " + std::to_string(fit.file_length - fit.fitting_length) +
         " bytes more";
}

std::string books_index_misfit(const I4LengthFit& fit) {
  if (fit.root < 1 || fit.root >= fit.block_count)
    return "root block " + std::to_string(fit.root) + ", block count " +
           std::to_string(fit.block_count);
  return std::to_string(fit.file_length) + " bytes, its header needs " +
         std::to_string(fit.needed_length);
}

std::vector<std::string> books_missing_lines(const BooksOpening& b) {
  std::vector<std::string> lines;
  if (!b.busy.empty()) {
    lines.push_back("These files are in use by another copy of a program:");
    for (const std::string& t : b.busy) lines.push_back("  " + t);
    lines.push_back("Start again when it has finished with them.");
  }
  if (!b.missing.empty()) {
    lines.push_back("These files are missing:");
    wrapped(b.missing, lines);
    lines.push_back("Make them with:  dbktool init " + b.program);
  }
  if (!b.unopened.empty()) {
    lines.push_back("These files cannot be opened:");
    bool tables = false, indexes = false;
    for (const std::string& u : b.unopened) {
      lines.push_back("  " + u);
      (u.find(".DBF: ") != std::string::npos ? tables : indexes) = true;
    }
    // A table holds the books: removing it would throw them away.
    if (tables) lines.push_back("Mend the tables' permissions: the program reads and writes them.");
    if (tables && indexes) {
      lines.push_back("Mend the indexes' permissions, or remove them and make them with:");
      lines.push_back("  dbktool init " + b.program);
    } else if (indexes) {
      lines.push_back("Mend their permissions, or remove them and run:  dbktool init " +
                      b.program);
    }
  }
  if (!b.damaged_tables.empty()) {
    lines.push_back("These tables do not fit the record count of their header:");
    for (const auto& [table, why] : b.damaged_tables) lines.push_back("  " + table + ": " + why);
    // The repair keeps the whole records there and says how many are lost.
    lines.push_back("Restore them from a backup copy, or keep the whole records with:");
    for (const auto& [table, why] : b.damaged_tables)
      lines.push_back("  dbktool check --repair " + without_ext(table));
  }
  if (!b.damaged_indexes.empty()) {
    lines.push_back("These indexes are cut short or damaged:");
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const BooksOpening::DamagedIndex& d : b.damaged_indexes) {
      lines.push_back("  " + d.index + ": " + d.why);
      pairs.emplace_back(d.index, d.table);
    }
    lines.push_back("Rebuild them with:");
    reindex_commands(pairs, lines);
  }
  if (!b.refused_indexes.empty()) {
    lines.push_back("These indexes are damaged or do not fit their table:");
    std::vector<std::string> names;
    for (const auto& [index, table] : b.refused_indexes) names.push_back(index);
    wrapped(names, lines);
    // Rebuilding one from its own header cannot help: the rebuild opens it
    // first and meets the same refusal. Made afresh, it takes the key the
    // program's books are made with.
    lines.push_back("Delete each and make it again with:  dbktool init " + b.program);
  }
  if (!b.half_changed_indexes.empty()) {
    lines.push_back("These indexes were left half-changed by a program that stopped:");
    std::vector<std::string> names;
    for (const auto& [index, table] : b.half_changed_indexes) names.push_back(index);
    wrapped(names, lines);
    // A rebuild opens a marked index all the same and repairs it.
    lines.push_back("Rebuild them with:");
    reindex_commands(b.half_changed_indexes, lines);
  }
  if (!b.unfinished_packs.empty()) {
    // Opened with the whole-file lock, as dbktool reindex opens it, the
    // table's pack is finished; the rebuilds repair its indexes.
    lines.push_back("These tables were left half-way through a pack:");
    std::vector<std::string> names;
    for (const auto& [table, indexes] : b.unfinished_packs) names.push_back(table);
    wrapped(names, lines);
    lines.push_back("Finish each with:");
    for (const auto& [table, indexes] : b.unfinished_packs) {
      std::string command = "  dbktool reindex " + without_ext(table);
      for (const std::string& i : indexes) command += " " + i;
      lines.push_back(command);
    }
  }
  if (!b.unfinished_imports.empty()) {
    // The check opens the table alone, which cuts the import's records off,
    // says how many, and then checks the indexes against what is left.
    lines.push_back("An import into these tables stopped part-way:");
    std::vector<std::string> names;
    for (const auto& [table, indexes] : b.unfinished_imports) names.push_back(table);
    wrapped(names, lines);
    lines.push_back("Take its records back (the table is then as before it) with:");
    for (const auto& [table, indexes] : b.unfinished_imports) {
      std::string command = "  dbktool check " + without_ext(table);
      for (const std::string& i : indexes) command += " " + i;
      lines.push_back(command);
    }
  }
  if (!b.refused_tables.empty()) {
    lines.push_back("These tables are damaged or not tables:");
    wrapped(b.refused_tables, lines);
  }
  if (!b.missing_fields.empty()) {
    lines.push_back("These fields are missing:");
    wrapped(b.missing_fields, lines);
  }
  if (!b.refused_tables.empty() || !b.missing_fields.empty())
    lines.push_back("Restore those tables from a backup copy.");
  if (!b.untried_indexes.empty()) {
    lines.push_back("These indexes were not opened, as their table was not:");
    std::vector<std::string> names;
    for (const auto& [index, table] : b.untried_indexes) names.push_back(index);
    wrapped(names, lines);
    // One command per table, naming all of its indexes.
    lines.push_back("When their table is back, rebuild them with:");
    reindex_commands(b.untried_indexes, lines);
  }
  return lines;
}

void books_refuse_to_start(const BooksOpening& b) {
  std::vector<std::string> lines = books_missing_lines(b);
  lines.push_back("");
  lines.push_back("Press a key to end the program.");
  // The box holds 21 lines on the 25-row screen.
  constexpr std::size_t kMaxLines = 21;
  if (lines.size() > kMaxLines) {
    lines.resize(kMaxLines - 1);
    lines.push_back("... and more. Press a key to end the program.");
  }
  std::vector<const char*> texts;
  for (const std::string& line : lines) texts.push_back(line.c_str());
  w4message_list(" The books cannot be opened ", texts);
  for (std::int16_t t : b.opened) {
    if (d4table(t) == nullptr) continue;
    d4current(t);
    d4close_current_unstamped();
  }
  w4clear_rows(-1);
  w4quit(1);
}
