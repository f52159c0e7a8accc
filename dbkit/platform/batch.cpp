// The batch platform: no screen, devices on the process's own streams, keys
// that answer at once, lock waits and error reports as lines on standard
// error, and an end of the process that can be intercepted.
#include "dbkit/platform/batch.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dbkit::platform {

int BatchPlatform::read_key() { return 13; }

bool BatchPlatform::write_device(int handle, std::span<const std::uint8_t> bytes) {
  // Through stdio so that the bytes keep their order with whatever else the
  // tool prints on the same stream.
  std::FILE* stream = nullptr;
  switch (handle) {
    case 1:
      stream = stdout;
      break;
    case 0:
      stream = stderr;
      break;
    case 4:
      std::fflush(stdout);
      return append_printer(bytes);
    default:
      return refuse_device();
  }
  if (bytes.empty()) return true;
  // A stream that takes less is not a file this platform names: it fails
  // without a reason, as a refused handle does.
  if (std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size()) return true;
  return refuse_device();
}

void BatchPlatform::lock_wait_started(std::string_view file_name) {
  std::string line = "waiting for lock on ";
  line.append(file_name);
  error_line(line);
}

void BatchPlatform::exit_process(int status) {
  if (intercept_) throw ProcessExit{status};
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace dbkit::platform
