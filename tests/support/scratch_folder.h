// The surroundings of a test that runs library or program code in-process:
// a folder of its own, made afresh below the temporary directory and
// current while it lives, and the test's platform installed with the window
// system started afresh on it. Each undoes itself when it goes: the
// previous platform and a reset window system, the previous current folder
// and the folder removed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dbkit/platform/platform.h"
#include "dbkit/window/window_record.h"

// Named `prefix`_PID_TEST, after the test that is running.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix) {
    dir_ = std::filesystem::temp_directory_path() /
           (prefix + "_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_, previous_;
};

class PlatformInstalled {
 public:
  explicit PlatformInstalled(dbkit::platform::Platform& platform) {
    w4reset_system();
    previous_ = dbkit::platform::set_platform(&platform);
  }
  ~PlatformInstalled() {
    dbkit::platform::set_platform(previous_);
    w4reset_system();
  }
  PlatformInstalled(const PlatformInstalled&) = delete;
  PlatformInstalled& operator=(const PlatformInstalled&) = delete;

 private:
  dbkit::platform::Platform* previous_ = nullptr;
};
