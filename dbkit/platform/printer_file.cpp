// The printer file check: can PRINTER.PRN in the current directory be
// appended to before a report starts printing.
#include "dbkit/platform/printer_file.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

namespace dbkit::platform {

int printer_file_check() {
  int fd;
  do {
    fd = ::open(kPrinterFileName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno > 0 ? -errno : -EIO;
  // A full disk opens fine and fails at the first write: ask the file system
  // for its free blocks instead of writing a byte the report never sent.
  struct statvfs fs {};
  int result = 0;
  if (::fstatvfs(fd, &fs) == 0 && fs.f_blocks > 0 && fs.f_bavail == 0) result = -ENOSPC;
  ::close(fd);
  return result;
}

}  // namespace dbkit::platform
