// Running a program's whole main routine in-process: how it ended, by
// returning its status or by ending the process (which the virtual
// platform turns into an exception carrying the status).
#pragma once

#include "dbkit/platform/platform.h"

struct ProgramOutcome {
  int status = -1;
  bool exited = false;  // through the end of the process rather than by returning
};

inline ProgramOutcome run_to_end(int (*program)()) {
  try {
    return {program(), false};
  } catch (const dbkit::platform::ProcessExit& e) {
    return {e.status, true};
  }
}
