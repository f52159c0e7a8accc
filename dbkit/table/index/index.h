// Single-key index files of the tables: opening an index on the current
// table, selecting the index that orders the table's moves, seeking by
// number, text or date, moving key by key, adding and removing keys,
// rebuilding an index by sorting every key of its table, the header lock,
// writing back and closing, and the read-only queries of an open index.
// Indexes are in the standard single-key .NDX layout, so other tools of the
// same family open them.
//
// Contract. An index belongs to the table that was current when it was
// opened and lives until it or its table is closed; its reference is valid
// that long. Operations that change an index hold its header lock, which
// i4write_back or any read of a record not covered by a lock releases.
// Every failure is reported through w4report_error before a negative result
// comes back; the queries report nothing.
#pragma once

#include <cstdint>
#include <string>

// Opens the index file `name` (".NDX" added when the name has no extension)
// on the current table and makes it the table's selected index. An index of
// that name already open (on any table) is returned as it is, nothing
// selected. -1 on failure.
std::int16_t i4open_file(const char* name);
// An index whose change mark is set (a program stopped while changing it,
// or a change failed half-way) is refused by i4open_file and by every seek,
// move and key change with error 330 and the line "Left half-changed: the
// index must be rebuilt". i4open_to_rebuild opens it all the same, for
// i4rebuild, which repairs it.
std::int16_t i4open_to_rebuild(const char* name);
// 1 when the index is refused as above, 0 when it is not, -1 on failure
// (the header lock is taken for the look when not held).
int i4refused(std::int16_t index);
// The names of the current table's indexes whose changes were lost in this
// program (a write of theirs failed: they are refused until rebuilt),
// separated by blanks; "" when none.
std::string i4broken_names();
// Reference of the open index of that name (any table); -1 when none.
// Reports nothing, selects nothing.
std::int16_t i4lookup(const char* name);
// Writes back and deselects the current table's selected index, then
// selects `index` if it is one of the current table's indexes (a negative or
// foreign one leaves record-number order). Returns the previous selection.
std::int16_t i4current(std::int16_t index);
// The index seeks use: the selected index of the current table, else its
// most recently opened index; -1 when none (or no current table).
std::int16_t i4seek_index();
// Key type letter of an index: 'C', 'N' or 'D' (0 for an invalid reference).
char i4type_of(std::int16_t index);
// The stored (completed, upper-cased) file name; nullptr when invalid.
const char* i4name_of(std::int16_t index);

// The key expression's source text as compiled at open; nullptr when invalid.
const char* i4expression_of(std::int16_t index);
// The table the index belongs to; -1 when invalid (or a bare index).
std::int16_t i4table_of(std::int16_t index);
// A table's indexes in the order they were opened: the first, then the one
// opened after each; -1 at the end (or for a table or index not open).
std::int16_t i4first_index(std::int16_t table);
std::int16_t i4next_index(std::int16_t index);
// How an open index file's length fits its header: the root block and
// every block below the block count must lie wholly in the file.
struct I4LengthFit {
  long long root = 0;
  long long block_count = 0;
  long long file_length = 0;
  long long needed_length = 0;  // bytes the header's blocks need
  bool fits = false;
};
// Measures the index from its header as read at open (or at its last
// header lock). 0, or -1 for an invalid reference or a failed look (140).
int i4length_fit(std::int16_t index, I4LengthFit* out);
// Index records and index block buffers in use now (for tests that check
// nothing grows).
int i4indexes_open();
int i4blocks_in_use();

// Seeks in the seek index of the current table. 0 found; 1 (text seeks on
// character keys) a key begins with the shorter text; 2 not found, on the
// record of the next greater key; 3 no greater key: at end of file (also 3,
// with nothing done, for a number seek on character keys); negative on
// failure (380 when the table has no index).
int d4seek_number(double value);
int d4seek_text(const char* text);

// The value i4skip returns when the skip failed (a short skip never gives
// it): the skip's failure is told apart from a move that stopped early.
inline constexpr std::int32_t kI4SkipFailed = INT32_MIN;
// Moves the index's current key n keys (back for negative n); returns the
// signed number of keys moved, fewer at the first or last key, or
// kI4SkipFailed.
std::int32_t i4skip(std::int16_t index, std::int32_t n);

// Positions on the first / last key: 0, or 3 when the index is empty;
// negative on failure.
int i4to_first(std::int16_t index);
int i4to_last(std::int16_t index);
// Record number the index's current key carries; 0 when none is loaded.
std::int32_t i4current_record(std::int16_t index);

// Adds key (key length bytes; for N and D indexes the 8-byte real in the
// machine's byte order) with record number n. 0 added; 1 not added, the
// unique index already holds that value; 2 that key with record n is already
// there; negative on failure.
int i4put_key(std::int16_t index, const char* key, std::int32_t record);
// Removes key with record number n: 0 removed, 1 not there (nothing done),
// negative on failure.
int i4drop_key(std::int16_t index, const char* key, std::int32_t record);

// Rebuilds the index (or, for -1, every index of the current table) from
// its table by sorting every key. 0; negative on failure.
int i4rebuild(std::int16_t index);
// Writes changed blocks and, when it changed, the header; releases the
// header lock. -1: every index of the current table. 0 or -1.
int i4write_back(std::int16_t index);
// Takes the header lock and re-reads the header: 0, -2 busy (not waiting),
// -1 failure.
int i4hold(std::int16_t index, int wait);
// Writes back and closes an index, taking it out of its table's list.
int i4close_file(std::int16_t index);

// Leaves the index file `name` (".NDX" added when it has no extension) out
// of the current table's key upkeep, for a tool that writes the table
// without keeping that index: the file is opened now (error 120 when it
// cannot be opened for writing), and before the table's first record write,
// append or pack in this process reaches any file, the index's change mark
// is set under its header lock, so that every program refuses it until it
// is rebuilt. The mark stays when the table closes. 0 or -1.
int i4leave_out(const char* name);
// Sets the change marks of every index left out of `table` now (what its
// first change does; for a writer that changes the table's file by other
// means). 0, or -1 when a mark could not be written (the change must not
// be made then).
int i4mark_left_out(std::int16_t table);

// Creates the index file `name` (".NDX" added when it has no extension) on
// the current table with the key expression `expression` (unique when
// `unique` is non-zero), opens it and builds it. The file must not exist.
// Returns the index reference (selected), -1 on failure.
std::int16_t i4create_file(const char* name, const char* expression, int unique);

// The memory the rebuild sort may use, in bytes: a library setting. A value
// above 0 sets it; every call returns the previous setting.
long i4sort_memory(long bytes);

// Block reads from the file by the index layer since the program started
// (for measurements).
long i4block_reads();
