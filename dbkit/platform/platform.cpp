// The shared part of every platform: display memory and its cut at the end of
// the 25th row, the scroll-rectangle service, the hardware cursor, the
// teletype that handles 0 and 1 drive on screen platforms, the printer file,
// the local clock, the free-memory figure, sleeping, error lines, and the
// installed-platform pointer with its default batch platform.
#include "dbkit/platform/platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "dbkit/platform/batch.h"
#include "dbkit/platform/printer_file.h"

namespace dbkit::platform {

namespace {

constexpr std::uint8_t kClearAttr = 7;

// Writes all of `data` to `fd`, retrying short writes and interruptions.
bool write_all(int fd, const std::uint8_t* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (w == 0) {
      // Nothing taken and no error given: stop rather than try forever.
      errno = EIO;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

}  // namespace

Platform::Platform() = default;
Platform::~Platform() { flush_printer(); }

// --- Display memory -------------------------------------------------------

void Platform::read_cells(int offset, std::span<std::uint8_t> out) const {
  if (offset < 0 || offset >= kScreenBytes) return;
  std::size_t n = std::min<std::size_t>(out.size(), static_cast<std::size_t>(kScreenBytes - offset));
  std::memcpy(out.data(), vram_.data() + offset, n);
}

void Platform::write_cells(int offset, std::span<const std::uint8_t> in) {
  if (offset < 0 || offset >= kScreenBytes || in.empty()) return;
  std::size_t n = std::min<std::size_t>(in.size(), static_cast<std::size_t>(kScreenBytes - offset));
  std::memcpy(vram_.data() + offset, in.data(), n);
  display_changed();
}

void Platform::scroll_rect(int top, int left, int bottom, int right, int lines,
                           std::uint8_t attr) {
  // The rectangle is clipped to the screen; an empty one does nothing.
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  right = std::min(right, kScreenCols - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  const std::size_t width_bytes = static_cast<std::size_t>(right - left + 1) * 2;
  auto row_at = [&](int r) { return vram_.data() + (r * kScreenCols + left) * 2; };
  auto blank = [&](int r) {
    std::uint8_t* p = row_at(r);
    for (std::size_t i = 0; i < width_bytes; i += 2) {
      p[i] = ' ';
      p[i + 1] = attr;
    }
  };
  // A count of at least the height (either way) clears, as 0 does.
  if (lines == 0 || lines >= height || lines <= -height) {
    for (int r = top; r <= bottom; ++r) blank(r);
  } else if (lines > 0) {
    for (int r = top; r + lines <= bottom; ++r) std::memmove(row_at(r), row_at(r + lines), width_bytes);
    for (int r = bottom - lines + 1; r <= bottom; ++r) blank(r);
  } else {
    const int n = -lines;
    for (int r = bottom; r - n >= top; --r) std::memmove(row_at(r), row_at(r - n), width_bytes);
    for (int r = top; r < top + n; ++r) blank(r);
  }
  display_changed();
}

// --- Hardware cursor ------------------------------------------------------

void Platform::set_cursor(int row, int col) {
  cursor_row_ = row;
  cursor_col_ = col;
  display_changed();
}

void Platform::set_cursor_shape(int first_line, int last_line) {
  cursor_first_ = first_line;
  cursor_last_ = last_line;
  display_changed();
}

bool Platform::cursor_visible() const {
  return cursor_row_ >= 0 && cursor_row_ < kScreenRows && cursor_col_ >= 0 &&
         cursor_col_ < display_columns();
}

// --- Devices --------------------------------------------------------------

bool Platform::write_device(int handle, std::span<const std::uint8_t> bytes) {
  switch (handle) {
    case 0:
    case 1:
      teletype(bytes);
      return true;
    case 4:
      return append_printer(bytes);
    default:
      return refuse_device();
  }
}

// A teletype at the console cursor: printable bytes go into the cell with
// attribute 7 and advance (wrapping at the end of a row), CR returns to
// column 0, LF goes down a row, BS steps back within the row, TAB moves to
// the next multiple of 8, BEL rings, FF clears the screen to attribute 7 and
// homes. Going down from the last row scrolls the whole screen up one line.
// As on a console, the hardware cursor then stands where the next byte will
// go, so that a report on the screen shows it after its last text (after a
// "press a key" prompt, say) and not where the last window left it; a
// window that wants it elsewhere, or hidden, places it again.
void Platform::teletype(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  // A console cursor moved off the screen by home_console's callers or a
  // damaged state is brought back inside first.
  console_row_ = std::clamp(console_row_, 0, kScreenRows - 1);
  console_col_ = std::clamp(console_col_, 0, kScreenCols - 1);
  auto line_feed = [&] {
    if (console_row_ == kScreenRows - 1)
      scroll_rect(0, 0, kScreenRows - 1, kScreenCols - 1, 1, kClearAttr);
    else
      ++console_row_;
  };
  for (std::uint8_t b : bytes) {
    switch (b) {
      case '\r':
        console_col_ = 0;
        break;
      case '\n':
        line_feed();
        break;
      case '\b':
        if (console_col_ > 0) --console_col_;
        break;
      case 7:
        ring_bell();
        break;
      case '\t': {
        int next = (console_col_ / 8 + 1) * 8;
        if (next >= kScreenCols) {
          console_col_ = 0;
          line_feed();
        } else {
          console_col_ = next;
        }
        break;
      }
      case 12:
        scroll_rect(0, 0, kScreenRows - 1, kScreenCols - 1, 0, kClearAttr);
        console_row_ = 0;
        console_col_ = 0;
        break;
      default: {
        std::uint8_t* cell = vram_.data() + (console_row_ * kScreenCols + console_col_) * 2;
        cell[0] = b;
        cell[1] = kClearAttr;
        if (++console_col_ == kScreenCols) {
          console_col_ = 0;
          line_feed();
        }
        break;
      }
    }
  }
  cursor_row_ = console_row_;
  cursor_col_ = console_col_;
  display_changed();
}

namespace {

constexpr std::size_t kPrinterGather = 64 * 1024;

// The printer file opened (never waiting, a regular file only); -1 with
// errno set to the reason when it cannot be.
int open_printer_file() {
  const int fd = printer_file_open();
  if (fd >= 0) return fd;
  errno = -fd;
  return -1;
}

}  // namespace

void Platform::hold_printer(bool hold) {
  if (!hold) flush_printer();
  printer_held_ = hold;
}

bool Platform::flush_printer() {
  if (printer_fd_ < 0) return true;
  bool ok = write_all(printer_fd_, reinterpret_cast<const std::uint8_t*>(printer_pending_.data()),
                      printer_pending_.size());
  int error = ok ? 0 : errno;
  if (::close(printer_fd_) != 0 && errno != EINTR && ok) {
    ok = false;
    error = errno;
  }
  printer_fd_ = -1;
  printer_pending_.clear();
  if (!ok) {
    device_failure_ = {kPrinterFileName, error > 0 ? error : EIO};
    printer_failure_unseen_ = true;
  }
  return ok;
}

bool Platform::take_printer_failure() {
  const bool unseen = printer_failure_unseen_;
  printer_failure_unseen_ = false;
  return unseen;
}

bool Platform::append_printer(std::span<const std::uint8_t> bytes) {
  if (printer_held_) {
    // A failed flush at a key wait is this write's failure.
    if (take_printer_failure()) return false;
    if (printer_fd_ < 0) {
      printer_fd_ = open_printer_file();
      if (printer_fd_ < 0) {
        device_failure_ = {kPrinterFileName, errno > 0 ? errno : EIO};
        return false;
      }
    }
    printer_pending_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (printer_pending_.size() < kPrinterGather) return true;
    if (flush_printer()) return true;
    printer_failure_unseen_ = false;  // this write returns it
    return false;
  }
  // Opened for each write, in append mode, so that the file is never
  // truncated and always lands in the directory current at the time.
  auto failed = [this] {
    device_failure_ = {kPrinterFileName, errno > 0 ? errno : EIO};
    return false;
  };
  const int fd = open_printer_file();
  if (fd < 0) return failed();
  if (!write_all(fd, bytes.data(), bytes.size())) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return failed();
  }
  if (::close(fd) != 0 && errno != EINTR) return failed();
  return true;
}

// --- Clock, memory, waits, errors -----------------------------------------

LocalTime Platform::now() const {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return LocalTime{};
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                   tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59)};
}

// The free memory reported is the system's available memory (MemAvailable of
// /proc/meminfo, else the free physical pages), capped at 655,360 bytes: the
// library's record tables and work areas are sized for a 640 KiB machine, and
// the one place that shows the figure gives it six characters.
long long Platform::free_memory() const {
  constexpr long long kCap = 655360;
  long long avail = -1;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long long value = 0;
  std::string unit;
  while (meminfo >> key >> value) {
    std::getline(meminfo, unit);
    if (key == "MemAvailable:") {
      avail = value * 1024;
      break;
    }
  }
  if (avail < 0) {
    long pages = ::sysconf(_SC_AVPHYS_PAGES);
    long size = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && size > 0) avail = static_cast<long long>(pages) * size;
  }
  if (avail < 0) avail = 0;
  return std::min(avail, kCap);
}

void Platform::lock_wait_started(std::string_view, long) {}

bool Platform::lock_wait_pause() {
  sleep_seconds(1);
  return false;
}

void Platform::sleep_seconds(int seconds) {
  if (seconds <= 0) return;
  timespec req{seconds, 0};
  timespec rem{};
  while (::nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

void Platform::error_line(std::string_view line) {
  std::string s(line);
  s.push_back('\n');
  std::fflush(stderr);
  write_all(2, reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// --- The installed platform ------------------------------------------------

namespace {

Platform*& installed() {
  static Platform* p = nullptr;
  return p;
}

Platform& default_platform() {
  static BatchPlatform batch;
  return batch;
}

}  // namespace

Platform& platform() {
  Platform* p = installed();
  return p ? *p : default_platform();
}

Platform* set_platform(Platform* p) {
  Platform* old = installed();
  installed() = p;
  return old ? old : &default_platform();
}

}  // namespace dbkit::platform
