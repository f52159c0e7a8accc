// A fixture for a program's start-up on the virtual platform in a folder of
// its own: keys come from the platform's queue, and the screen is kept at
// every key read, so that each error window and the missing-books box can
// be read after the run.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/window/window_record.h"
#include "tests/support/books_files.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

class SnapPlatform : public dbkit::platform::VirtualPlatform {
 public:
  std::vector<std::string> screens;  // the screen at each key read
  int read_key() override {
    screens.push_back(screen_text());
    return VirtualPlatform::read_key();
  }
  // Run each time display memory is presented to the terminal (a real
  // terminal shows only what was presented), when a test sets it.
  std::function<void()> on_present;
  void present() override {
    if (on_present) on_present();
    VirtualPlatform::present();
  }
};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.make("books_startup"));
    dir_ = scratch_.path();
    w4reset_system();
    n4set_key_reader(nullptr);
    previous_ = dbkit::platform::set_platform(&vp);
  }
  void TearDown() override {
    d4close_every();
    dbkit::platform::set_platform(previous_);
    w4reset_system();
    scratch_.remove();
  }

  using Outcome = ProgramOutcome;
  // Runs `program` with the keys; its status and whether it ended the process.
  Outcome run(int (*program)(), const std::vector<int>& keys) {
    vp.push_keys(keys);
    vp.screens.clear();
    const Outcome o = run_to_end(program);
    EXPECT_EQ(vp.keys_left(), 0u) << "keys not read";
    return o;
  }

  SnapPlatform vp;
  testfiles::ScratchDir scratch_;
  std::filesystem::path dir_;

 private:
  dbkit::platform::Platform* previous_ = nullptr;
};
