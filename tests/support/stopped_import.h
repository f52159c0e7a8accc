// A table left as an import killed after writing its records leaves it:
// the records past the old count (the header already counting them) and
// the append's side file with the count to cut back to. Made from the bytes
// here, so that a test of what the programs and tools do with such a table
// needs no process to kill.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/file_bytes.h"

namespace testbooks {

// `rows` copies of the table's first record appended to TABLE.DBF in the
// current folder; false when the table has no record to copy.
inline bool stop_import(const std::string& table, int rows) {
  const std::string file = table + ".DBF";
  std::string t = testfiles::read_file(file);
  if (t.size() < 12) return false;
  auto u = [&](std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(t[at + i]);
    return v;
  };
  const std::uint32_t count = u(4, 4), header = u(8, 2), length = u(10, 2);
  const std::size_t end = header + static_cast<std::size_t>(count) * length;
  if (count == 0 || t.size() < end) return false;
  const std::string first = t.substr(header, length);
  t.resize(end);
  for (int i = 0; i < rows; ++i) t += first;
  t += '\x1a';
  const std::uint32_t now = count + static_cast<std::uint32_t>(rows);
  for (int i = 0; i < 4; ++i) t[4 + i] = static_cast<char>((now >> (8 * i)) & 0xff);
  testfiles::write_file(file, t);
  std::string side = "DBKAPND1";
  for (std::uint32_t v : {count, length, static_cast<std::uint32_t>(rows)})
    for (int i = 0; i < 4; ++i) side += static_cast<char>((v >> (8 * i)) & 0xff);
  testfiles::write_file(file + ".APPEND", side);
  return true;
}

}  // namespace testbooks
