// `dbktool index`, `reindex` and `check`: creating an index file on a table
// and building it, rebuilding indexes, and checking index files against
// their table; also the index opener behind `dump --index`.
#include <algorithm>
#include <string>
#include <vector>

#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_check.h"
#include "tools/book_pairs.h"
#include "tools/dbktool.h"
#include "dbkit/table/u4.h"
#include "dbkit/platform/file_io.h"
#include "tools/open_table.h"
#include "tools/table_repair.h"

namespace {

// The words of `reindex` and `check`: a table and one index or more, no
// options.
bool table_and_indexes(const std::vector<std::string>& args) {
  // One word alone names a table and no index. Both callers rely on this test: they read args[0]
  // as the table and loop over the indexes from args[1].
  if (args.size() < 2) return false;
  for (const std::string& a : args)
    if (a.rfind("--", 0) == 0) return false;
  // The prefix is looked for at position 0 alone, so a name such as A--B passes while --unique is
  // refused.
  return true;
}

// Sorts the arguments into the flag and three words by position (index, table, key expression),
// then opens the table, checks whose index name it is, creates the file and writes it back. Each
// step returns on failure, so the line saying the index is built comes out only after the write
// succeeded.
int cmd_index(const std::vector<std::string>& args) {
  const char* usage = "index INDEX TABLE \"KEY EXPRESSION\" [--unique]";
  std::vector<std::string> words;
  bool unique = false;
  for (const std::string& a : args) {
    if (a == "--unique")
      unique = true;
    else if (a.rfind("--", 0) == 0)
      return dbktool_usage(usage);
    else
      words.push_back(a);
  }
  // The key expression has to arrive as one argument. NAME + REF typed without quotes makes three
  // words of it, five in all with the index and the table, and ends in the usage line.
  if (words.size() != 3) return dbktool_usage(usage);
  OpenTable open(words[1], false);
  if (open.table < 0) return dbktool_fail(OpenTable::failure(words[1]));
  // An empty owner means no books claim the name, and the index may go on any table. This test
  // stands before i4create_file so that a refused name leaves no new file behind.
  const std::string owner = book_table_of_index(words[0]);
  if (!owner.empty() && !dbkit::platform::file_same(owner, d4name_of(open.table)))
    return dbktool_fail("cannot make the index " + u4complete_name(words[0].c_str(), ".NDX") +
                        " on " + d4name_of(open.table) + ": the " +
                        book_program_of_index(words[0]) + " books keep an index of that name on " +
                        owner);
  const std::int16_t i = i4create_file(words[0].c_str(), words[2].c_str(), unique ? 1 : 0);
  if (i < 0) {
    // The branch below hangs on the exact text "file exists" from u4open_reason. If that wording
    // changes, the user gets the general message and loses the hint about reindex.
    std::string why = u4open_reason();
    if (why == "file exists")
      return dbktool_fail("cannot make the index " + u4complete_name(words[0].c_str(), ".NDX") +
                          ": it exists already (`dbktool reindex " + words[1] + " " +
                          words[0] + "` rebuilds it)");
    return dbktool_fail("cannot make the index " + words[0] + (why.empty() ? "" : ": " + why));
  }
  const std::string name = i4name_of(i);
  if (i4write_back(i) < 0) return dbktool_fail("cannot write " + name);
  // The count is that of the current table's records, not of the keys. With --unique, 100 records
  // sharing 40 key values are still reported as 100 records.
  dbktool_print(name + ": built on " + words[1] + ", " + std::to_string(d4record_count()) +
                " records\n");
  return kDbktoolOk;
}

// Works through the indexes one by one and goes on after a failure. A later success does not reset
// status: if the second of three indexes fails, the first and third are still rebuilt and the
// command returns the failure.
int cmd_reindex(const std::vector<std::string>& args) {
  if (!table_and_indexes(args)) return dbktool_usage("reindex TABLE INDEX...");
  OpenTable open(args[0], false);
  if (open.table < 0) return dbktool_fail(OpenTable::failure(args[0]));
  int status = kDbktoolOk;
  const std::string table_file = d4name_of(open.table);
  for (std::size_t n = 1; n < args.size(); ++n) {
    // Another table's index is never rebuilt from this one's records.
    if (const std::string wrong = index_pair_problem(table_file, args[n]); !wrong.empty()) {
      const std::string owner = book_table_of_index(args[n]);
      status = dbktool_fail("cannot rebuild " + args[n] + ": " + wrong +
                            (owner.empty() ? std::string()
                                           : "; to rebuild it: dbktool reindex " + owner + " " +
                                                 u4complete_name(args[n].c_str(), ".NDX")));
      continue;
    }
    // An index refused as half-changed is opened for its repair.
    const std::int16_t i = i4open_to_rebuild(args[n].c_str());
    // The order of the two tests matters: i4rebuild is not called with the negative handle of a
    // failed open.
    if (i < 0 || i4rebuild(i) < 0) {
      // The reason belongs to opening a file, so it is asked for only when the open failed. A
      // failed rebuild is reported without one.
      const std::string why = i < 0 ? u4open_reason() : "";
      status = dbktool_fail("cannot rebuild " + args[n] + (why.empty() ? "" : ": " + why));
      continue;
    }
    dbktool_print(std::string(i4name_of(i)) + ": rebuilt\n");
  }
  return status;
}

int cmd_check(const std::vector<std::string>& args) {
  // This has to come before table_and_indexes, which refuses any word starting with two dashes.
  // The whole argument list is handed on, --repair included.
  if (std::find(args.begin(), args.end(), "--repair") != args.end()) return dbktool_repair(args);
  if (!table_and_indexes(args)) return dbktool_usage("check TABLE INDEX...");
  // An import a kill stopped part-way is taken back first (as any open to
  // write does), so that the table checked is the one it was before.
  if (d4append_unfinished(args[0].c_str())) {
    const std::int16_t t = d4open_table(args[0].c_str());
    if (t < 0) return dbktool_fail(OpenTable::failure(args[0]));
    // The count and the name are both fetched while the table is open, since t is not used after
    // the close. The table is then opened afresh below for the check itself.
    const std::int32_t back = d4append_taken_back(t);
    const std::string name = d4name_of(t);
    d4close_current_unstamped();
    dbktool_print(name + ": an import stopped part-way was taken back: " +
                  std::to_string(back) + (back == 1 ? " record" : " records") +
                  " cut off, the table is as before it\n");
  }
  OpenTable open(args[0], true);
  if (open.table < 0) return dbktool_fail(OpenTable::failure(args[0]));
  // Counts problems, not files. A table that does not fit its header adds 1, an index of another
  // table adds 1, and a checked index adds what i4check_index returns: 1 + 1 + 3 gives "check
  // found 5 problems".
  int found = 0;
  const std::string table_file = d4name_of(open.table);
  // The table's own length against its header comes first: its indexes are
  // checked against the records that are there.
  if (const std::string problem = table_fit_problem(open.table, args[0]); !problem.empty()) {
    dbktool_print(problem + "\n");
    ++found;
  }
  for (std::size_t n = 1; n < args.size(); ++n) {
    // Checked against another table's records every key would look wrong,
    // or (keys that happen to fit) right: neither means anything.
    if (const std::string wrong = index_pair_problem(table_file, args[n]); !wrong.empty()) {
      const std::string owner = book_table_of_index(args[n]);
      // The status returned here is dropped on purpose of the count: adding to found is what makes
      // the command fail at the end, after the remaining indexes have been checked.
      dbktool_fail("cannot check " + args[n] + ": " + wrong +
                   (owner.empty() ? std::string()
                                  : "; to check it: dbktool check " + owner + " " +
                                        u4complete_name(args[n].c_str(), ".NDX")));
      ++found;
      continue;
    }
    std::vector<std::string> problems;
    const int k = i4check_index(args[n].c_str(), &problems);
    found += k;
    // Looked up after the check, by the name as typed. An index that was refused on opening has no
    // handle, and its lines then carry the typed name instead.
    const std::int16_t i = i4lookup(args[n].c_str());
    const std::string name = i >= 0 ? i4name_of(i) : args[n];
    std::string out;
    for (const std::string& p : problems) out += name + ": " + p + "\n";
    if (k == 0) out += name + ": sound, every record indexed\n";
    dbktool_print(out);
  }
  if (found == 0) return kDbktoolOk;
  return dbktool_fail("check found " + std::to_string(found) +
                      (found == 1 ? " problem" : " problems") + " (each is listed above)");
}

// Returns 0 or -1, not the index handle. A wrong pairing prints its message here; a failed open
// gives -1 with no message from this function.
int open_for_dump(const char* name) {
  // The index is compared with whichever table is current, so the table must be opened first. With
  // no table name the pairing test is skipped.
  const char* table = d4name_of(d4current(-1));
  if (table != nullptr)
    if (const std::string wrong = index_pair_problem(table, name); !wrong.empty()) {
      dbktool_fail(wrong);
      return -1;
    }
  return i4open_file(name) < 0 ? -1 : 0;
}

}  // namespace

void dbktool_register_index() {
  dbktool_set_index_opener(&open_for_dump);
  // The argument text here and the usage text inside the handler are separate strings, so a
  // changed option has to be edited in both.
  dbktool_register({"index", "INDEX TABLE \"KEY EXPRESSION\" [--unique]",
                    "Makes the index file INDEX (\".NDX\" added when it has no extension) on\n"
                    "TABLE with the key expression and builds it; an existing file is never\n"
                    "touched. --unique indexes each key value once. Example:\n"
                    "  dbktool index INV8 INVEST4 STOCK_NO --unique\n"
                    "A key expression is made of the table's field names, constants\n"
                    "('text' or \"text\", numbers, .T. and .F.), brackets and:\n"
                    "  operators  + - (numbers, dates and a number, texts joined), * / ^ **\n"
                    "             = # <> < > <= >= and $ (text found in text)\n"
                    "             .AND. .OR. .NOT. (also .TRUE. and .FALSE.)\n"
                    "  functions  STR(number [, width [, decimals]])\n"
                    "             SUBSTR(text, start [, count])  UPPER(text)  VAL(text)\n"
                    "             DTOS(date)  DTOC(date)  STOD(text)  CTOD(text)\n"
                    "             DAY(date)  MONTH(date)  YEAR(date)  DATE()  TIME()\n"
                    "             IIF(condition, then, else)  DELETED()  DEL()\n"
                    "             RECNO()  RECCOUNT()\n"
                    "The key's value is text, a number or a date: a field, or fields\n"
                    "joined with +, as in NAME+DTOS(BOUGHT) or STR(STOCK_NO, 4)+REF.\n",
                    &cmd_index});
  dbktool_register({"reindex", "TABLE INDEX...",
                    "Rebuilds each index of TABLE from the table's records, in place; an index\n"
                    "refused as left half-changed by a program that stopped is repaired so.\n",
                    &cmd_reindex});
  dbktool_register({"check", "TABLE INDEX...",
                    "Checks each index file: its header and every block (counts, children,\n"
                    "key order, depth), then every key against its record and every record\n"
                    "against the index. Lists each problem; exit status 1 when any is found.\n",
                    &cmd_check});
}
