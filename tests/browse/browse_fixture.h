// Small fixtures for the browse/edit screen tests: a temporary working
// directory per test, hand-made table and index files, a virtual screen with
// its keyboard, simple layout routines over a table's fields, and readers for
// the screen and the stored files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace browse_test {

struct FieldDef {
  std::string name;
  char type;
  int width;
  int decimals;
};

// Writes a dBASE III table with these fields and records (each record the
// field values, padded or right-aligned as the type wants; a leading "*" in
// `deleted` marks the record).
void write_table(const std::string& file, const std::vector<FieldDef>& fields,
                 const std::vector<std::vector<std::string>>& records,
                 const std::vector<bool>& deleted = {});

// Writes an empty index on `expression` (its keys are built by i4rebuild
// once the table and the index are open).
void write_empty_index(const std::string& file, const std::string& expression,
                       int key_length, bool numeric);

// The stored records of a table file, each the record's bytes with its
// deletion flag first.
std::vector<std::string> stored_records(const std::string& file);

// The keys and record numbers in an index file's leaves, in key order, by
// walking its tree: character keys as text, numeric keys as their value.
struct IndexEntry {
  std::string key;
  double number;
  std::int32_t record;
};
std::vector<IndexEntry> index_entries(const std::string& file);

}  // namespace browse_test
