// The count repair of dbktool: measuring a table against its header,
// finding the indexes that go with it (those named, else those the books
// pair with the table, when their files are in its folder),
// marking them and setting the count to the whole records there, with the
// loss said before it is made final.
#include "tools/table_repair.h"

#include "dbkit/books/books.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/u4.h"
#include "tools/book_pairs.h"
#include "tools/dbktool.h"
#include "tools/open_table.h"

namespace {

constexpr const char* kUsage = "check --repair TABLE [INDEX...]";

// The indexes the books pair with the table, found in its folder, each
// named as a command takes it: the folder and the name as found, less the
// extension.
std::vector<std::string> schema_indexes(const std::string& table) {
  std::vector<std::string> found;
  for (std::string path : book_pairs_of_table(table).indexes) {
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos) path.resize(dot);
    found.push_back(path);
  }
  return found;
}

std::string records(long long n) { return std::to_string(n) + (n == 1 ? " record" : " records"); }

std::string range(long long first, long long last) {
  return first == last ? "record " + std::to_string(first)
                       : "records " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

std::string table_fit_problem(std::int16_t table, const std::string& as_named) {
  D4LengthFit fit;
  const std::string name = d4name_of(table) ? d4name_of(table) : as_named;
  if (d4length_fit(table, &fit) < 0) return name + ": its length cannot be measured";
  if (fit.fits) return "";
  // Another process holds the append area: a writer between an append and
  // its count makes the length look wrong for a moment, so that is no
  // verdict on the table.
  if (fit.unlocked)
    return name + ": " + u4holder_text(fit.holder) +
           ", which may be adding records now; run the command again later (--wait to wait)";
  return name + ": " + books_table_misfit(fit) +
         " (dbktool check --repair " + as_named + " keeps the whole records)";
}

int dbktool_repair(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  for (const std::string& a : args) {
    if (a == "--repair") continue;
    if (a.rfind("--", 0) == 0) return dbktool_usage(kUsage);
    words.push_back(a);
  }
  if (words.empty()) return dbktool_usage(kUsage);
  const std::string& named = words[0];
  OpenTable open(named, false);
  if (open.table < 0) return dbktool_fail(OpenTable::failure(named));
  const std::string dbf = d4name_of(open.table);

  std::vector<std::string> indexes(words.begin() + 1, words.end());
  const bool known = indexes.empty();
  if (known) indexes = schema_indexes(named);

  D4LengthFit fit;
  if (d4length_fit(open.table, &fit) < 0)
    return dbktool_fail("cannot measure " + dbf + ": nothing was changed");
  if (fit.fits) {
    dbktool_print(dbf + ": its " + records(fit.header_count) +
                  " fit its header; nothing to repair\n");
    return kDbktoolOk;
  }
  if (fit.file_length < d4header_length_of(open.table))
    return dbktool_fail(dbf + ": the file is shorter than its header; restore it from a backup copy");

  const bool count_changes = fit.whole_records != fit.header_count;
  // Every index is opened before anything changes: one that cannot be
  // marked would go on serving keys of records that are not there.
  std::vector<std::string> marked;
  if (count_changes) {
    for (const std::string& x : indexes) {
      const std::int16_t i = i4open_to_rebuild(x.c_str());
      if (i < 0) {
        const std::string why = u4open_reason();
        return dbktool_fail("cannot open the index " + x + (why.empty() ? "" : ": " + why) +
                            "; nothing was changed (a damaged index may be removed and made "
                            "again afterwards)");
      }
      marked.push_back(i4name_of(i));
    }
  }

  std::string out = dbf + ": its header counts " + records(fit.header_count) +
                    ", the file holds " + std::to_string(fit.whole_records) + " whole";
  out += fit.whole_records == 1 ? " record" : " records";
  if (fit.cut_bytes > 1) out += " and " + std::to_string(fit.cut_bytes) + " bytes of the next";
  out += "\n";
  if (fit.whole_records < fit.header_count)
    out += dbf + ": " + records(fit.header_count - fit.whole_records) + " lost (" +
           range(fit.whole_records + 1, fit.header_count) + ")\n";
  else if (fit.whole_records > fit.header_count)
    out += dbf + ": " + records(fit.whole_records - fit.header_count) +
           " past its count now counted (" + range(fit.header_count + 1, fit.whole_records) +
           ")\n";
  dbktool_print(out);

  D4LengthFit done;
  if (d4repair_count(&done) < 0)
    return dbktool_fail("cannot repair " + dbf + (marked.empty() ? "" : "; its indexes are marked"));
  out = dbf + ": record count set to " + std::to_string(done.whole_records) +
        (fit.cut_bytes > 1 || !count_changes ? ", the bytes after the last whole record cut off"
                                            : "") +
        "\n";
  if (count_changes) {
    if (!marked.empty()) {
      std::string list, command = "dbktool reindex " + named;
      for (std::size_t k = 0; k < marked.size(); ++k) {
        list += (k ? " " : "") + marked[k];
        command += " " + indexes[k];
      }
      out += list + ": marked, to be rebuilt before use:\n  " + command + "\n";
    }
    if (!known || marked.empty())
      out += "any other index of " + dbf + " still holds the keys of before: rebuild it with\n"
             "  dbktool reindex " + named + " INDEX\n";
  }
  dbktool_print(out);
  return kDbktoolOk;
}
