// A fixture for a program's start-up on the virtual platform in a folder of
// its own: keys come from the platform's queue, and the screen is kept at
// every key read, so that each error window and the missing-books box can
// be read after the run.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/window/window_record.h"
#include "tests/support/books_files.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"

class SnapPlatform : public dbkit::platform::VirtualPlatform {
 public:
  std::vector<std::string> screens;  // the screen at each key read
  int read_key() override {
    screens.push_back(screen_text());
    return VirtualPlatform::read_key();
  }
};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("books_startup");
    n4set_key_reader(nullptr);
    platform_.emplace(vp);
  }
  void TearDown() override {
    d4close_every();
    platform_.reset();
    folder_.reset();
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

 private:
  std::optional<ScratchFolder> folder_;
  std::optional<PlatformInstalled> platform_;
};
