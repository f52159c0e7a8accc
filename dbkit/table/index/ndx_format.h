// The byte layout of single-key index files: the 280-byte header copy, the
// 512-byte node blocks and their key entries, key comparison, and the
// order-preserving byte form of 8-byte real keys used by the rebuild sort.
// Everything here works on plain byte arrays; nothing touches a file.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace dbkit::ndx {

inline constexpr int kBlockSize = 512;
inline constexpr int kHeaderCopySize = 280;
inline constexpr int kExprOffset = 24;
// Bytes 24..279 of the header copy: the expression and its zero byte.
inline constexpr int kExprRoom = kHeaderCopySize - kExprOffset;
inline constexpr int kMaxKeyLength = 100;
inline constexpr int kEntryRoom = 504;
// The deepest path any index of up to 2^31 records can have: every block
// made by a split holds at least two children, so 40 levels are far beyond
// any real file. Deeper paths are damage.
inline constexpr int kMaxDepth = 40;
// Key value of a blank date: sorts after every real date.
inline constexpr double kBlankDateKey = 1.0E+100;

// The change mark. Byte 511, the last byte of the header block, lies past
// the 280 header bytes every reader keeps and is zero in files written by
// this system and by the other writers of the format. While a program has
// changes of an index on their way to the file it sets this byte to
// kChangeMark (under the header lock, before the first change of the lock
// period, so before any block of it or the record the change is for can
// reach a file) and puts back the byte it found (0) after the last write
// of the period.
// Found set under the header lock, it means the writer stopped half-way:
// the index is refused until it is rebuilt. Only that exact value counts.
inline constexpr int kMarkOffset = 511;
inline constexpr std::uint8_t kChangeMark = 0x4D;  // 'M'

inline std::uint32_t get32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
         (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::uint16_t get16(const std::uint8_t* p) {
  return std::uint16_t(p[0] | (p[1] << 8));
}
inline void put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}
inline void put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}

// Typed access to a header copy (at least kHeaderCopySize bytes).
struct HeaderView {
  std::uint8_t* b;
  std::uint32_t root() const { return get32(b + 0); }
  std::uint32_t block_count() const { return get32(b + 4); }
  std::uint32_t change_counter() const { return get32(b + 8); }
  int key_length() const { return get16(b + 12); }
  int keys_per_block() const { return get16(b + 14); }
  int numeric() const { return get16(b + 16); }
  int entry_length() const { return get16(b + 18); }
  int unique() const { return get16(b + 22); }
  void set_root(std::uint32_t v) { put32(b + 0, v); }
  void set_block_count(std::uint32_t v) { put32(b + 4, v); }
  void set_change_counter(std::uint32_t v) { put32(b + 8, v); }
  void set_key_length(int v) { put16(b + 12, std::uint16_t(v)); }
  void set_keys_per_block(int v) { put16(b + 14, std::uint16_t(v)); }
  void set_numeric(int v) { put16(b + 16, std::uint16_t(v)); }
  void set_entry_length(int v) { put16(b + 18, std::uint16_t(v)); }
  void set_unique(int v) { put16(b + 22, std::uint16_t(v)); }
  // The expression text, cut at its zero byte or at byte 279.
  std::string_view expression() const;
  // Stores the expression (cut to kExprRoom - 1 characters), zeros after it.
  void set_expression(std::string_view text);
};

// The header checks made at open: 0 when the header can be used, else the
// error number (320 not an index file, 360 a numeric key not 8 long).
int check_header(const std::uint8_t* header);

// Entry length for a key length: key length + 8 rounded up to 4.
inline int entry_length_for(int key_length) {
  return (key_length + 8 + 3) / 4 * 4;
}

// Typed access to one 512-byte node block. The entry at `i` starts at
// 4 + i * entry_length; an interior block's extra last entry holds only
// its child number.
struct BlockView {
  std::uint8_t* b;
  int entry_length;
  std::uint32_t count() const { return get32(b); }
  void set_count(std::uint32_t v) { put32(b, v); }
  std::uint8_t* entry(int i) const { return b + 4 + i * entry_length; }
  std::uint32_t child(int i) const { return get32(entry(i)); }
  std::uint32_t record(int i) const { return get32(entry(i) + 4); }
  const std::uint8_t* key(int i) const { return entry(i) + 8; }
  void set_child(int i, std::uint32_t v) { put32(entry(i), v); }
  void set_record(int i, std::uint32_t v) { put32(entry(i) + 4, v); }
  void set_key(int i, const std::uint8_t* key, int key_length) {
    std::memcpy(entry(i) + 8, key, key_length);
  }
  bool is_leaf() const { return child(0) == 0; }
};

// Reads / writes an 8-byte real key in its stored (little-endian) form.
double key_real(const std::uint8_t* key);
void put_key_real(std::uint8_t* key, double value);

// Compares a stored key with a search key: reals by value for numeric
// indexes; for character keys the first `length` bytes as unsigned bytes.
// Returns <0, 0, >0 as stored key <, ==, > search key.
int compare_key(const std::uint8_t* stored, const std::uint8_t* search,
                int length, bool numeric);

// An 8-byte form of a real whose unsigned byte order is the value order
// (used by the sort) and its inverse.
void real_to_sortable(double value, std::uint8_t* out);
double sortable_to_real(const std::uint8_t* in);

}  // namespace dbkit::ndx
