// File services of the machine: POSIX opens, positioned reads and writes,
// length, truncation, removal, the case-insensitive name lookup and
// open-file-description byte-range locks, data sync, and the fault
// injection the tests of failure paths use.
#include "dbkit/platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <vector>

namespace dbkit::platform {

namespace {

// Grows by one for each call made through sys, retries after EINTR included, and by whatever
// file_count_calls reports from elsewhere.
long long g_calls = 0;
long long g_changes = 0;

// Makes a system call, counting it.
template <class Call, class... Args>
auto sys(Call call, Args... args) {
  // Counted before the call, so nothing runs between the system call and the caller's look at
  // errno.
  ++g_calls;
  return call(args...);
}

// Falls back to -EIO when errno is not positive, so a failure can't come out as 0 and be taken for
// success.
int neg_errno() { return errno > 0 ? -errno : -EIO; }

// --- Fault injection: one counter and at most one armed fault per kind.
struct Fault {
  long long calls = 0;
  // Compared with calls, so it is an absolute count and not a countdown.
  long long fire_at = 0;  // the call number that fails; 0 none armed
  int error = 0;
};
Fault g_faults[kFileCallKinds];

// Counts a call of `kind`; returns 0 to go on, else the error the call
// must fail with (after ending the process for a kill fault).
inline int fault_check(FileCall kind) {
  Fault& f = g_faults[static_cast<int>(kind)];
  ++f.calls;
  if (f.fire_at == 0 || f.calls != f.fire_at) return 0;
  // Disarmed before it takes effect, so a fault fires once and later calls of the kind go through.
  f.fire_at = 0;
  if (f.error == kFileFaultKill) {
    ::raise(SIGKILL);
    // Keeps the armed call from going on should raise return before the signal has ended the
    // process.
    for (;;) ::pause();
  }
  return f.error;
}

void ignore_file_size_signal() {
  // The static's initializer runs once per process, so later opens don't set the signal's
  // disposition again.
  static const bool done = [] {
    ::signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)done;
}

// Plain arithmetic on A to Z, independent of the locale; other bytes, such as those of UTF-8
// letters, have to match exactly.
char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

static_assert(PATH_MAX == 4096, "names are kept whole up to the path limit");

// Descriptors opened read_only: their locks are read locks.
std::set<int>& read_only_fds() {
  static std::set<int> fds;
  return fds;
}

int create_exclusive(const std::string& path) {
  for (;;) {
    int fd = sys(::open, path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EINTR) return neg_errno();
  }
}

}  // namespace

long long file_calls() { return g_calls; }
void file_count_calls(long long n) { g_calls += n; }
long long file_changes() { return g_changes; }

int file_open(const std::string& path, OpenHow how) {
  ignore_file_size_signal();
  if (path.empty()) return -ENOENT;
  // Counted before the attempt, so a failed creation moves the number too; that costs a reader of
  // file_changes at most a needless reread.
  if (how == OpenHow::create_new || how == OpenHow::replace) ++g_changes;
  switch (how) {
    case OpenHow::existing:
      for (;;) {
        int fd = sys(::open, path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) return fd;
        if (errno != EINTR) return neg_errno();
      }
    case OpenHow::create_new:
      return create_exclusive(path);
    case OpenHow::replace:
      // A missing file is fine here. Unlinking only takes the name away: descriptors already open
      // on the old file keep its contents, and the new file is a separate one.
      if (sys(::unlink, path.c_str()) != 0 && errno != ENOENT) return neg_errno();
      return create_exclusive(path);
    case OpenHow::read_only:
      for (;;) {
        int fd = sys(::open, path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
          // The system lets a directory be opened for reading only, while an open for writing
          // refuses it, so this case alone needs the check.
          struct stat st {};
          if (sys(::fstat, fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            sys(::close, fd);
            return -EISDIR;
          }
          read_only_fds().insert(fd);
          return fd;
        }
        if (errno != EINTR) return neg_errno();
      }
  }
  return -EINVAL;
}

int file_close(int fd) {
  if (fd < 0) return -EBADF;
  // Done before the close, because the system may hand the same number to the next open; a stale
  // entry would then give a writable descriptor read locks.
  read_only_fds().erase(fd);
  // A close interrupted by a signal has still released the descriptor on
  // Linux; retrying could close a descriptor opened meanwhile.
  if (sys(::close, fd) != 0 && errno != EINTR) return neg_errno();
  // Checked after the real close, so an injected failure leaks no descriptor. A negative fd or a
  // real close error returns earlier and isn't counted as a call of this kind.
  if (int e = fault_check(FileCall::close)) return -e;
  return 0;
}

int file_remove(const std::string& path) {
  ++g_changes;
  if (sys(::unlink, path.c_str()) != 0) return neg_errno();
  return 0;
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return sys(::lstat, path.c_str(), &st) == 0;
}

std::string file_resolve_case(const std::string& path) {
  if (path.empty() || file_exists(path)) return path;
  std::string::size_type slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (last.empty()) return path;
  DIR* d = sys(::opendir, dir.c_str());
  if (d == nullptr) return path;
  std::string found;
  int matches = 0;
  while (dirent* e = sys(::readdir, d)) {
    std::string_view name(e->d_name);
    if (same_ignoring_case(name, last)) {
      // The name is copied because the next readdir may overwrite the entry. The scan goes on
      // after the first match, since a second one makes the name ambiguous and the path is
      // returned unchanged.
      if (++matches == 1) found.assign(name);
    }
  }
  sys(::closedir, d);
  if (matches != 1) return path;
  return prefix + found;
}

std::vector<std::string> file_list_dir(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = sys(::opendir, dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = sys(::readdir, d)) {
    std::string_view name(e->d_name);
    if (name != "." && name != "..") names.emplace_back(name);
  }
  sys(::closedir, d);
  return names;
}

// Uses stat, which follows links, so a link and its target count as the same file; if either name
// can't be reached the answer is false.
bool file_same(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (sys(::stat, file_resolve_case(a).c_str(), &sa) != 0) return false;
  if (sys(::stat, file_resolve_case(b).c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Reading 64 bytes at offset 80 of a 100-byte file gets 20 from the first pread and 0 from the
// second, so it returns 20. An error after some bytes were read returns the error alone, and an
// empty span returns 0 without a pread.
long long file_read_at(int fd, std::span<unsigned char> out, long long offset) {
  if (int e = fault_check(FileCall::read)) return -e;
  if (offset < 0) return -EINVAL;
  std::size_t done = 0;
  while (done < out.size()) {
    std::size_t want = out.size() - done;
    // Caps one request at INT_MAX bytes; the loop fetches the rest.
    if (want > static_cast<std::size_t>(INT_MAX)) want = INT_MAX;
    ssize_t n = sys(::pread, fd, out.data() + done, want,
                        static_cast<off_t>(offset + static_cast<long long>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return neg_errno();
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

long long file_write_at(int fd, std::span<const unsigned char> in,
                        long long offset) {
  if (int e = fault_check(FileCall::write)) {
    if ((e == ENOSPC || e == EFBIG) && in.size() > 1 && offset >= 0) {
      // A 101-byte write puts down its first 50 bytes and then fails. A single byte has no half,
      // so nothing is written for it.
      const std::size_t half = in.size() / 2;
      if (::pwrite(fd, in.data(), half, static_cast<off_t>(offset)) < 0) return neg_errno();
    }
    return -e;
  }
  ++g_changes;
  if (offset < 0) return -EINVAL;
  std::size_t done = 0;
  while (done < in.size()) {
    std::size_t want = in.size() - done;
    if (want > static_cast<std::size_t>(INT_MAX)) want = INT_MAX;
    ssize_t n = sys(::pwrite, fd, in.data() + done, want,
                         static_cast<off_t>(offset + static_cast<long long>(done)));
    if (n < 0) {
      if (errno == EINTR) continue;
      return neg_errno();
    }
    // No progress without an error would repeat forever, so it is reported as an I/O error.
    if (n == 0) return -EIO;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(done);
}

long long file_length(int fd) {
  if (int e = fault_check(FileCall::length)) return -e;
  struct stat st {};
  if (sys(::fstat, fd, &st) != 0) return neg_errno();
  return static_cast<long long>(st.st_size);
}

int file_truncate(int fd, long long length) {
  if (int e = fault_check(FileCall::truncate)) return -e;
  // Moves even when the length is refused or the call fails. A file that is extended reads as zero
  // bytes in the new part.
  ++g_changes;
  if (length < 0) return -EINVAL;
  for (;;) {
    if (sys(::ftruncate, fd, static_cast<off_t>(length)) == 0) return 0;
    if (errno != EINTR) return neg_errno();
  }
}

namespace {

// Serves both locking and unlocking, as type says. F_OFD_SETLK returns at once instead of waiting,
// so waiting is left to the caller. A length of 0 reaches from offset to the end of the file,
// however far it grows.
LockResult set_lock(int fd, short type, long long offset, long long length) {
  ++g_changes;
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for open-file-description locks
  for (;;) {
    if (sys(::fcntl, fd, F_OFD_SETLK, &fl) == 0) return {LockOutcome::granted, 0};
    int e = errno;
    if (e == EINTR) continue;
    // POSIX allows either error number for a conflicting lock, so both mean busy.
    if (e == EAGAIN || e == EACCES) return {LockOutcome::busy, e};
    if (e == EOPNOTSUPP || e == ENOSYS) return {LockOutcome::unsupported, e};
    return {LockOutcome::failed, e};
  }
}

}  // namespace

LockResult file_lock(int fd, long long offset, long long length) {
  if (int e = fault_check(FileCall::lock)) return {LockOutcome::failed, e};
  // The system refuses a write lock on a descriptor that isn't open for writing, hence the read
  // lock for those in the set.
  return set_lock(fd, read_only_fds().count(fd) ? F_RDLCK : F_WRLCK, offset, length);
}

LockResult file_unlock(int fd, long long offset, long long length) {
  if (int e = fault_check(FileCall::unlock)) return {LockOutcome::failed, e};
  return set_lock(fd, F_UNLCK, offset, length);
}

int file_sync(int fd) {
  if (int e = fault_check(FileCall::sync)) return -e;
  for (;;) {
    if (sys(::fdatasync, fd) == 0) return 0;
    if (errno != EINTR) return neg_errno();
  }
}

// Uses lstat for the name, so a symbolic link pointing to the open file doesn't count as that
// file.
bool file_is(int fd, const std::string& path) {
  struct stat a {}, b {};
  if (::fstat(fd, &a) != 0 || ::lstat(path.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void file_fault_arm(FileCall call, long long nth, int error) {
  Fault& f = g_faults[static_cast<int>(call)];
  // With 7 calls already counted, nth 1 gives 8, which the next call reaches. An nth of 0 or less
  // disarms the kind.
  f.fire_at = nth > 0 ? f.calls + nth : 0;
  f.error = error;
}

void file_fault_clear() {
  for (Fault& f : g_faults) f = Fault{};
}

long long file_fault_calls(FileCall call) {
  return g_faults[static_cast<int>(call)].calls;
}

std::string error_text(int negative_errno) {
  switch (-negative_errno) {
    case ENOENT:
      return "no such file";
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "is a directory";
    case EEXIST:
      return "file exists";
    case ENAMETOOLONG:
      return "name too long";
    case ENOTDIR:
      return "a folder in the name is not a directory";
    case EROFS:
      return "read-only file system";
    default: {
      // Copied into a string first, so the change of case doesn't touch the system's own text;
      // "Input/output error" becomes "input/output error".
      std::string t = std::strerror(-negative_errno);
      if (!t.empty() && t[0] >= 'A' && t[0] <= 'Z') t[0] = static_cast<char>(t[0] - 'A' + 'a');
      return t;
    }
  }
}

// Opens and reads directly, so faults armed for reads don't apply. A failed open leaves out as it
// was, while a failed read leaves the part read so far in it. A directory opens but fails at the
// first read.
int file_read_all(const std::string& path, std::string& out) {
  int fd = -1;
  for (;;) {
    fd = sys(::open, path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) break;
    if (errno != EINTR) return neg_errno();
  }
  out.clear();
  std::vector<char> buf(65536);
  for (;;) {
    ssize_t n = sys(::read, fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // Taken before the close, which may overwrite errno.
      int e = neg_errno();
      sys(::close, fd);
      return e;
    }
    if (n == 0) break;
    out.append(buf.data(), static_cast<std::size_t>(n));
  }
  sys(::close, fd);
  return 0;
}

}  // namespace dbkit::platform
