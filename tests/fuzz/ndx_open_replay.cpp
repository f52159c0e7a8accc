// Replays the committed corpus of the index-file fuzz target as an ordinary
// test: every input must be opened or refused, and sought, skipped, walked
// and changed, without a crash or a sanitizer report (a damaged tree may end
// the program through the fatal report, which the target catches).
#include "replay.h"

#define LLVMFuzzerTestOneInput ndx_open_fuzz_one_input
#include "fuzz/ndx_open.cpp"
#undef LLVMFuzzerTestOneInput

TEST(NdxOpenReplay, CorpusRunsClean) {
  int n = replay_corpus("ndx_open", ndx_open_fuzz_one_input);
  EXPECT_GT(n, 0);
}
