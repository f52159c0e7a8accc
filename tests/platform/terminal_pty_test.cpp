// The terminal platform in a real pseudo-terminal: start-up refusals, raw
// keys (Ctrl-C arrives as a key, a lone Esc is told apart), the screen drawn,
// and the terminal's modes restored on the way out and after a hang-up.
// Every wait is for a state, with a generous limit; a child that overstays
// is killed.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dbkit/platform/keys.h"
#include "dbkit/platform/terminal.h"
#include "tests/support/process_state.h"

using namespace dbkit::platform;

namespace {

using Clock = std::chrono::steady_clock;

// Reads what is available on `fd` into `out` until `until` returns true or
// the time is up; false on time-out or end.
template <typename Pred>
bool read_until(int fd, std::string& out, Pred until, int ms = 60000) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!until(out)) {
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    end - Clock::now()).count());
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, left) <= 0) continue;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return until(out);
    out.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

// Waits for the child; kills it after `ms`. Returns the wait status.
int wait_child(pid_t pid, int ms = 60000) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (Clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ADD_FAILURE() << "child did not end in time";
      return status;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void send(int fd, const std::string& s) {
  ASSERT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
}

int keys_program() {
  Platform& p = platform();
  const std::uint8_t hello[] = {'H', 0x1E, 'E', 0x1E, 'L', 0x1E, 'L', 0x1E, 'O', 0x1E, 156, 0x1E};
  p.write_cells(0, hello);
  p.set_cursor(23, 0);
  // After each key a marker on row 2 tells the test how many were read.
  auto counted = [&p](int n) {
    const std::uint8_t mark[] = {static_cast<std::uint8_t>('0' + n), 7};
    p.write_cells(160, mark);
  };
  int a = p.read_key();
  counted(1);
  int b = p.read_key();
  counted(2);
  int c = p.read_key();
  counted(3);
  int d = p.read_key();
  return (a == dbkit::keys::kUp) + (b == 3) * 2 + (c == 27) * 4 + (d == 'q') * 8;
}

int waiting_program() {
  platform().read_key();
  return 0;
}

// Writes a counter on row 12 for 1.2 s without reading a key, rings the bell,
// then waits for a key.
int progress_program() {
  Platform& p = platform();
  p.set_cursor(23, 0);
  const auto end = Clock::now() + std::chrono::milliseconds(1200);
  unsigned n = 0;
  while (Clock::now() < end) {
    std::string text = "count " + std::to_string(++n);
    std::vector<std::uint8_t> cells;
    for (char c : text) {
      cells.push_back(static_cast<std::uint8_t>(c));
      cells.push_back(7);
    }
    p.write_cells(12 * 160, cells);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  p.write_device(1, "\a");
  p.read_key();
  return 0;
}

pid_t start_in_pty(int& master, int cols, int rows, int (*program)()) {
  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    int status = run_on_terminal(program);
    ::_exit(status);
  }
  return pid;
}

bool has(const std::string& s, const std::string& what) { return s.find(what) != std::string::npos; }

}  // namespace

TEST(TerminalPty, RefusesWhenStandardInputIsNotATerminal) {
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::dup2(err[1], 2);
    ::close(err[0]);
    ::_exit(run_on_terminal(waiting_program));
  }
  ::close(err[1]);
  std::string text;
  read_until(err[0], text, [](const std::string& s) { return has(s, "\n"); });
  ::close(err[0]);
  int status = wait_child(pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(has(text, "standard input is not a terminal\n")) << text;
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line";
}

TEST(TerminalPty, RefusesASmallTerminalTouchingNothing) {
  struct Case {
    int cols, rows;
    const char* reason;
  };
  for (const Case& c : {Case{79, 30, "79 x 30; at least 80 x 25 is needed"},
                        Case{0, 0, "cannot tell the size of the terminal"}}) {
    int master = -1;
    pid_t pid = start_in_pty(master, c.cols, c.rows, waiting_program);
    ASSERT_GE(pid, 0);
    std::string text;
    read_until(master, text, [](const std::string& s) { return has(s, "\n"); });
    int status = wait_child(pid);
    ::close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_TRUE(has(text, c.reason)) << text;
    EXPECT_FALSE(has(text, "\x1b")) << "no escape sequence was sent";
  }
}

TEST(TerminalPty, RawKeysScreenAndRestoredModes) {
  int master = -1;
  pid_t pid = start_in_pty(master, 80, 25, keys_program);
  ASSERT_GE(pid, 0);
  char* slave_name = ::ptsname(master);
  ASSERT_NE(slave_name, nullptr);
  int slave = ::open(slave_name, O_RDWR | O_NOCTTY);  // to look at its modes
  ASSERT_GE(slave, 0);

  std::string screen;
  ASSERT_TRUE(read_until(master, screen, [](const std::string& s) { return has(s, "\x1b[24;1H"); }))
      << screen;
  EXPECT_TRUE(has(screen, "\x1b[2J")) << "cleared once at the start";
  EXPECT_TRUE(has(screen, "HELLO\xc2\xa3")) << screen;
  termios raw{};
  ASSERT_EQ(::tcgetattr(slave, &raw), 0);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);

  send(master, "\x1b[A");
  send(master, "\x03");
  send(master, "\x1b");
  // Only once the lone Esc was read as a key (the marker shows 3) comes q.
  std::string rest;
  ASSERT_TRUE(read_until(master, rest, [](const std::string& s) {
    return has(s, "\x1b[2;1H\x1b[0;37;40m3");
  })) << rest;
  send(master, "q");
  read_until(master, rest, [](const std::string& s) { return has(s, "\x1b[?25h"); });
  int status = wait_child(pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 15) << "Up, Ctrl-C, Esc and q all read as keys";
  // The program has ended: what it sent is all there. The modes were put
  // back once, not again by the terminal's end or an exit hook.
  for (pollfd p{master, POLLIN, 0}; ::poll(&p, 1, 0) > 0;) {
    char buf[4096];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    rest.append(buf, static_cast<std::size_t>(n));
  }
  std::size_t restores = 0;
  const std::string restore_bytes = "\x1b[0m\x1b[0 q\x1b[?25h";
  for (std::size_t at = rest.find(restore_bytes); at != std::string::npos;
       at = rest.find(restore_bytes, at + 1))
    ++restores;
  EXPECT_EQ(restores, 1u) << rest;

  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_NE(after.c_lflag & ICANON, 0u);
  EXPECT_NE(after.c_lflag & ECHO, 0u);
  EXPECT_NE(after.c_lflag & ISIG, 0u);
  EXPECT_NE(after.c_iflag & ICRNL, 0u);
  EXPECT_FALSE(has(screen + rest, "\x1b[?1049h")) << "no alternate screen";
  ::close(slave);
  ::close(master);
}

TEST(TerminalPty, HangUpAndSigtermRestoreAndEnd) {
  {
    int master = -1;
    pid_t pid = start_in_pty(master, 100, 40, waiting_program);
    ASSERT_GE(pid, 0);
    std::string screen;
    ASSERT_TRUE(read_until(master, screen, [](const std::string& s) { return has(s, "\x1b[?25h"); }));
    ::close(master);  // the terminal goes away
    int status = wait_child(pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
  }
  for (int sig : {SIGTERM, SIGINT}) {
    int master = -1;
    pid_t pid = start_in_pty(master, 80, 25, waiting_program);
    ASSERT_GE(pid, 0);
    int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    std::string screen;
    ASSERT_TRUE(read_until(master, screen, [](const std::string& s) { return has(s, "\x1b[?25h"); }));
    ::kill(pid, sig);
    int status = wait_child(pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig;
    termios after{};
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    EXPECT_NE(after.c_lflag & ECHO, 0u);
    EXPECT_NE(after.c_lflag & ICANON, 0u);
    ::close(slave);
    ::close(master);
  }
}

// A program started with hang-ups ignored (as nohup does) gets no SIGHUP
// when its terminal goes away: the key read that finds the terminal gone
// ends it, status 1, instead of reading nothing for ever.
TEST(TerminalPty, HangUpIgnoredEndsAtTheNextKeyRead) {
  int master = -1;
  winsize ws{};
  ws.ws_col = 80;
  ws.ws_row = 25;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGHUP, SIG_IGN);
    ::_exit(run_on_terminal(waiting_program));
  }
  std::string screen;
  ASSERT_TRUE(read_until(master, screen, [](const std::string& s) { return has(s, "\x1b[?25h"); }));
  ::close(master);
  const int status = wait_child(pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

int throwing_exit_program() { throw ProcessExit{5}; }
int throwing_error_program() { throw std::runtime_error("the books are gone"); }

// What ends a program other than its return: a ProcessExit thrown out of it
// gives its status; another exception ends it with status 1, its text on
// standard error after the terminal's modes were put back.
TEST(TerminalPty, ThrownEndsGiveTheirStatus) {
  struct Case {
    int (*program)();
    int status;
    const char* text;  // what follows the restore, nullptr for nothing
  };
  for (const Case& c : {Case{throwing_exit_program, 5, nullptr},
                        Case{throwing_error_program, 1, ": the books are gone"}}) {
    int master = -1;
    const pid_t pid = start_in_pty(master, 80, 25, c.program);
    ASSERT_GE(pid, 0);
    std::string out;
    if (c.text != nullptr) {
      EXPECT_TRUE(read_until(master, out, [&](const std::string& s) { return has(s, c.text); })) << out;
      EXPECT_LT(out.find("\x1b[?25h"), out.find(c.text)) << "restored before the message";
    }
    const int status = wait_child(pid);
    ::close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
  }
}

int error_lines_program() { return platform().reports_errors_as_lines() ? 7 : 0; }

// On a terminal an error report is a window on the screen, not a line on
// standard error.
TEST(TerminalPty, ErrorsAreReportedOnTheScreenNotAsLines) {
  int master = -1;
  const pid_t pid = start_in_pty(master, 80, 25, error_lines_program);
  ASSERT_GE(pid, 0);
  std::string out;
  read_until(master, out, [](const std::string& s) { return has(s, "\x1b[?25h"); });
  const int status = wait_child(pid);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(TerminalPty, LongWorkShowsProgressAndAKeyWaitDoesNotSpin) {
  int master = -1;
  pid_t pid = start_in_pty(master, 80, 25, progress_program);
  ASSERT_GE(pid, 0);
  std::string out;
  ASSERT_TRUE(read_until(master, out, [](const std::string& s) { return has(s, "\a"); }));
  // Repainted while the loop ran (every 200 ms or so), not only at the end.
  std::size_t updates = 0;
  for (std::size_t at = out.find("\x1b[13;"); at != std::string::npos; at = out.find("\x1b[13;", at + 1))
    ++updates;
  EXPECT_GE(updates, 2u) << out.size();
  EXPECT_LE(updates, 20u) << "repaints are throttled";

  // Now it waits for a key, asleep in a wait with no time limit: nothing
  // wakes it to spin until a key comes.
  EXPECT_TRUE(procstate::wait_until([&] { return procstate::waits_without_limit(pid); }))
      << "the key wait is not a wait without a time limit";
  send(master, "k");
  int status = wait_child(pid);
  ::close(master);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
