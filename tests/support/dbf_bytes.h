// Builds the leading bytes of a dBASE III table file from a field list: the
// 32-byte header, one 32-byte descriptor a field and the terminator; the
// bytes of a record from its field values; and the stored records of a
// table file's bytes. Used by tests, benchmarks and fuzz targets to write
// and read tables without the library; header-only so that every one of
// them can include it.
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

// One stored field: cut to its width, characters left-aligned, numbers
// right-aligned.
inline std::string stored(const Field& f, const std::string& value) {
  std::string v = value.substr(0, static_cast<std::size_t>(f.width));
  const std::string pad(static_cast<std::size_t>(f.width) - v.size(), ' ');
  return f.type == 'N' ? pad + v : v + pad;
}

// A record's bytes, its deletion flag blank; fields without a value blank.
inline std::string record(const std::vector<Field>& fields, const std::vector<std::string>& values) {
  std::string b = " ";
  for (std::size_t i = 0; i < fields.size(); ++i)
    b += stored(fields[i], i < values.size() ? values[i] : "");
  return b;
}

// The records a table file's bytes hold as its header counts them (those
// the file is too short for left out), each with its deletion flag first.
inline std::vector<std::string> records(const std::string& bytes) {
  if (bytes.size() < 32) return {};
  auto u16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
  };
  std::size_t count = 0;
  for (int i = 3; i >= 0; --i) count = count * 256 + static_cast<unsigned char>(bytes[4 + i]);
  const std::size_t header = u16(8), length = u16(10);
  std::vector<std::string> out;
  for (std::size_t r = 0; r < count && header + (r + 1) * length <= bytes.size(); ++r)
    out.push_back(bytes.substr(header + r * length, length));
  return out;
}

}  // namespace dbfbytes
