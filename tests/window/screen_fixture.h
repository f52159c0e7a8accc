// The window tests' screen: the virtual platform with a look at the screen
// at every key wait (to see what a routine shows while it waits) and a log
// of the device writes as they came. Each test starts with a fresh window
// system on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "dbkit/platform/virtual.h"
#include "dbkit/window/window_record.h"

class TestScreen : public dbkit::platform::VirtualPlatform {
 public:
  // Each device write: handle and byte count.
  std::vector<std::pair<int, std::size_t>> device_writes;
  // Called at every key read, before the key is taken.
  std::function<void()> on_key;

  int read_key() override {
    if (on_key) on_key();
    return VirtualPlatform::read_key();
  }
  bool write_device(int handle, std::span<const std::uint8_t> bytes) override {
    device_writes.emplace_back(handle, bytes.size());
    return VirtualPlatform::write_device(handle, bytes);
  }
  using VirtualPlatform::write_device;

  // `n` characters of a screen row from `col` (to the end without n).
  std::string text(int row, int col = 0, int n = -1) const {
    return row_text(row, col, n < 0 ? 80 - col : n);
  }
  // Fills the whole screen with one character and attribute.
  void fill(char c, int a) {
    for (int k = 0; k < 25 * 80; ++k) {
      std::uint8_t cell[2] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(a)};
      write_cells(k * 2, cell);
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
