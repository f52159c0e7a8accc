// The printer file: its opening for appending without waiting and only when
// it is a regular file, the check that it can be appended to before a
// report starts printing, and the reasons its refusals give.
#include "dbkit/platform/printer_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dbkit::platform {

namespace {

// The refusal for what stands at the printer file's name, when it is not a
// regular file; 0 for a regular file.
int refusal_for(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  if (S_ISDIR(mode)) return -EISDIR;
  if (S_ISFIFO(mode)) return -ESPIPE;
  return -ENODEV;
}

}  // namespace

int printer_file_open() {
  int fd;
  // O_NONBLOCK: an open for writing of a FIFO that nobody reads fails at once
  // (ENXIO) instead of waiting for a reader.
  do {
    fd = ::open(kPrinterFileName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno > 0 ? errno : EIO;
    // Say what stands there rather than "No such device or address".
    struct stat st {};
    if (error == ENXIO && ::stat(kPrinterFileName, &st) == 0) {
      const int refusal = refusal_for(st.st_mode);
      if (refusal != 0) return refusal;
    }
    return -error;
  }
  struct stat st {};
  int refusal = ::fstat(fd, &st) == 0 ? refusal_for(st.st_mode) : -(errno > 0 ? errno : EIO);
  if (refusal != 0) {
    ::close(fd);
    return refusal;
  }
  return fd;
}

int printer_file_check() {
  const int fd = printer_file_open();
  if (fd < 0) return fd;
  // A full disk opens fine and fails at the first write: ask the file system
  // for its free blocks instead of writing a byte the report never sent.
  struct statvfs fs {};
  int result = 0;
  if (::fstatvfs(fd, &fs) == 0 && fs.f_blocks > 0 && fs.f_bavail == 0) result = -ENOSPC;
  ::close(fd);
  return result;
}

std::string printer_file_reason(int negative_errno) {
  switch (negative_errno) {
    case -ESPIPE:
      return "Is a FIFO, not a regular file";
    case -ENODEV:
      return "Is a device, not a regular file";
    default:
      return std::strerror(-negative_errno);
  }
}

}  // namespace dbkit::platform
