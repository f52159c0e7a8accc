// Replays the committed corpus of the index-file fuzz target as an ordinary
// test: every input must be opened or refused, and sought, skipped, walked
// and changed, without a crash or a sanitizer report (a damaged tree may end
// the program through the fatal report, which the target catches).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define LLVMFuzzerTestOneInput ndx_open_fuzz_one_input
#include "fuzz/ndx_open.cpp"
#undef LLVMFuzzerTestOneInput

TEST(NdxOpenReplay, CorpusRunsClean) {
  std::filesystem::path dir = std::filesystem::path(DBKIT_SOURCE_DIR) / "fuzz/corpus/ndx_open";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(ndx_open_fuzz_one_input(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      bytes.size()),
              0);
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}
