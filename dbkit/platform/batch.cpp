// The batch platform: no screen, devices on the process's own streams, keys
// that answer at once, lock waits (given up by Ctrl-C) and error reports as
// lines on standard error, and an end of the process that can be intercepted.
#include "dbkit/platform/batch.h"

#include <signal.h>
#include <time.h>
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

namespace {

volatile sig_atomic_t g_interrupted = 0;
struct sigaction g_old_interrupt {};
bool g_catching = false;

extern "C" void on_interrupt(int) { g_interrupted = 1; }

}  // namespace

void BatchPlatform::lock_wait_started(std::string_view file_name, long holder) {
  std::string line = "waiting for lock on ";
  line.append(file_name);
  line += holder > 0 ? ": in use by process " + std::to_string(holder)
                     : std::string(": in use by another program");
  line += "; Ctrl-C gives up";
  error_line(line);
  g_interrupted = 0;
  struct sigaction old {};
  if (!g_catching && ::sigaction(SIGINT, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
    struct sigaction sa {};
    sa.sa_handler = on_interrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no restart: the pause's sleep ends at once
    if (::sigaction(SIGINT, &sa, &g_old_interrupt) == 0) g_catching = true;
  }
}

bool BatchPlatform::lock_wait_pause() {
  if (!g_interrupted) sleep_seconds_interruptible();
  return g_interrupted != 0;
}

void BatchPlatform::lock_wait_ended() {
  if (g_catching) ::sigaction(SIGINT, &g_old_interrupt, nullptr);
  g_catching = false;
  g_interrupted = 0;
}

void BatchPlatform::sleep_seconds_interruptible() {
  timespec req{1, 0};
  timespec rem{};
  while (::nanosleep(&req, &rem) != 0 && errno == EINTR && !g_interrupted) req = rem;
}

void BatchPlatform::exit_process(int status) {
  if (intercept_) throw ProcessExit{status};
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

}  // namespace dbkit::platform
