// A fixture for menu tests: a fresh window system on the virtual platform,
// and a key reader that takes keys from a script and keeps a copy of the
// screen at every key read, so that a test can look at the menu as the user
// saw it before each key.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/platform/keys.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/window/window.h"
#include "tests/support/screen_cells.h"
#include "dbkit/window/window_record.h"


struct Snapshot : ScreenCells {
  int depth;  // n4run calls running at the read

  // The first screen row at `col` whose cell has the attribute, or -1.
  int row_with_attr(int col, int attribute) const {
    for (int r = 0; r < 25; ++r)
      if (attr(r, col) == attribute) return r;
    return -1;
  }
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w4reset_system();
    previous_ = dbkit::platform::set_platform(&vp);
    active_ = this;
    n4set_key_reader(&MenuTest::scripted_key);
  }
  void TearDown() override {
    n4set_key_reader(nullptr);
    active_ = nullptr;
    dbkit::platform::set_platform(previous_);
    w4reset_system();
  }

  // Runs the menu with the keys; every key must be used.
  int run(std::int16_t window, std::vector<int> keys) {
    script.assign(keys.begin(), keys.end());
    shots.clear();
    int result = n4run(window);
    EXPECT_TRUE(script.empty()) << script.size() << " keys were not read";
    return result;
  }

  // A menu window with the texts as items, sized as a box at (row, col).
  std::int16_t box(const std::vector<const char*>& texts, int row = 5, int col = 20) {
    std::int16_t w = w4new(-1, -1, -1, -1);
    for (const char* t : texts) n4item_add(t);
    n4calc(w, static_cast<std::int16_t>(row), static_cast<std::int16_t>(col));
    return w;
  }

  dbkit::platform::VirtualPlatform vp;
  std::deque<int> script;
  std::vector<Snapshot> shots;

 private:
  static int scripted_key() {
    MenuTest* t = active_;
    t->shots.push_back(Snapshot{{t->vp.cells()}, n4run_depth()});
    if (t->script.empty()) {
      ADD_FAILURE() << "the menu read a key but the script had none left";
      throw std::runtime_error("out of keys");
    }
    int k = t->script.front();
    t->script.pop_front();
    return k;
  }

  static inline MenuTest* active_ = nullptr;
  dbkit::platform::Platform* previous_ = nullptr;
};
