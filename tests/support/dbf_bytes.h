// Builds the leading bytes of a dBASE III table file from a field list: the
// 32-byte header, one 32-byte descriptor a field and the terminator. Used by
// tests, benchmarks and fuzz targets to write tables without the library;
// header-only so that every one of them can include it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dbfbytes {

struct Field {
  std::string name;
  char type;
  int width;
  int decimals = 0;
};

// Deletion flag plus the widths of the fields.
inline int record_length(const std::vector<Field>& fields) {
  int length = 1;
  for (const Field& f : fields) length += f.width;
  return length;
}

// Header (version 3, last update yy/mm/dd, `records` records, header and
// record lengths), descriptors and terminator. A character field wider than
// 255 keeps its high width byte where the decimals of other types go.
inline std::string head(const std::vector<Field>& fields, std::uint32_t records, int yy, int mm,
                        int dd) {
  const int header_length = 32 + 32 * static_cast<int>(fields.size()) + 1;
  const int length = record_length(fields);
  std::string h(32, '\0');
  h[0] = 0x03;
  h[1] = static_cast<char>(yy);
  h[2] = static_cast<char>(mm);
  h[3] = static_cast<char>(dd);
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>(records >> (8 * i));
  h[8] = static_cast<char>(header_length & 0xFF);
  h[9] = static_cast<char>(header_length >> 8);
  h[10] = static_cast<char>(length & 0xFF);
  h[11] = static_cast<char>(length >> 8);
  for (const Field& f : fields) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name.data(), std::min<std::size_t>(f.name.size(), 11));
    d[11] = f.type;
    d[16] = static_cast<char>(f.width & 0xFF);
    d[17] = f.type == 'C' ? static_cast<char>(f.width >> 8) : static_cast<char>(f.decimals);
    h += d;
  }
  h += '\x0D';
  return h;
}

}  // namespace dbfbytes
