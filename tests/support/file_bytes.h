// Whole files as byte strings, for tests that write files for the code under
// test and read back what it wrote.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace testfiles {

// Replaces the file's contents with `bytes`.
inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file's bytes; empty when it cannot be read.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testfiles
