// Replays the committed corpus of the expression fuzz target as an ordinary
// test: every input must compile or be refused, and evaluate, without a
// crash, a sanitizer report or the end of the program.
#include "replay.h"

#define LLVMFuzzerTestOneInput expr_eval_fuzz_one_input
#include "fuzz/expr_eval.cpp"
#undef LLVMFuzzerTestOneInput

TEST(ExprEvalReplay, CorpusRunsClean) {
  int n = replay_corpus("expr_eval", expr_eval_fuzz_one_input);
  EXPECT_GT(n, 0);
}
