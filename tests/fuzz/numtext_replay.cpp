// Replays the committed corpus of the numtext fuzz target as an ordinary
// test: every input must convert without a stray buffer access and with
// writers of the exact width.
#include "replay.h"

#define LLVMFuzzerTestOneInput numtext_fuzz_one_input
#include "fuzz/numtext.cpp"
#undef LLVMFuzzerTestOneInput

TEST(NumtextReplay, CorpusRunsClean) {
  int n = replay_corpus("numtext", numtext_fuzz_one_input);
  EXPECT_GT(n, 0);
}
