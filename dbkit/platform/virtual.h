// The virtual platform that tests drive: keys from a queue (running out is a
// loud failure, never a wait), display memory read back as text rows and
// attributes, device output captured per handle, a settable clock and
// free-memory figure, and the end of the process turned into ProcessExit.
#pragma once

#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "dbkit/platform/platform.h"

namespace dbkit::platform {

class VirtualPlatform : public Platform {
 public:
  VirtualPlatform();
  ~VirtualPlatform() override;

  // --- Keys ---------------------------------------------------------------
  void push_keys(const std::vector<int>& keys);
  void push_key(int key) { keys_.push_back(key); }
  // Each byte of `text` as one key (its code page 437 code).
  void push_text(std::string_view text);
  std::size_t keys_left() const { return keys_.size(); }
  void clear_keys() { keys_.clear(); }
  // Takes the next queued key; throws std::runtime_error
  // ("virtual keyboard: out of keys") when none is left.
  int read_key() override;
  int key_reads() const { return key_reads_; }
  // Whether a key is there to read: a lock wait's pause takes one only
  // then (a platform whose keys come from elsewhere says so here).
  virtual bool key_ready() const { return !keys_.empty(); }

  // --- Screen -------------------------------------------------------------
  // The 80 characters of a row; `n` characters from `col` in the second form.
  std::string row_text(int row) const;
  std::string row_text(int row, int col, int n) const;
  // The whole screen, 25 rows each ended by '\n' (handy in failure messages).
  std::string screen_text() const;
  unsigned char ch(int row, int col) const;
  int attr(int row, int col) const;
  // Bytes written and bells rung so far; presents asked for.
  int presents() const { return presents_; }
  int bells() const { return bells_; }
  int display_changes() const { return changes_; }
  void present() override { ++presents_; }
  int display_mode() const override { return mode_; }
  void set_display_mode(int mode) { mode_ = mode; }

  // --- Devices ------------------------------------------------------------
  // Handles 0 and 1 are captured and also teletyped into display memory;
  // 4 is captured and appended to PRINTER.PRN only when printer_file(true)
  // was asked for; any other handle is refused unless accept_handle() was
  // called for it.
  bool write_device(int handle, std::span<const std::uint8_t> bytes) override;
  using Platform::write_device;
  std::string output(int handle) const;
  void clear_output() { output_.clear(); }
  void printer_file(bool on) { printer_file_ = on; }
  void accept_handle(int handle) { extra_handles_.push_back(handle); }

  // --- Clock, memory, waits, errors, exit -----------------------------------
  LocalTime now() const override { return clock_; }
  void set_clock(const LocalTime& t) { clock_ = t; }
  long long free_memory() const override { return free_memory_; }
  void set_free_memory(long long bytes) { free_memory_ = bytes; }
  void lock_wait_started(std::string_view file_name, long holder = 0) override;
  const std::vector<std::string>& lock_waits() const { return lock_waits_; }
  const std::vector<long>& lock_holders() const { return lock_holders_; }
  // Takes one key when one is ready: Esc or Ctrl-C gives up, any other is
  // dropped; then sleeps (counted) for the second.
  bool lock_wait_pause() override;
  void lock_wait_ended() override { ++lock_waits_ended_; }
  int lock_waits_ended() const { return lock_waits_ended_; }
  // Keys a lock wait took and dropped.
  int keys_dropped_in_waits() const { return keys_dropped_; }
  // Sleeps are counted, never slept; past kLongestSleep seconds in all it
  // throws std::runtime_error ("virtual platform: a wait that never ends").
  void sleep_seconds(int seconds) override;
  static constexpr int kLongestSleep = 100000;
  int seconds_slept() const { return slept_; }
  bool reports_errors_as_lines() const override { return errors_as_lines_; }
  void set_errors_as_lines(bool on) { errors_as_lines_ = on; }
  void error_line(std::string_view line) override;
  const std::vector<std::string>& error_lines() const { return error_lines_; }
  // Throws ProcessExit{status}.
  [[noreturn]] void exit_process(int status) override;

 protected:
  void display_changed() override { ++changes_; }
  void ring_bell() override { ++bells_; }

 private:
  std::deque<int> keys_;
  int key_reads_ = 0;
  int presents_ = 0, bells_ = 0, changes_ = 0;
  int mode_ = kModeColour;
  std::map<int, std::string> output_;
  bool printer_file_ = false;
  std::vector<int> extra_handles_;
  LocalTime clock_{2024, 1, 15, 10, 30, 0};
  long long free_memory_ = 400000;
  std::vector<std::string> lock_waits_;
  std::vector<long> lock_holders_;
  int lock_waits_ended_ = 0;
  int keys_dropped_ = 0;
  int slept_ = 0;
  bool errors_as_lines_ = false;
  std::vector<std::string> error_lines_;
};

}  // namespace dbkit::platform
