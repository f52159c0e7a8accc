// A structural check of an index file on its own, for the tools and the
// tests: header fields, every reachable block's count, children, key order
// and depth, each problem described in one line instead of ending the
// program with the fatal error a damaged path gives in normal use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One leaf entry in tree order.
struct I4CheckEntry {
  std::uint32_t record;
  std::string key;  // key length bytes as stored
};

// Checks the index file `path`. `numeric` < 0 takes the key kind from the
// header's numeric-key flag; 0 / 1 say character / 8-byte real keys. The
// problems found are appended to `problems`; when `entries` is given and the
// structure is sound, it receives every leaf entry in tree order. Returns
// the number of problems (0 for a sound file).
int i4check_structure(const char* path, int numeric, std::vector<std::string>* problems,
                      std::vector<I4CheckEntry>* entries = nullptr);

// Checks the index file `name` (".NDX" added when it has no extension) on
// the current table: first its structure as above, then, when the tree
// could be walked, every key against the record it carries (a record past
// the end of the table, a key that does not match its record, a record
// indexed twice) and every record of the table against the index (missing,
// unless a unique index already holds its value). The index is opened when
// it is not open yet (also when its change mark is set: the mark is then a
// problem of its own). Problems are appended, each one line; returns their
// number.
int i4check_index(const char* name, std::vector<std::string>* problems);
