// The scratch folder of a test: made fresh under the system's temporary
// folder with a name of its own (the tag and six random characters), made
// the current folder for the test when asked, and removed afterwards with
// the previous current folder restored. Its permissions are given back to
// the owner before the removal, for tests that turn it read-only.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testfiles {

class ScratchDir {
 public:
  enum Mode { kEnter, kStayOutside };

  ScratchDir() = default;
  explicit ScratchDir(const std::string& tag, Mode mode = kEnter) { make(tag, mode); }
  ~ScratchDir() { remove(); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Makes the folder (removing the one made before, if any) and enters it in
  // kEnter mode. False, with a test failure added, when it cannot be made.
  bool make(const std::string& tag, Mode mode = kEnter) {
    remove();
    std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a scratch folder " << pattern;
      return false;
    }
    dir_ = pattern;
    if (mode == kEnter) {
      previous_ = std::filesystem::current_path();
      std::filesystem::current_path(dir_);
    }
    return true;
  }

  // Leaves and removes the folder; nothing when there is none.
  void remove() {
    std::error_code ec;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
    previous_.clear();
    if (dir_.empty()) return;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_, previous_;
};

}  // namespace testfiles
