// The terminal platform: start-up checks, raw mode and its restoration on
// every way out (return, exit, end of input, SIGTERM, SIGHUP and the other
// signals that end a process), key reads that
// block in poll and tell a lone Esc by a short timeout, throttled repaints
// through the presenter, the whole repaint after a resize (or one line asking
// for a bigger terminal while it is too small), the bell, and
// run_on_terminal for main().
#include "dbkit/platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace dbkit::platform {

namespace {

// How long a lone Esc waits for the rest of a sequence.
constexpr int kEscTimeoutMs = 50;
// While the program writes without waiting, the screen is brought up to date
// this long after the first change since the last repaint.
constexpr auto kRepaintDelay = std::chrono::milliseconds(200);

// Sent on the way out: default colours, the cursor shown in the terminal's
// own shape.
constexpr char kRestoreBytes[] = "\x1b[0m\x1b[0 q\x1b[?25h";

// What the signal handlers and the exit hook need, kept where a handler may
// reach it.
struct SavedTerminal {
  termios modes{}, raw{};
  volatile sig_atomic_t active = 0;
  // Set when the program was stopped and continued: whoever ran the terminal
  // meanwhile may have changed its modes and its screen.
  volatile sig_atomic_t continued = 0;
  struct sigaction old_cont {};
  struct sigaction old_winch {};
  // A resize: the handler writes a byte into this pipe, which the key wait
  // polls beside standard input, so that no resize is missed between a
  // check and the wait.
  int winch_pipe[2] = {-1, -1};
};
SavedTerminal g_saved;

// The signals that end the process: each restores the terminal first.
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT,
                                  SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGPIPE};
constexpr std::size_t kEndingCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
struct sigaction g_old_actions[kEndingCount];

void write_raw(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
}

// Async-signal-safe: only write and tcsetattr.
void restore_modes() {
  if (!g_saved.active) return;
  g_saved.active = 0;
  write_raw(STDOUT_FILENO, kRestoreBytes, sizeof kRestoreBytes - 1);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved.modes);
}

extern "C" void on_fatal_signal(int sig) {
  restore_modes();
  if (sig == SIGHUP) ::_exit(1);  // the terminal is gone: status 1
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

extern "C" void on_continue(int) {
  if (!g_saved.active) return;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved.raw);
  g_saved.continued = 1;
}

extern "C" void on_resize(int) {
  const int saved = errno;
  if (g_saved.winch_pipe[1] >= 0) {
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(g_saved.winch_pipe[1], &b, 1);
  }
  errno = saved;
}

extern "C" void restore_at_exit() { restore_modes(); }

// The terminal's size in columns and rows; false when it cannot be told.
bool terminal_size(int& cols, int& rows) {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0)
    return false;
  cols = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

std::string program_name() {
  const char* n = program_invocation_short_name;
  return (n && *n) ? n : "dbkit";
}

}  // namespace

std::string TerminalPlatform::check_terminal() {
  const std::string who = program_name() + ": ";
  if (!::isatty(STDIN_FILENO)) return who + "standard input is not a terminal";
  if (!::isatty(STDOUT_FILENO)) return who + "standard output is not a terminal";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0')
    return who + "TERM is not set: the terminal's kind is unknown";
  if (std::strcmp(term, "dumb") == 0)
    return who + "the terminal (TERM=dumb) cannot place the cursor";
  int cols = 0, rows = 0;
  if (!terminal_size(cols, rows)) return who + "cannot tell the size of the terminal";
  if (cols < kScreenCols || rows < kScreenRows)
    return who + "the terminal is " + std::to_string(cols) + " x " + std::to_string(rows) +
           "; at least 80 x 25 is needed";
  return {};
}

TerminalPlatform::TerminalPlatform() {
  static bool hook = false;
  if (!hook) {
    std::atexit(restore_at_exit);
    hook = true;
  }
  if (::tcgetattr(STDIN_FILENO, &g_saved.modes) == 0) {
    termios raw = g_saved.modes;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // Output processing stays on: the presenter sends no bare line feeds, and
    // messages on standard error keep their line ends.
    g_saved.raw = raw;
    g_saved.active = 1;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  }
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  // A signal the caller chose to ignore stays ignored.
  for (std::size_t i = 0; i < kEndingCount; ++i) {
    ::sigaction(kEndingSignals[i], nullptr, &g_old_actions[i]);
    if (g_old_actions[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &sa, nullptr);
  }
  struct sigaction cont {};
  cont.sa_handler = on_continue;
  sigemptyset(&cont.sa_mask);
  cont.sa_flags = SA_RESTART;
  ::sigaction(SIGCONT, &cont, &g_saved.old_cont);
  if (g_saved.winch_pipe[0] < 0 && ::pipe2(g_saved.winch_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
    g_saved.winch_pipe[0] = g_saved.winch_pipe[1] = -1;
  struct sigaction winch {};
  winch.sa_handler = on_resize;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &winch, &g_saved.old_winch);
  signals_installed_ = true;
  // Clear once, in attribute 7, so the terminal and display memory agree.
  send("\x1b[0;37;40m\x1b[2J\x1b[H\x1b[0m");
  presenter_.assume_cleared();
}

TerminalPlatform::~TerminalPlatform() { restore(); }

void TerminalPlatform::restore() {
  restore_modes();
  if (signals_installed_) {
    signals_installed_ = false;
    for (std::size_t i = 0; i < kEndingCount; ++i)
      ::sigaction(kEndingSignals[i], &g_old_actions[i], nullptr);
    ::sigaction(SIGCONT, &g_saved.old_cont, nullptr);
    ::sigaction(SIGWINCH, &g_saved.old_winch, nullptr);
  }
}

void TerminalPlatform::send(std::string_view bytes) {
  write_raw(STDOUT_FILENO, bytes.data(), bytes.size());
}

Presenter::CursorState TerminalPlatform::cursor_state() const {
  return Presenter::CursorState{cursor_row(), cursor_col(), cursor_visible(),
                                cursor_first_line(), cursor_last_line()};
}

bool TerminalPlatform::take_resize() {
  bool resized = false;
  char buf[64];
  while (g_saved.winch_pipe[0] >= 0 && ::read(g_saved.winch_pipe[0], buf, sizeof buf) > 0)
    resized = true;
  if (!resized) return false;
  int cols = 0, rows = 0;
  const bool known = terminal_size(cols, rows);
  too_small_ = known && (cols < kScreenCols || rows < kScreenRows);
  if (too_small_) {
    // One line, cut to the width there is.
    std::string line = "The terminal must be at least 80 x 25 (it is " + std::to_string(cols) +
                       " x " + std::to_string(rows) + ")";
    if (static_cast<int>(line.size()) > cols) line.resize(static_cast<std::size_t>(cols));
    send("\x1b[0m\x1b[2J\x1b[H\x1b[?25l" + line);
  } else {
    // Whatever the terminal did with the old screen, every cell is sent
    // again, blanks included, so the screen is exactly display memory.
    send("\x1b[0;37;40m\x1b[2J\x1b[0m");
    presenter_.invalidate();
  }
  return true;
}

void TerminalPlatform::present() {
  take_resize();
  if (too_small_) return;  // shown again when the terminal is big enough
  if (g_saved.continued) {
    // Back from a stop: clear and draw everything again.
    g_saved.continued = 0;
    send("\x1b[0;37;40m\x1b[2J\x1b[0m");
    presenter_.assume_cleared();
  }
  std::string out = presenter_.update(cells(), cursor_state());
  if (bell_pending_) {
    out.push_back('\a');
    bell_pending_ = false;
  }
  if (!out.empty()) send(out);
  dirty_ = false;
  last_present_ = std::chrono::steady_clock::now();
}

void TerminalPlatform::display_changed() {
  const auto now = std::chrono::steady_clock::now();
  if (!dirty_) {
    dirty_ = true;
    last_present_ = now;  // the start of this run of changes
    return;
  }
  if (now - last_present_ >= kRepaintDelay) present();
}

void TerminalPlatform::ring_bell() {
  // Rung with the next repaint, so that it comes with what it is about.
  bell_pending_ = true;
  display_changed();
}

bool TerminalPlatform::wait_input(int ms) {
  pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {g_saved.winch_pipe[0], POLLIN, 0}};
  const nfds_t count = g_saved.winch_pipe[0] >= 0 ? 2 : 1;
  for (;;) {
    int r = ::poll(p, count, ms);
    if (r > 0 && p[0].revents != 0) return true;  // data, or a hang-up the read sees
    if (r > 0) {
      // A resize: repainted now, or the one line while too small.
      present();
      continue;
    }
    if (r == 0) return false;
    if (errno != EINTR) return true;  // let the read report the failure
    if (g_saved.continued) present();
  }
}

int TerminalPlatform::read_key() {
  present();
  for (;;) {
    if (auto k = decoder_.next()) return *k;
    if (decoder_.pending()) {
      if (!wait_input(kEscTimeoutMs)) {
        decoder_.timeout_elapsed();
        continue;
      }
    } else {
      wait_input(-1);
    }
    std::uint8_t buf[256];
    ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) exit_process(1);  // end of input or the terminal hung up
    // Keys typed while the screen cannot be shown are not acted on.
    if (too_small_) continue;
    decoder_.feed(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
  }
}

void TerminalPlatform::lock_wait_started(std::string_view, long) { present(); }

bool TerminalPlatform::lock_wait_pause() {
  present();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    while (auto k = decoder_.next())
      if (*k == 27 || *k == 3) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    // A lone Esc is told from the start of a sequence by the short timeout,
    // also when the second is up.
    if (left <= 0 && !decoder_.pending()) return false;
    const int ms = decoder_.pending() ? kEscTimeoutMs : static_cast<int>(left);
    if (!wait_input(ms)) {
      if (decoder_.pending()) decoder_.timeout_elapsed();
      continue;
    }
    std::uint8_t buf[256];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return true;  // the terminal is gone: waiting on helps no one
    if (too_small_) continue;
    decoder_.feed(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(n)));
  }
}

void TerminalPlatform::exit_process(int status) {
  present();
  restore();
  std::fflush(stdout);
  std::exit(status);
}

int run_on_terminal(int (*program)()) {
  const std::string reason = TerminalPlatform::check_terminal();
  if (!reason.empty()) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 1;
  }
  int status = 1;
  TerminalPlatform terminal;
  Platform* previous = set_platform(&terminal);
  try {
    status = program();
  } catch (const ProcessExit& e) {
    status = e.status;
  } catch (const std::exception& e) {
    terminal.present();
    terminal.restore();
    set_platform(previous);
    std::fprintf(stderr, "\r\n%s: %s\n", program_name().c_str(), e.what());
    return 1;
  } catch (...) {
    terminal.present();
    terminal.restore();
    set_platform(previous);
    std::fprintf(stderr, "\r\n%s: ended by an unexpected exception\n", program_name().c_str());
    return 1;
  }
  terminal.present();
  terminal.restore();
  set_platform(previous);
  return status;
}

}  // namespace dbkit::platform
