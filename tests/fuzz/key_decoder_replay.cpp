// Replays the committed corpus of the key decoder fuzz target as an ordinary
// test: every input must decode without breaking the decoder's invariants
// (the target aborts on any).
#include "replay.h"

#define LLVMFuzzerTestOneInput key_decoder_fuzz_one_input
#include "fuzz/key_decoder.cpp"
#undef LLVMFuzzerTestOneInput

TEST(KeyDecoderReplay, CorpusRunsClean) {
  int n = replay_corpus("key_decoder", key_decoder_fuzz_one_input);
  EXPECT_GT(n, 0);
}
