// A screen platform for the window tests: keys from a queue (running out
// fails the test instead of waiting), display memory read back as text and
// attributes, bytes captured per device handle, and the end of the process
// turned into a ProcessExit exception. Each test starts with a fresh window
// system.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dbkit/platform/platform.h"
#include "dbkit/window/window_record.h"

struct OutOfKeys {};

class TestScreen : public dbkit::platform::Platform {
 public:
  std::deque<int> keys;
  std::map<int, std::string> devices;
  std::vector<std::string> error_lines;
  bool as_lines = false;
  int mode = dbkit::platform::kModeColour;
  // Each device write as it came: handle and byte count.
  std::vector<std::pair<int, std::size_t>> device_writes;
  // Called at every key read, before the key is taken (to look at the
  // screen a routine shows while it waits).
  std::function<void()> on_key;

  int read_key() override {
    if (on_key) on_key();
    if (keys.empty()) {
      ADD_FAILURE() << "the code waited for a key but none was queued";
      throw OutOfKeys{};
    }
    int k = keys.front();
    keys.pop_front();
    return k;
  }
  bool write_device(int handle, std::span<const std::uint8_t> bytes) override {
    if (handle < 0) return false;
    device_writes.emplace_back(handle, bytes.size());
    devices[handle].append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
  }
  bool reports_errors_as_lines() const override { return as_lines; }
  void error_line(std::string_view line) override { error_lines.emplace_back(line); }
  int display_mode() const override { return mode; }
  [[noreturn]] void exit_process(int status) override {
    throw dbkit::platform::ProcessExit{status};
  }

  char ch(int row, int col) const {
    return static_cast<char>(cells()[static_cast<std::size_t>((row * 80 + col) * 2)]);
  }
  int attr(int row, int col) const {
    return cells()[static_cast<std::size_t>((row * 80 + col) * 2 + 1)];
  }
  // `n` characters of a screen row from `col`.
  std::string text(int row, int col = 0, int n = -1) const {
    if (n < 0) n = 80 - col;
    std::string s;
    for (int c = col; c < col + n; ++c) s.push_back(ch(row, c));
    return s;
  }
  // Fills the whole screen with one character and attribute.
  void fill(char c, int a) {
    for (int r = 0; r < 25; ++r)
      for (int k = 0; k < 80; ++k) {
        std::uint8_t cell[2] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(a)};
        write_cells((r * 80 + k) * 2, cell);
      }
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w4reset_system();
    previous_ = dbkit::platform::set_platform(&screen);
  }
  void TearDown() override {
    dbkit::platform::set_platform(previous_);
    w4reset_system();
  }
  TestScreen screen;

 private:
  dbkit::platform::Platform* previous_ = nullptr;
};
