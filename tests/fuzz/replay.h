// Runs every file of a fuzz target's committed corpus (fuzz/corpus/<name>/)
// through its entry point as an ordinary test, so the corpus is replayed on
// every test run and under the sanitizers.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Calls `entry` on each corpus file (each must return 0) and `after_each`
// after it; returns the number of inputs replayed.
template <class AfterEach>
int replay_corpus(const char* name, int (*entry)(const std::uint8_t*, std::size_t),
                  AfterEach after_each) {
  std::filesystem::path dir = std::filesystem::path(DBKIT_SOURCE_DIR) / "fuzz/corpus" / name;
  EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
  if (!std::filesystem::is_directory(dir)) return 0;
  int inputs = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    if (!file.is_regular_file()) continue;
    std::ifstream in(file.path(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(file.path().filename().string());
    EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    after_each();
    ++inputs;
  }
  return inputs;
}

inline int replay_corpus(const char* name, int (*entry)(const std::uint8_t*, std::size_t)) {
  return replay_corpus(name, entry, [] {});
}
