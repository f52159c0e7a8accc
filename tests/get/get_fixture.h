// The data-entry field tests' screen and fixture: the virtual platform with
// a hook at every key wait (to look at the screen and the cursor while a
// form waits), a fresh window system per test, insert mode and the beep off,
// and a form window at screen row 5, column 10.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dbkit/get/get.h"
#include "dbkit/platform/keys.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

class FieldScreen : public dbkit::platform::VirtualPlatform {
 public:
  // Called at every key read with the number of keys read before it.
  std::function<void(int)> on_key;

  int read_key() override {
    if (on_key) on_key(key_reads());
    return VirtualPlatform::read_key();
  }
  std::string text(int row, int col, int n) const { return row_text(row, col, n); }
};

class GetTest : public ::testing::Test {
 protected:
  static constexpr int kTop = 5, kLeft = 10;

  void SetUp() override {
    w4reset_system();
    previous_ = dbkit::platform::set_platform(&screen);
    g4insert_mode(0);
    g4set_beep(0);
    win = w4new(kTop, kLeft, kTop + 10, kLeft + 59);
    w4show(win);  // blanks in the window's colour
  }
  void TearDown() override {
    g4insert_mode(0);
    g4set_beep(0);
    dbkit::platform::set_platform(previous_);
    w4reset_system();
  }

  // The screen text of a field at window row / column.
  std::string shown(int row, int col, int n) const {
    return screen.text(kTop + row, kLeft + col, n);
  }
  void keys(const std::vector<int>& k) { screen.push_keys(k); }
  void type(const std::string& s) { screen.push_text(s); }

  FieldScreen screen;
  std::int16_t win = -1;

 private:
  dbkit::platform::Platform* previous_ = nullptr;
};
