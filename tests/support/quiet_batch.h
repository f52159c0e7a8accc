// The batch platform the fuzz targets run on: error reports are kept to
// itself and the end of the process is intercepted, and a runner for targets
// where ending the program is itself a finding. Header-only so that fuzz
// targets and the corpus replays can include it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "dbkit/platform/batch.h"

namespace testplatform {

class QuietBatch : public dbkit::platform::BatchPlatform {
 public:
  QuietBatch() { intercept_exit(true); }
  void error_line(std::string_view) override {}
};

// Runs `work` on `quiet` and puts the previous platform back; an end of the
// program aborts, so that the fuzzer reports the input.
inline void run_never_ending(QuietBatch& quiet, void (*work)(const std::uint8_t*, std::size_t),
                             const std::uint8_t* data, std::size_t size) {
  dbkit::platform::Platform* before = dbkit::platform::set_platform(&quiet);
  try {
    work(data, size);
  } catch (const dbkit::platform::ProcessExit&) {
    std::abort();
  }
  dbkit::platform::set_platform(before);
}

}  // namespace testplatform
