// Replays the committed corpus of the table-opening fuzz target as an
// ordinary test: every damaged or valid table must open or be refused, be
// walked, written and packed without a crash, a sanitizer report or the end
// of the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define LLVMFuzzerTestOneInput dbf_open_fuzz_one_input
#include "fuzz/dbf_open.cpp"
#undef LLVMFuzzerTestOneInput

TEST(DbfOpenReplay, CorpusRunsClean) {
  std::filesystem::path dir = std::filesystem::path(DBKIT_SOURCE_DIR) / "fuzz/corpus/dbf_open";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(dbf_open_fuzz_one_input(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      bytes.size()),
              0);
    EXPECT_EQ(d4current(-1), -1) << "every table is closed after each input";
    ++inputs;
  }
  EXPECT_GE(inputs, 8);
}
