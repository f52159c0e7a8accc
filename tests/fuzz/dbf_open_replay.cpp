// Replays the committed corpus of the table-opening fuzz target as an
// ordinary test: every damaged or valid table must open or be refused, be
// walked, written and packed without a crash, a sanitizer report or the end
// of the program.
#include "replay.h"

#define LLVMFuzzerTestOneInput dbf_open_fuzz_one_input
#include "fuzz/dbf_open.cpp"
#undef LLVMFuzzerTestOneInput

TEST(DbfOpenReplay, CorpusRunsClean) {
  int n = replay_corpus("dbf_open", dbf_open_fuzz_one_input, [] {
    EXPECT_EQ(d4current(-1), -1) << "every table is closed after each input";
  });
  EXPECT_GE(n, 8);
}
