// File services of the table storage: name completion, the open modes with
// their error reports, and region locks with the once-a-second wait for a
// lock another program holds (shown while it lasts, and given up by the
// user's Esc).
#include "dbkit/table/u4.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/platform.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"

namespace fio = dbkit::platform;

namespace {

// The file services' one state: the lock wait setting, the names of the
// open handles (for the lock-wait notice and the count of open files) and
// the reason the last open failed.
struct State {
  int lock_wait = 1;
  std::map<int, std::string> names;
  std::string open_reason;
  // The last lock found busy (the holder is looked up only when asked).
  int busy_handle = -1;
  std::int64_t busy_offset = 0, busy_length = 0;
  std::string busy_file;
  long busy_holder = 0;  // as found when a wait for it began
  // Set when the user gave up a wait, until the next wait begins.
  bool given_up = false;
};
State& state() {
  static State s;
  return s;
}
std::map<int, std::string>& open_names() { return state().names; }

void report(int number, const char* line) {
  w4report(number, line);
}

}  // namespace

std::string u4complete_name(const char* name, const char* ext) {
  std::string s(name ? name : "");
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::string::size_type sep = s.find_last_of("/\\");
  std::size_t last = sep == std::string::npos ? 0 : sep + 1;
  for (std::size_t i = last; i < s.size(); ++i) s[i] = c4upper(s[i]);
  if (s.find('.', last) == std::string::npos && ext != nullptr) {
    if (ext[0] != '.') s.push_back('.');
    std::size_t e = 0;
    while (e < 8 && ext[e] != '\0') ++e;  // extensions are short
    for (std::size_t i = 0; i < e; ++i) {
      s.push_back(c4upper(ext[i]));
    }
  }
  return s;
}

char* u4default_ext(char* dest, const char* name, const char* ext) {
  std::string s = u4complete_name(name, ext);
  if (s.size() > static_cast<std::size_t>(kU4NameMax)) {
    dest[0] = '\0';
    return nullptr;
  }
  std::memcpy(dest, s.data(), s.size());
  dest[s.size()] = '\0';
  return dest;
}

const char* u4open_reason() { return state().open_reason.c_str(); }

int u4file_open(const char* name, int mode) {
  bool quiet = mode >= 8;
  int base = mode & 7;
  int error_number = (base == 0 || base == 4 || base == 5) ? 120 : 100;
  std::string path(name ? name : "");
  auto fail = [&](int negative_errno) {
    state().open_reason = fio::error_text(negative_errno);
    if (!quiet) report(error_number, path.c_str());
    return -1;
  };
  // A name longer than the system takes is refused whole, never cut.
  if (path.empty()) return fail(-ENOENT);
  if (path.size() > static_cast<std::size_t>(kU4NameMax)) return fail(-ENAMETOOLONG);
  std::string real = fio::file_resolve_case(path);
  int fd = -1;
  switch (base) {
    case 0:
    case 3:
    case 4:
      fd = fio::file_open(real, fio::OpenHow::existing);
      break;
    case 5:
      fd = fio::file_open(real, fio::OpenHow::read_only);
      break;
    case 1:
      // An existing file (in any case of its name) is never touched.
      if (fio::file_exists(real)) return fail(-EEXIST);
      fd = fio::file_open(real, fio::OpenHow::create_new);
      break;
    case 2:
      fd = fio::file_open(real, fio::OpenHow::replace);
      break;
    default:
      return fail(-EINVAL);
  }
  if (fd < 0) return fail(fd);
  state().open_reason.clear();
  open_names()[fd] = path;
  return fd;
}

int u4file_close(int handle) {
  // The name goes first and stays gone even when closing fails.
  open_names().erase(handle);
  return fio::file_close(handle) == 0 ? 0 : -1;
}

const char* u4file_name(int handle) {
  auto it = open_names().find(handle);
  return it == open_names().end() ? "" : it->second.c_str();
}

std::string u4holder_text(long holder) {
  return holder > 0 ? "in use by process " + std::to_string(holder)
                    : std::string("in use by another program");
}

namespace {

// A wait under way: the notice on the screen (or the platform's line) from
// its start, taken away however the wait ends.
class WaitNotice {
 public:
  WaitNotice(const char* file, long holder) {
    dbkit::platform::Platform& p = dbkit::platform::platform();
    p.lock_wait_started(file, holder);
    if (!p.reports_errors_as_lines())
      w4wait_notice_show(" Waiting ", {std::string(file) + " is " + u4holder_text(holder) + ".",
                                      "Waiting until it is free: Esc gives up."});
  }
  ~WaitNotice() {
    w4wait_notice_hide();
    dbkit::platform::platform().lock_wait_ended();
  }
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;
};

}  // namespace

int u4lock_region(int handle, std::int64_t offset, std::int64_t length,
                  int wait) {
  std::optional<WaitNotice> notice;
  long holder = 0;
  for (;;) {
    fio::LockResult r = fio::file_lock(handle, offset, length);
    switch (r.outcome) {
      case fio::LockOutcome::granted:
      case fio::LockOutcome::unsupported:
        return 0;
      case fio::LockOutcome::busy:
        if (!notice) {
          state().busy_handle = handle;
          state().busy_offset = offset;
          state().busy_length = length;
          state().busy_file = u4file_name(handle);
          state().busy_holder = 0;
        }
        if (!wait) return -2;
        if (!notice) {
          state().given_up = false;
          holder = fio::file_lock_holder(handle, offset, length);
          state().busy_holder = holder;
          notice.emplace(u4file_name(handle), holder);
        }
        if (dbkit::platform::platform().lock_wait_pause()) {
          // Given up: nothing was locked, the caller's failure path runs.
          notice.reset();
          state().given_up = true;
          const std::string why = u4holder_text(holder) + ": the wait was given up";
          w4report(400, u4file_name(handle), why.c_str());
          return -1;
        }
        continue;
      case fio::LockOutcome::failed: {
        char number[11];
        c4long_to_text(r.error, number, 10);
        number[10] = '\0';
        w4report(400, "errno", number);
        return -1;
      }
    }
  }
}

U4Busy u4last_busy() {
  State& s = state();
  // Looked up while the file is open, and kept for when it is closed.
  const auto open = open_names().find(s.busy_handle);
  if (open != open_names().end() && open->second == s.busy_file) {
    const long now = fio::file_lock_holder(s.busy_handle, s.busy_offset, s.busy_length);
    if (now > 0) s.busy_holder = now;
  }
  U4Busy b;
  b.file = s.busy_file;
  b.holder = s.busy_holder;
  return b;
}

bool u4lock_given_up() { return state().given_up; }

int u4unlock_region(int handle, std::int64_t offset, std::int64_t length) {
  fio::LockResult r = fio::file_unlock(handle, offset, length);
  if (r.outcome == fio::LockOutcome::granted ||
      r.outcome == fio::LockOutcome::unsupported)
    return 0;
  w4report(450);
  return -1;
}

int u4lock_wait(int on) {
  int previous = state().lock_wait;
  if (on >= 0) state().lock_wait = on ? 1 : 0;
  return previous;
}

int u4files_open() { return static_cast<int>(open_names().size()); }

int u4reset() {
  int rc = 0;
  for (const auto& [fd, name] : open_names())
    if (fio::file_close(fd) != 0) rc = -1;
  state() = State{};
  return rc;
}
