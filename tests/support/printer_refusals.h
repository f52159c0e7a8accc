// Spoiling the printer file for the tests of printed reports: a folder
// turned read-only, a folder in the printer file's place, and the file
// permissions checked as an ordinary user meets them (a test run as root
// drops its file-system identity meanwhile).
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace printertest {

// Runs `f` with file permissions checked as an ordinary user would have
// them.
template <typename F>
void as_ordinary_user(F f) {
  const bool root = ::geteuid() == 0;
  if (root) ::setfsuid(65534);
  f();
  if (root) ::setfsuid(0);
}

// `dir` readable and searchable by everyone and writable by no one.
inline void make_read_only(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec);
}

// A way the printer file in the test's folder cannot be written, and the
// system's reason a report of it gives.
struct PrinterRefusal {
  const char* what;
  void (*spoil)(const std::filesystem::path& dir);
  std::string reason;
  bool ordinary_user;  // the refusal rests on permissions
};

inline std::vector<PrinterRefusal> printer_refusals() {
  return {
      {"a read-only folder", make_read_only, "Permission denied", true},
      {"a folder in the printer file's place",
       [](const std::filesystem::path&) { std::filesystem::create_directory("PRINTER.PRN"); },
       "Is a directory", false},
  };
}

}  // namespace printertest
