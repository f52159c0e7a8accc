// Telling which process holds a byte-range lock: the system's own answer
// for a classic record lock, and for an open-file-description lock (whose
// owner the system reports as -1) the process whose open file carries it,
// found by its lock lines in /proc/PID/fdinfo. Only used when a lock was
// refused, to name the holder in a notice; never on the path of a granted
// lock.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>

#include "dbkit/platform/file_io.h"

namespace dbkit::platform {

namespace {

// Whether a lock line of an fdinfo file ("lock:\t1: OFDLCK ADVISORY  WRITE
// -1 fe:00:10952923 1000000000 1999999999") is on the file (device and
// inode) and overlaps [offset, offset + length).
bool line_covers(const std::string& line, const struct stat& file, long long offset,
                 long long length) {
  std::istringstream in(line);
  std::string word, id, kind, advisory, mode, pid, where, start, end;
  if (!(in >> word >> id >> kind >> advisory >> mode >> pid >> where >> start >> end))
    return false;
  if (word != "lock:") return false;
  // "MAJOR:MINOR:INODE", the device numbers in hexadecimal.
  const std::size_t a = where.find(':');
  const std::size_t b = a == std::string::npos ? a : where.find(':', a + 1);
  if (b == std::string::npos) return false;
  const unsigned long major_no = std::strtoul(where.substr(0, a).c_str(), nullptr, 16);
  const unsigned long minor_no = std::strtoul(where.substr(a + 1, b - a - 1).c_str(), nullptr, 16);
  const unsigned long long inode = std::strtoull(where.substr(b + 1).c_str(), nullptr, 10);
  if (major_no != major(file.st_dev) || minor_no != minor(file.st_dev) || inode != file.st_ino)
    return false;
  const long long first = std::strtoll(start.c_str(), nullptr, 10);
  const long long last = end == "EOF" ? -1 : std::strtoll(end.c_str(), nullptr, 10);
  const long long want_last = offset + length - 1;
  return first <= want_last && (last < 0 || last >= offset);
}

bool read_small(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool all_digits(const char* s) {
  if (*s == '\0') return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

// The process one of whose descriptors holds a lock on the file over the
// range, other than descriptor `own` of this process; 0 when none is seen.
long scan_processes(int own, const struct stat& file, long long offset, long long length) {
  DIR* procs = ::opendir("/proc");
  if (procs == nullptr) return 0;
  const long self = static_cast<long>(::getpid());
  long found = 0;
  while (found == 0) {
    const dirent* p = ::readdir(procs);
    if (p == nullptr) break;
    if (!all_digits(p->d_name)) continue;
    const std::string base = std::string("/proc/") + p->d_name;
    DIR* fds = ::opendir((base + "/fd").c_str());
    if (fds == nullptr) continue;  // gone, or not ours to look at
    const long pid = std::strtol(p->d_name, nullptr, 10);
    while (const dirent* f = ::readdir(fds)) {
      if (!all_digits(f->d_name)) continue;
      if (pid == self && std::atoi(f->d_name) == own) continue;
      struct stat st {};
      if (::stat((base + "/fd/" + f->d_name).c_str(), &st) != 0) continue;
      if (st.st_dev != file.st_dev || st.st_ino != file.st_ino) continue;
      std::string info;
      if (!read_small(base + "/fdinfo/" + f->d_name, info)) continue;
      std::istringstream lines(info);
      for (std::string line; std::getline(lines, line);)
        if (line.rfind("lock:", 0) == 0 && line_covers(line, file, offset, length)) found = pid;
      if (found != 0) break;
    }
    ::closedir(fds);
  }
  ::closedir(procs);
  return found;
}

}  // namespace

long file_lock_holder(int fd, long long offset, long long length) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return 0;
  if (fl.l_type == F_UNLCK) return 0;  // let go meanwhile
  if (fl.l_pid > 0) return static_cast<long>(fl.l_pid);
  struct stat file {};
  if (::fstat(fd, &file) != 0) return 0;
  return scan_processes(fd, file, static_cast<long long>(fl.l_start),
                        fl.l_len == 0 ? (1LL << 62) : static_cast<long long>(fl.l_len));
}

}  // namespace dbkit::platform
