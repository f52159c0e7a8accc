// The one narrow interface between the library and the machine: display
// memory and the hardware cursor, the keyboard, byte devices, the clock, the
// free-memory query, lock-wait notices and the end of the process.
//
// Three implementations sit behind it: the real terminal (terminal.h), the
// batch one for command-line tools and fuzz targets (batch.h), and the
// virtual one that tests drive (virtual.h). Everything above dbkit/platform
// reaches the machine only through `platform()` and the file services of
// file_io.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dbkit::platform {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;
constexpr int kScreenBytes = kScreenRows * kScreenCols * 2;

// Display modes as the display query reports them: 7 is monochrome, anything
// else colour. The terminal reports colour.
constexpr int kModeColour = 3;
constexpr int kModeMonochrome = 7;

// Local calendar date and time of day.
struct LocalTime {
  int year = 1900, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

// Thrown by implementations that intercept the end of the process (the
// virtual platform always, the batch platform when asked), so that a test or
// a fuzz target can run code that ends the program and see its status.
struct ProcessExit {
  int status;
};

class Platform {
 public:
  Platform();
  virtual ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // --- Display memory -----------------------------------------------------
  // 25 rows of display_columns() cells, row-major, two bytes a cell: the
  // character (code page 437) then the attribute.
  int display_columns() const { return kScreenCols; }
  virtual int display_mode() const { return kModeColour; }

  // Copies bytes out of / into display memory starting at byte `offset`
  // (row * columns * 2 + column * 2); a run past the end of the 25th row is
  // cut there. Writes mark the display changed.
  void read_cells(int offset, std::span<std::uint8_t> out) const;
  void write_cells(int offset, std::span<const std::uint8_t> in);

  // The scroll-rectangle service: scrolls rows top..bottom, columns
  // left..right (inclusive, screen coordinates) up by `lines` (> 0) or down
  // by -lines (< 0); 0 clears the rectangle. New lines are blanks of `attr`.
  void scroll_rect(int top, int left, int bottom, int right, int lines,
                   std::uint8_t attr);

  const std::array<std::uint8_t, kScreenBytes>& cells() const { return vram_; }

  // --- Hardware cursor ----------------------------------------------------
  // A position outside the 25 x 80 screen hides the cursor.
  void set_cursor(int row, int col);
  void set_cursor_shape(int first_line, int last_line);
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  bool cursor_visible() const;
  int cursor_first_line() const { return cursor_first_; }
  int cursor_last_line() const { return cursor_last_; }

  // --- Keyboard -----------------------------------------------------------
  // Waits for one key: a character 1..255, or an extended key's scan code
  // times 256. Never echoes.
  virtual int read_key() = 0;

  // --- Byte devices -------------------------------------------------------
  // Handles 0 (console) and 1 (standard output) go to the screen as a
  // teletype at the console cursor (or, on the batch platform, to the
  // process's own streams); 4 (printer) appends to PRINTER.PRN in the current
  // directory. Returns false for a handle the platform refuses, and for a
  // write that failed (then device_failure says which file and why).
  virtual bool write_device(int handle, std::span<const std::uint8_t> bytes);
  bool write_device(int handle, std::string_view text) {
    return write_device(
        handle, std::span<const std::uint8_t>(
                    reinterpret_cast<const std::uint8_t*>(text.data()),
                    text.size()));
  }
  // Why the last write_device that returned false failed: the file that
  // could not be written and the system's error number, or {nullptr, 0}
  // when the handle was refused outright (nothing was tried).
  struct DeviceFailure {
    const char* file = nullptr;
    int error = 0;
  };
  DeviceFailure device_failure() const { return device_failure_; }
  // While the printer is held, bytes for handle 4 gather in memory (the file
  // opened at the first of them, so they land where they were sent) and
  // reach PRINTER.PRN in one write when 64 KiB have gathered, at
  // flush_printer, or when the hold ends; a report holds it from its first
  // line to its end, so that a printed report costs a few writes instead of
  // an open, a write and a close for every text and every move. Not held,
  // every write reaches the file at once. Holds do not nest. A gathering
  // write that fails returns false as an unheld one does (device_failure
  // says why).
  void hold_printer(bool hold);
  // Writes what has gathered; false when the file could not take it. No
  // device write has returned that failure yet: the next printer write
  // returns false with it, unless take_printer_failure takes it first.
  bool flush_printer();
  // True (once) when a flush failed that no printer write has returned
  // since; device_failure says why. A report asks at its end, so that bytes
  // lost to a disk that filled meanwhile are not taken as printed.
  bool take_printer_failure();
  // Moves the teletype console cursor (w4clear_rows(-1) homes it).
  void home_console() { console_row_ = 0; console_col_ = 0; }
  int console_row() const { return console_row_; }
  int console_col() const { return console_col_; }

  // --- Clock, memory, waits, process ---------------------------------------
  virtual LocalTime now() const;
  // Free memory in bytes (see platform.cpp for what is reported).
  virtual long long free_memory() const;
  // A wait for a lock that another program holds: lock_wait_started once
  // at its start, with the file's name and the holding process (0 when the
  // system does not tell); lock_wait_pause between two attempts; and
  // lock_wait_ended once when the lock was granted or the wait given up.
  virtual void lock_wait_started(std::string_view file_name, long holder = 0);
  // About a second, with the keyboard read meanwhile: true when the user
  // gave up (Esc or Ctrl-C on a screen, Ctrl-C, as SIGINT, for a tool).
  // Every other key typed meanwhile is dropped, so that nothing typed
  // during the wait is acted on after it. Here: sleep_seconds(1), false.
  virtual bool lock_wait_pause();
  virtual void lock_wait_ended() {}
  // Sleeps between lock attempts.
  virtual void sleep_seconds(int seconds);
  // True where error reports become one line on standard error instead of
  // the error window (the batch platform).
  virtual bool reports_errors_as_lines() const { return false; }
  virtual void error_line(std::string_view line);
  // Ends the process with the status; the terminal is restored first.
  [[noreturn]] virtual void exit_process(int status) = 0;

  // Brings the real screen up to date with display memory now (the terminal
  // repaints; others do nothing).
  virtual void present() {}

 protected:
  // Called whenever display memory or the cursor changed; the terminal uses
  // it to repaint at most a few times a second while the program writes.
  virtual void display_changed() {}
  virtual void ring_bell() {}
  // The teletype shared by handles 0 and 1 on screen platforms.
  void teletype(std::span<const std::uint8_t> bytes);
  // Appends to PRINTER.PRN; false when the file cannot be written (the
  // reason kept for device_failure).
  bool append_printer(std::span<const std::uint8_t> bytes);
  // A handle refused without trying a write: returns false with no reason.
  bool refuse_device() {
    device_failure_ = {};
    return false;
  }

  std::array<std::uint8_t, kScreenBytes> vram_{};
  bool printer_held_ = false;
  int printer_fd_ = -1;           // open while held bytes are waiting
  std::string printer_pending_;   // held bytes not yet written
  bool printer_failure_unseen_ = false;  // a flush failed that no write returned
  int cursor_row_ = 0, cursor_col_ = 0;
  int cursor_first_ = 6, cursor_last_ = 7;
  int console_row_ = 0, console_col_ = 0;
  DeviceFailure device_failure_;
};

// The installed platform. Until one is installed a batch platform is used.
Platform& platform();
// Installs `p` (not owned) and returns the previous one; nullptr restores the
// default batch platform.
Platform* set_platform(Platform* p);

}  // namespace dbkit::platform
