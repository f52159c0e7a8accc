// Running another program: its two outputs kept apart, its input fed and
// closed, its exit status or the signal that ended it, a program that is
// not there, and a program that does not read what it is given.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dbkit/platform/process.h"

namespace dp = dbkit::platform;

TEST(ProgramRun, OutputsStatusAndInput) {
  struct Case {
    const char* what;
    std::vector<std::string> argv;
    std::string input;
    int status;
    std::string out, err;
  };
  const std::string big(300000, 'q');  // more than a pipe holds, either way
  const std::vector<Case> cases = {
      {"two outputs apart", {"sh", "-c", "printf out1; printf err1 >&2; printf out2; exit 3"}, "", 3,
       "out1out2", "err1"},
      {"input fed and closed", {"sh", "-c", "cat; echo end"}, "line 1\nline 2\n", 0,
       "line 1\nline 2\nend\n", ""},
      {"no input: standard input at its end", {"sh", "-c", "cat; echo done >&2"}, "", 0, "",
       "done\n"},
      {"big both ways", {"cat"}, big, 0, big, ""},
      {"ended by a signal", {"sh", "-c", "printf x; kill -TERM $$"}, "", 128 + SIGTERM, "x", ""},
      {"a name with a slash is not looked up", {"/bin/sh", "-c", "exit 0"}, "", 0, "", ""},
      {"a program that reads nothing", {"sh", "-c", "exec 0<&-; echo ok"}, big, 0, "ok\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const dp::ProgramResult r = dp::program_run(c.argv, c.input);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out.size(), c.out.size());
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(ProgramRun, NotStartedSaysWhy) {
  struct Case {
    std::vector<std::string> argv;
    int error;
  };
  for (const Case& c : {Case{{"no-such-program-of-dbkit"}, ENOENT}, Case{{}, EINVAL},
                        Case{{"/no/such/dir/prog"}, ENOENT}}) {
    const dp::ProgramResult r = dp::program_run(c.argv, "input");
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, "");
  }
}

// The run ignores SIGPIPE while it feeds the program and gives back the
// disposition it found.
TEST(ProgramRun, BrokenPipeDispositionGivenBack) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &before), 0);
  const dp::ProgramResult r = dp::program_run({"true"}, std::string(300000, 'x'));
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.status, 0);
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}
