// The process's working directory: asking for it, changing it, and making a
// new directory.
#include "dbkit/platform/directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace dbkit::platform {

std::string current_directory() {
  std::vector<char> buffer(4096);
  for (int tries = 0; tries < 4; ++tries) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    if (errno != ERANGE) return "";
    buffer.resize(buffer.size() * 4);
  }
  return "";
}

int change_directory(const std::string& path) {
  return ::chdir(path.c_str()) == 0 ? 0 : -errno;
}

int make_directory(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : -errno;
}

}  // namespace dbkit::platform
