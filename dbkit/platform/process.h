// Running another program of the system for the tools: the program found on
// the search path, given its arguments and a text on its standard input,
// with what it writes to standard output and standard error gathered and
// its exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dbkit::platform {

struct ProgramResult {
  // Whether the program ran at all; when not, `error` is the system's error
  // number of the attempt (ENOENT when it is not on the search path).
  bool started = false;
  int error = 0;
  // Its exit status, or 128 + the signal that ended it.
  int status = -1;
  std::string out, err;
};

// Runs argv[0] (looked up on PATH when it holds no '/') with the arguments,
// writes `input` to its standard input and closes it, and waits for its
// end, reading both its outputs meanwhile.
ProgramResult program_run(const std::vector<std::string>& argv, std::string_view input);

}  // namespace dbkit::platform
