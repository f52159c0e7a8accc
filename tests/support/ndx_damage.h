// Damage made inside an index file, of a kind no check of its length or
// header can see: a key entry of its first leaf made to point at a record
// past its table's end, as a stray write or a copy over the table from an
// older backup leaves it. The file keeps its length, its block count and
// its root; the walk that reaches that entry fails there. Or a block's key
// count spoilt, which the walk that comes to the block cannot follow.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/file_bytes.h"

namespace ndxdamage {

inline std::uint32_t u32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
  return v;
}

inline void put32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<char>(v >> (8 * i));
}

// `nth` for every key of the leaf.
inline constexpr std::uint32_t kEveryKey = 0xFFFFFFFF;

// Points the `nth` key (from 0) of the first leaf of index file `path`, or
// every key of it, at record `record`. False when the file has no such key.
inline bool point_first_leaf_key_at(const std::string& path, std::uint32_t nth,
                                    std::uint32_t record) {
  std::string b = testfiles::read_file(path);
  if (b.size() < 1024) return false;
  const std::uint32_t blocks = u32(b, 4);
  const std::uint32_t entry = u32(b, 18) & 0xFFFF;
  std::uint32_t block = u32(b, 0);
  for (int depth = 0; depth < 16; ++depth) {
    const std::size_t at = std::size_t(block) * 512;
    if (block == 0 || block >= blocks || at + 512 > b.size()) return false;
    const std::uint32_t child = u32(b, at + 4);
    if (child != 0) {
      block = child;
      continue;
    }
    const std::uint32_t keys = u32(b, at);
    if (keys == 0 || (nth != kEveryKey && nth >= keys)) return false;
    for (std::uint32_t k = 0; k < keys; ++k)
      if (nth == kEveryKey || k == nth) put32(b, at + 4 + k * entry + 4, record);
    testfiles::write_file(path, b);
    return true;
  }
  return false;
}

// Sets the key count of the second child of the root of index file `path`
// (the second leaf a walk in key order reaches, in a tree of two levels)
// past what a block can hold: a block a stray write spoilt, which only the
// walk that comes to it can see. False when the root has no second child.
inline bool spoil_second_leaf_count(const std::string& path) {
  std::string b = testfiles::read_file(path);
  if (b.size() < 1024) return false;
  const std::uint32_t blocks = u32(b, 4);
  const std::uint32_t entry = u32(b, 18) & 0xFFFF;
  const std::uint32_t root = u32(b, 0);
  const std::size_t at = std::size_t(root) * 512;
  if (root == 0 || root >= blocks || at + 512 > b.size() || u32(b, at) < 1) return false;
  const std::uint32_t second = u32(b, at + 4 + entry);
  if (second == 0 || second >= blocks || std::size_t(second) * 512 + 512 > b.size()) return false;
  put32(b, std::size_t(second) * 512, 0xFFFF);
  testfiles::write_file(path, b);
  return true;
}

}  // namespace ndxdamage
