// Which index files go with which table: the table/index pairs of the
// programs' books, from the schema compiled into dbktool, and the opening of
// a table for a command that writes it, with every index it keeps and every
// other index of the table left out (marked half-changed on the first
// change, so that nothing reads it until it is rebuilt).
//
// A table is a table of a known book when its file name (any case, ".DBF")
// is a table of a program's schema and its folder holds every table of that
// schema. An index file of a known book is one whose name (any case,
// ".NDX") is an index of a program's schema, in a folder that holds every
// table of that schema; the schema pairs it with one of those tables. An
// index file does not record its table, so for any other file nothing is
// known about its pair.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BookPairs {
  std::string program;               // "" when the table is not of a known book
  std::vector<std::string> indexes;  // the schema's indexes of the table found in its folder
  std::vector<std::string> missing;  // the schema's indexes of the table not in the folder
};

// `table_path`: a table name as the commands take it (".DBF" added when it
// has no extension). The index paths are the table's folder followed by the
// names as the files are found there (their case).
BookPairs book_pairs_of_table(const std::string& table_path);

// The table (its path, the folder of the index and the name as found) that
// the schema pairs the index file with; "" when it is not a known book's
// index. `index_path`: ".NDX" added when it has no extension.
std::string book_table_of_index(const std::string& index_path);

// The program whose book the index belongs to ("" as above).
std::string book_program_of_index(const std::string& index_path);

// A table opened for a command that writes it, by open_table_for_writing.
struct WritingTable {
  std::int16_t table = -1;            // open (whole-file lock), current
  std::string table_file;             // the table's completed name as opened
  std::string program;                // its book, "" for none
  std::vector<std::string> kept;      // index files opened: every write keeps their keys
  std::vector<std::string> left_out;  // the table's other index files: marked on the first change
  std::vector<bool> marked_before;    // for each of left_out: already marked at the open
};

// Opens `table` with its whole-file lock and the indexes to keep: for a
// table of a known book every index the schema pairs with it (found in its
// folder), and for any table the indexes `named` (".NDX" added when they
// have no extension; one the schema pairs with another table is refused).
// Every other index of the table is left out of its upkeep (i4leave_out):
// the table's first record write, append or pack marks it half-changed.
// Which files are "the table's other indexes": for a known book none (the
// schema names its indexes); for any other table every index file of its
// folder whose key expression compiles against the table's fields, except
// those the schema pairs with a table of a known book. An index file does
// not record its table, so such a file may belong to another table with
// the same field names: it is marked all the same (a rebuild mends it),
// never left silently stale.
// The table is left in record-number order (the caller selects an index).
// Returns "" when done; otherwise the reason, and nothing is left open.
// The caller closes the table (d4close_current or d4close_every).
std::string open_table_for_writing(const std::string& table,
                                   const std::vector<std::string>& named, WritingTable& out);

// True when the index file's change mark is set (it must be rebuilt before
// it is used); false also when the file cannot be read.
bool index_file_marked(const std::string& index_path);

// The advice for the left-out indexes that a command's changes marked
// (those of `w.left_out` marked now and not at the open): one message line
// naming them, and one saying how to mend them. Empty when none was marked.
std::vector<std::string> left_out_advice(const WritingTable& w);

// Why the index file is not one of the open table's own, the table being
// current: the schema pairs it with another table (the message names that
// table; book_table_of_index gives it), or its key
// expression does not evaluate on the table's fields. "" when neither, and
// also when the file cannot be read as an index (opening it says why).
std::string index_pair_problem(const std::string& table_file, const std::string& index_path);
