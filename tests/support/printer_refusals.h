// Spoiling the printer file for the tests of printed reports: a folder
// turned read-only, a folder in the printer file's place, and the file
// permissions checked as an ordinary user meets them (a test run as root
// drops its file-system identity meanwhile).
#pragma once

#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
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

// A file that fills up as a disk does: while one of these lives, no file of
// the process grows past `bytes` (a write there fails with EFBIG, "File too
// large", after writing what fits; SIGXFSZ is ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_signal_)(int) = SIG_DFL;
};

// Something other than a regular file in the printer file's place.
inline void printer_file_is(const char* what) {
  namespace fs = std::filesystem;
  fs::remove_all("PRINTER.PRN");
  const std::string kind = what;
  if (kind == "fifo") ::mkfifo("PRINTER.PRN", 0666);
  if (kind == "directory") fs::create_directory("PRINTER.PRN");
  if (kind == "device") fs::create_symlink("/dev/null", "PRINTER.PRN");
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
       [](const std::filesystem::path&) { printer_file_is("directory"); }, "Is a directory",
       false},
      // An open for writing would wait for a reader for good.
      {"a FIFO with no reader in the printer file's place",
       [](const std::filesystem::path&) { printer_file_is("fifo"); },
       "Is a FIFO, not a regular file", false},
      {"a link to a device in the printer file's place",
       [](const std::filesystem::path&) { printer_file_is("device"); },
       "Is a device, not a regular file", false},
  };
}

}  // namespace printertest
