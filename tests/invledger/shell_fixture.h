// A fixture that runs the whole ledger program in-process on the virtual
// platform, in a temporary directory of its own: keys come from a script
// through the menus' key reader, which also keeps, at every read, a copy of
// the screen and the program's resource figures (windows and menu items in
// use, the sizes of their tables, menu depth and the stack position).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/platform/keys.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/system/system.h"
#include "tests/support/books_files.h"
#include "tests/support/program_run.h"
#include "tests/support/resource_levels.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_cells.h"
#include "dbkit/window/h4.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "invledger/ledger.h"


struct Figures {
  int windows = 0;        // window records in use
  int items = 0;          // menu-item records in use
  int window_table = 0;   // records in the window table, free ones included
  int item_table = 0;
  int depth = 0;          // n4run calls running
  std::uintptr_t stack = 0;
  bool operator==(const Figures&) const = default;
};

using testlevels::records_in_use;

struct Shot : ScreenCells {
  Figures figures;
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.make("invledger_test"));
    dir_ = scratch_.path();
    // New, empty books: the program refuses to start without them.
    testbooks::make_books("invledger");
    dbkit_reset();
    previous_ = dbkit::platform::set_platform(&vp);
    active_ = this;
    n4set_key_reader(&ShellTest::scripted_key);
    ledger_actions() = ledger_default_actions();
  }
  void TearDown() override {
    ledger_actions() = ledger_default_actions();
    n4set_key_reader(nullptr);
    active_ = nullptr;
    dbkit::platform::set_platform(previous_);
    dbkit_reset();
    scratch_.remove();
  }

  // Runs the program with the keys; returns its status and whether it ended
  // through the end of the process (rather than by returning).
  using Outcome = ProgramOutcome;
  Outcome run(const std::vector<int>& keys) {
    script.assign(keys.begin(), keys.end());
    shots.clear();
    const Outcome o = run_to_end(invledger_main);
    EXPECT_TRUE(script.empty()) << script.size() << " keys were not read";
    return o;
  }

  // The library's reset between two runs of the program in one test; the
  // script's key reader goes back in (the reset drops it with the menus'
  // state).
  int reset_library() {
    const int rc = dbkit_reset();
    n4set_key_reader(&ShellTest::scripted_key);
    return rc;
  }

  static Figures figures() {
    Figures f;
    f.windows = records_in_use(w4window_table());
    f.items = records_in_use(w4item_table());
    f.window_table = h4count(w4window_table());
    f.item_table = h4count(w4item_table());
    f.depth = n4run_depth();
    return f;
  }

  dbkit::platform::VirtualPlatform vp;
  std::deque<int> script;
  std::vector<Shot> shots;
  bool keep_screens = true;

 private:
  static int scripted_key() {
    ShellTest* t = active_;
    volatile char marker = 0;
    Shot s;
    if (t->keep_screens) s.cells = t->vp.cells();
    s.figures = figures();
    s.figures.stack = reinterpret_cast<std::uintptr_t>(&marker);
    t->shots.push_back(s);
    if (t->script.empty()) {
      ADD_FAILURE() << "the program read a key but the script had none left";
      throw std::runtime_error("out of keys");
    }
    int k = t->script.front();
    t->script.pop_front();
    return k + marker;
  }

  static inline ShellTest* active_ = nullptr;
  dbkit::platform::Platform* previous_ = nullptr;
  testfiles::ScratchDir scratch_;
  std::filesystem::path dir_;
};
