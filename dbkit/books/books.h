// What the programs share about opening their books at start-up: opening
// each table, index and field while keeping a list of what could not be
// opened or found, and the missing-books box that names it all with the
// commands that mend the books, after which the program ends with status 1.
//
// Each open reports its own failure through the error window as the table
// storage does; this layer only remembers it. A table that could not be
// opened must not have its indexes opened or its fields looked up (they
// would attach to whichever table is current), so books_open_index and
// books_field try nothing while the last table named was not opened; its
// indexes then count as not opened: missing when their files are not there,
// otherwise named apart, since they must be rebuilt once their table is back
// (`dbktool init` leaves a file that is there as it is). A table refused for
// a pack a kill left half-way is named apart too, with its indexes in the
// one command that finishes the pack and rebuilds them.
//
// Each table and index opened is also measured: a table whose file length
// does not fit the record count of its header (cut short, or grown past
// it), or an index whose file is shorter than its header's blocks, would
// give figures with records or keys missing and no word; they are named
// with their mending commands (the repair of the count, a rebuild).
// No advice removes a table: a table the system will not open gets its
// permissions mended, a damaged one a backup copy or the repair; only
// indexes, which are made again from their table, may be removed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct BooksOpening {
  // The program whose books these are ("invledger", "fxcashbook"), as the
  // mending commands name it.
  std::string program;
  // Files that were not there, or not tried because their table was not
  // opened: `dbktool init PROGRAM` makes them.
  std::vector<std::string> missing;
  // Tables that are there but could not be opened.
  std::vector<std::string> refused_tables;
  // Files that are there but that the system would not open, each with the
  // system's reason: "INV4.NDX: permission denied".
  std::vector<std::string> unopened;
  // Indexes that are there but were refused (damaged, out of date, or not
  // fitting their table), each with its table's name.
  std::vector<std::pair<std::string, std::string>> refused_indexes;
  // Indexes refused because a program stopped while changing them (their
  // change mark is set), each with its table's name: a rebuild repairs them.
  std::vector<std::pair<std::string, std::string>> half_changed_indexes;
  // Indexes that are there but were not tried because their table was not
  // opened, each with its table's name.
  std::vector<std::pair<std::string, std::string>> untried_indexes;
  // Tables a pack left half-way when its program was killed (their side
  // file is there), refused by a shared open until a whole-file open
  // finishes the pack; each with the names of its indexes (without
  // extension), which the pack left to be rebuilt, for `dbktool reindex`.
  std::vector<std::pair<std::string, std::vector<std::string>>> unfinished_packs;
  // Tables an import was stopped in part-way (their append side file is
  // there), not opened: a whole-file open takes the import's records back,
  // and that is left to `dbktool check`, which says how many it cut off.
  // Each with the names of its indexes (without extension) to check after.
  std::vector<std::pair<std::string, std::vector<std::string>>> unfinished_imports;
  // Tables whose file length does not fit their header's record count,
  // each with what was measured: {"INVEST2.DBF", "9 whole records, its
  // header counts 15"}.
  std::vector<std::pair<std::string, std::string>> damaged_tables;
  // Index files shorter than their header's blocks (or with a root outside
  // them), each with its table's name and what was measured.
  struct DamagedIndex {
    std::string index, table, why;
  };
  std::vector<DamagedIndex> damaged_indexes;
  // Files another program holds, whose lock wait the user gave up, each
  // with the holder: "INVEST2.DBF: in use by process 4242". The first ends
  // the start-up at once.
  std::vector<std::string> busy;
  // Fields not found: "TABLE.DBF: NAME".
  std::vector<std::string> missing_fields;
  // The tables opened so far.
  std::vector<std::int16_t> opened;
  // The table the indexes and fields being opened belong to ("" none) and
  // whether it was opened.
  std::string table;
  bool table_opened = false;
};

// Opens the table `name` with d4open_table (d4open_shared when `shared`),
// making it the table the following indexes and fields belong to. Its
// reference, or -1 (remembered as missing or refused). When the user gave
// up waiting for a lock another program holds on it, the program ends
// there: the box names the table and its holder.
std::int16_t books_open_table(BooksOpening& b, const char* name, bool shared = false);
// Whether the last table named with books_open_table was opened.
bool books_table_open(const BooksOpening& b);
// Opens the index `name` on the current table (i4open_file); -1 when it was
// not opened (remembered). Without an open table nothing is tried. A lock
// wait given up ends the program as for a table.
std::int16_t books_open_index(BooksOpening& b, const char* name);
// The field reference of `name` in the current table (f4ref); negative when
// not found (remembered). Without an open table nothing is tried.
std::int32_t books_field(BooksOpening& b, const char* name);
// True when every table, index and field was opened or found.
bool books_complete(const BooksOpening& b);
// The lines of the missing-books box: the files not opened, the fields not
// found and the commands that mend them.
std::vector<std::string> books_missing_lines(const BooksOpening& b);
struct D4LengthFit;
struct I4LengthFit;
// What a measure that does not fit says, in a few words for the box and
// for dbktool: "9 whole records, its header counts 15", "700 bytes, its
// header needs 1024".
std::string books_table_misfit(const D4LengthFit& fit);
std::string books_index_misfit(const I4LengthFit& fit);
// Shows the missing-books box, waits for a key, closes the tables opened
// without touching their files (nothing was changed, so nothing is
// stamped), clears the screen and ends the program with status 1.
[[noreturn]] void books_refuse_to_start(const BooksOpening& b);
