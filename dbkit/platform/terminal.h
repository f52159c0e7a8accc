// The real terminal: display memory shown on a VT/xterm-compatible UTF-8
// terminal, keys read in raw mode. Two pure pieces are kept apart so that
// they can be tested on byte strings: the KeyDecoder (terminal bytes in, key
// codes out) and the Presenter (display memory in, escape sequences out).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dbkit/platform/platform.h"

namespace dbkit::platform {

// Turns the bytes a terminal sends into key codes (see keys.h). Bytes are fed
// as they arrive, in any split; decoded keys are pulled one at a time. A lone
// Esc cannot be told from the start of a sequence by the bytes alone: the
// caller waits a short while and, when nothing more arrived, calls
// timeout_elapsed(), which settles what is pending (Esc alone gives 27).
class KeyDecoder {
 public:
  void feed(std::span<const std::uint8_t> bytes);
  void feed(std::string_view bytes) {
    feed(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  // The next decoded key, if any.
  std::optional<int> next();
  // True while bytes are held that may still become part of a sequence.
  bool pending() const { return !buf_.empty(); }
  // No more bytes came within the timeout: decide what is pending.
  void timeout_elapsed();

 private:
  enum class Step { kNeedMore, kDone };
  // Decodes from the front of buf_; kNeedMore when it needs more bytes.
  Step decode_one(bool final);
  // The parts of decode_one: what starts with Esc, the control sequence
  // after "Esc [" or "Esc O", and a UTF-8 character.
  Step decode_escape(bool final);
  Step decode_sequence(bool final);
  Step decode_utf8(bool final);
  void take(std::size_t n) { buf_.erase(buf_.begin(), buf_.begin() + static_cast<long>(n)); }
  void emit(int key) { if (key > 0) keys_.push_back(key); }

  std::deque<std::uint8_t> buf_;
  std::deque<int> keys_;
  // Set after an overlong sequence: its remaining parameter bytes and its
  // final byte are dropped as they arrive.
  bool discarding_ = false;
};

// Code page 437 character -> its Unicode code point (the full table: the
// graphics below 32, 127 as the house, box lines, "£" at 156).
char32_t cp437_to_unicode(std::uint8_t c);
// Unicode code point -> code page 437, or -1 when it has none there.
int unicode_to_cp437(char32_t u);
// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t u);

// Produces the bytes that bring a terminal from the screen it last showed to
// the one in display memory: only changed cells, CP437 as UTF-8, attributes
// as 16-colour SGR (foreground 30-37 or bright 90-97 from bits 0-3,
// background 40-47 from bits 4-6, bit 7 as blink 5: there are no bright
// backgrounds), then the cursor position, visibility (CSI ?25 l/h) and shape
// (DECSCUSR). An unchanged screen gives no bytes at all.
class Presenter {
 public:
  struct CursorState {
    int row = 0, col = 0;
    bool visible = true;
    int first_line = 6, last_line = 7;
  };

  // The screen the terminal shows now is taken to be blank (all cells 0) with
  // the cursor state unknown, so the first update sends everything that is
  // not blank plus the cursor.
  Presenter();
  // Forgets what the terminal shows: the next update redraws every cell.
  void invalidate();
  // Declares that the terminal was just cleared to blanks of attribute 7.
  void assume_cleared();
  std::string update(const std::array<std::uint8_t, kScreenBytes>& cells,
                     const CursorState& cursor);
  static std::string sgr(std::uint8_t attr);

 private:
  std::array<std::uint8_t, kScreenBytes> shown_{};
  std::array<bool, kScreenRows * kScreenCols> known_{};
  std::optional<CursorState> shown_cursor_;
};

class TerminalPlatform : public Platform {
 public:
  // Checks that standard input and output are terminals of at least 80 x 25
  // whose kind is known (TERM set and not "dumb"); on failure returns a
  // one-line reason (without newline), else empty.
  static std::string check_terminal();

  // Takes the terminal: raw mode, signal handlers that restore it, and a
  // clear of the screen. check_terminal() must have passed.
  TerminalPlatform();
  ~TerminalPlatform() override;  // restores the terminal

  int read_key() override;
  void lock_wait_started(std::string_view file_name, long holder = 0) override;
  // Reads the keyboard for the second: Esc or Ctrl-C gives up, anything
  // else typed (also before the wait began) is dropped.
  bool lock_wait_pause() override;
  [[noreturn]] void exit_process(int status) override;
  void present() override;
  // Puts the terminal back as it was (idempotent).
  void restore();

 protected:
  void display_changed() override;
  void ring_bell() override;

 private:
  Presenter::CursorState cursor_state() const;
  void send(std::string_view bytes);
  // Waits up to `ms` (negative: for ever) for input; false on timeout.
  // A resize meanwhile is handled at once.
  bool wait_input(int ms);
  // After a resize: true, with the screen cleared for a whole repaint, or
  // the one line asking for 80 x 25 while the terminal is smaller.
  bool take_resize();

  Presenter presenter_;
  KeyDecoder decoder_;
  std::chrono::steady_clock::time_point last_present_{};
  bool dirty_ = false;
  bool bell_pending_ = false;
  bool signals_installed_ = false;
  bool too_small_ = false;  // smaller than 80 x 25 since the last resize
};

// For a program's main(): checks the terminal (on failure prints the reason
// as one line on standard error and returns 1, touching nothing), installs a
// TerminalPlatform, runs `program`, restores the terminal and returns the
// status: the program's return value, or the status of a ProcessExit thrown
// out of it. A status from exit_process ends the process directly.
int run_on_terminal(int (*program)());

}  // namespace dbkit::platform
