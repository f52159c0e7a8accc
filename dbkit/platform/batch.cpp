// The batch platform: no screen, devices on the process's own streams, keys
// that answer at once, lock waits and error reports as lines on standard
// error, and an end of the process that can be intercepted.
#include "dbkit/platform/batch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dbkit/platform/file_io.h"

namespace dbkit::platform {

int BatchPlatform::read_key() { return 13; }

bool BatchPlatform::write_device(int handle, std::span<const std::uint8_t> bytes) {
  // Standard error through stdio; standard output flushed and then written
  // straight to the descriptor, so the bytes keep their order with whatever
  // else the tool printed and each write is one counted system call.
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
  if (handle == 1) {
    std::fflush(stdout);
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
      file_count_calls(1);
      const ssize_t n = ::write(STDOUT_FILENO, at, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return refuse_device();
      at += n;
      left -= static_cast<std::size_t>(n);
    }
    return true;
  }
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
