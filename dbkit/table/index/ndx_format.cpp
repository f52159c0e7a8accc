// Header checks, key comparison and the byte forms of real keys for the
// index file layout.
#include "dbkit/table/index/ndx_format.h"

#include <bit>

namespace dbkit::ndx {

std::string_view HeaderView::expression() const {
  const char* text = reinterpret_cast<const char*>(b + kExprOffset);
  std::size_t n = 0;
  // The text ends at its zero byte; a header without one is cut at byte
  // 279, which is kept as the terminator.
  while (n < std::size_t(kExprRoom - 1) && text[n] != '\0') ++n;
  return std::string_view(text, n);
}

void HeaderView::set_expression(std::string_view text) {
  if (text.size() > std::size_t(kExprRoom - 1)) text = text.substr(0, kExprRoom - 1);
  std::memset(b + kExprOffset, 0, kExprRoom);
  std::memcpy(b + kExprOffset, text.data(), text.size());
}

int check_header(const std::uint8_t* header) {
  HeaderView h{const_cast<std::uint8_t*>(header)};
  const int key_len = h.key_length();
  const int entry_len = h.entry_length();
  const int per_block = h.keys_per_block();
  if (key_len < 1 || key_len > kMaxKeyLength) return 320;
  if (entry_len < key_len + 8) return 320;
  if (per_block < 4 || per_block > 50) return 320;
  // A full block, its count and the extra child number must fit in 512.
  if (per_block * entry_len > kEntryRoom) return 320;
  if (h.numeric() != 0 && key_len != 8) return 360;
  return 0;
}

double key_real(const std::uint8_t* key) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | key[i];
  return std::bit_cast<double>(bits);
}

void put_key_real(std::uint8_t* key, double value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) {
    key[i] = std::uint8_t(bits);
    bits >>= 8;
  }
}

int compare_key(const std::uint8_t* stored, const std::uint8_t* search,
                int length, bool numeric) {
  if (numeric) {
    const double a = key_real(stored);
    const double b = key_real(search);
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
  }
  return length > 0 ? std::memcmp(stored, search, std::size_t(length)) : 0;
}

void real_to_sortable(double value, std::uint8_t* out) {
  value += 0.0;  // -0.0 becomes 0.0: equal values get equal bytes
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  if (bits & 0x8000000000000000ull)
    bits = ~bits;
  else
    bits ^= 0x8000000000000000ull;
  for (int i = 7; i >= 0; --i) {
    out[i] = std::uint8_t(bits);
    bits >>= 8;
  }
}

double sortable_to_real(const std::uint8_t* in) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | in[i];
  if (bits & 0x8000000000000000ull)
    bits ^= 0x8000000000000000ull;
  else
    bits = ~bits;
  return std::bit_cast<double>(bits);
}

}  // namespace dbkit::ndx
