// Fixture files and screen readers for the browse/edit screen tests.
#include "browse_fixture.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace browse_test {

namespace {

// Builds dBASE III tables and empty NDX indexes byte by byte in a string, and reads both back from
// disk. The writers place little-endian header numbers with the put helpers, and the readers fetch
// them with the matching get helpers. Nothing here goes through dbkit, so the tests compare its
// stored bytes with an independent reading.
void put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
std::uint32_t get32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  // The cast to unsigned keeps a byte of 0x80 or above from spreading its sign over the higher
  // bytes.
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
unsigned get16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) |
         (static_cast<unsigned char>(b[at + 1]) << 8);
}

std::string read_file(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void write_table(const std::string& file, const std::vector<FieldDef>& fields,
                 const std::vector<std::vector<std::string>>& records,
                 const std::vector<bool>& deleted) {
  // The 32-byte header, 32 bytes per field and the closing carriage return: three fields give 129,
  // the offset of the first record.
  const int header_length = 32 + 32 * static_cast<int>(fields.size()) + 1;
  // Starts at 1 for the deletion flag ahead of the fields.
  int record_length = 1;
  for (const auto& f : fields) record_length += f.width;
  std::string b(32, '\0');
  b[0] = 0x03;
  b[1] = 126;
  b[2] = 1;
  b[3] = 1;
  put32(b, 4, static_cast<std::uint32_t>(records.size()));
  put16(b, 8, header_length);
  put16(b, 10, record_length);
  for (const auto& f : fields) {
    std::string d(32, '\0');
    // At most 10 characters are copied, so the 11-byte name always ends in a zero.
    std::memcpy(d.data(), f.name.data(), std::min<std::size_t>(f.name.size(), 10));
    d[11] = f.type;
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
    b += d;
  }
  b += '\r';
  for (std::size_t r = 0; r < records.size(); ++r) {
    b += (r < deleted.size() && deleted[r]) ? '*' : ' ';
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string v = i < records[r].size() ? records[r][i] : "";
      const std::size_t w = static_cast<std::size_t>(fields[i].width);
      // A value that is too long loses its right end, numbers included; otherwise the padding
      // length below would wrap around.
      if (v.size() > w) v.resize(w);
      if (fields[i].type == 'N' || fields[i].type == 'F')
        b += std::string(w - v.size(), ' ') + v;
      else
        b += v + std::string(w - v.size(), ' ');
    }
  }
  b += '\x1A';
  std::ofstream(file, std::ios::binary) << b;
}

void write_empty_index(const std::string& file, const std::string& expression,
                       int key_length, bool numeric) {
  if (numeric) key_length = 8;
  // Child block and record number take 8 bytes before the key, and the sum is rounded up to a
  // multiple of 4: a 10-byte key gives 20, so 504 / 20 = 25 keys fit a block.
  const int entry = (key_length + 8 + 3) / 4 * 4;
  std::string b(1024, '\0');
  // The root is block 1, left all zero, which reads as a leaf with no keys.
  put32(b, 0, 1);
  put32(b, 4, 2);
  put16(b, 12, key_length);
  put16(b, 14, 504 / entry);
  put16(b, 16, numeric ? 1 : 0);
  put16(b, 18, entry);
  std::memcpy(b.data() + 24, expression.data(), expression.size());
  std::ofstream(file, std::ios::binary) << b;
}

std::vector<std::string> stored_records(const std::string& file) {
  const std::string b = read_file(file);
  const unsigned header = get16(b, 8);
  int record_length = 1;
  for (std::size_t at = 32; at + 32 <= header && b[at] != '\r'; at += 32)
    record_length += static_cast<unsigned char>(b[at + 16]);
  std::vector<std::string> out;
  // The one-byte end mark after the last record is too short to count as another.
  for (std::size_t at = header; at + record_length <= b.size();
       at += record_length)
    out.push_back(b.substr(at, record_length));
  return out;
}

std::vector<IndexEntry> index_entries(const std::string& file) {
  const std::string b = read_file(file);
  const unsigned key_length = get16(b, 12);
  const bool numeric = get16(b, 16) != 0;
  const unsigned entry = get16(b, 18);
  std::vector<IndexEntry> out;
  // Depth-first walk from the root; interior blocks have one more child.
  std::vector<std::uint32_t> stack{get32(b, 0)};
  // Bounds the walk, so a damaged tree whose blocks point in a circle still ends.
  int guard = 0;
  while (!stack.empty() && ++guard < 100000) {
    const std::uint32_t block = stack.back();
    stack.pop_back();
    const std::size_t at = static_cast<std::size_t>(block) * 512;
    if (at + 512 > b.size()) throw std::runtime_error("index block outside");
    const std::uint32_t keys = get32(b, at);
    if (keys == 0) continue;
    // A nonzero child number in the first entry marks an interior block; leaf entries hold zero
    // there.
    if (get32(b, at + 4) != 0) {
      // Interior: keys + 1 children, pushed in reverse so that the walk
      // stays in key order.
      for (int i = static_cast<int>(keys); i >= 0; --i)
        stack.push_back(get32(b, at + 4 + i * entry));
      continue;
    }
    for (std::uint32_t i = 0; i < keys; ++i) {
      const std::size_t e = at + 4 + i * entry;
      IndexEntry ie{};
      ie.record = static_cast<std::int32_t>(get32(b, e + 4));
      if (numeric) {
        std::memcpy(&ie.number, b.data() + e + 8, 8);
      } else {
        ie.key = b.substr(e + 8, key_length);
      }
      out.push_back(ie);
    }
  }
  return out;
}

}  // namespace browse_test
