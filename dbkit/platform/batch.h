// The batch platform for command-line tools and fuzz targets: no screen.
// Handle 1 goes to the process's standard output and handle 0 (the console)
// to its standard error, so a tool's report on stdout is not mixed with
// console notices; handle 4 appends to PRINTER.PRN. A key read returns Enter
// at once, a lock wait announces itself in one line on standard error, error
// reports become one line there, and the end of the process either exits or,
// when interception is switched on, throws ProcessExit.
#pragma once

#include "dbkit/platform/platform.h"

namespace dbkit::platform {

class BatchPlatform : public Platform {
 public:
  BatchPlatform() = default;

  int read_key() override;  // 13 (Enter), at once
  bool write_device(int handle, std::span<const std::uint8_t> bytes) override;
  using Platform::write_device;
  // The wait's line on standard error, naming the holder and that Ctrl-C
  // gives up; meanwhile SIGINT (unless ignored) only ends the wait.
  void lock_wait_started(std::string_view file_name, long holder = 0) override;
  bool lock_wait_pause() override;
  void lock_wait_ended() override;
  bool reports_errors_as_lines() const override { return true; }
  [[noreturn]] void exit_process(int status) override;

  // With interception on, exit_process throws ProcessExit{status} instead of
  // ending the process (off by default).
  void intercept_exit(bool on) { intercept_ = on; }
  bool intercepts_exit() const { return intercept_; }

 private:
  // One second, cut short by SIGINT.
  void sleep_seconds_interruptible();
  bool intercept_ = false;
};

}  // namespace dbkit::platform
