// A tmux server of a test's own, 80 x 25 without a status line, in a scratch
// folder: starting a shell command or a built program of the suite in it,
// sending keys, reading the pane and waiting until it shows something or
// until the program in it waits for a key with its screen drawn. Every wait
// is for a state, with a generous limit. Header-only; tests that need a real
// terminal include it.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process_state.h"
#include "tests/support/scratch_dir.h"

namespace tmuxtest {

inline std::string shell_output(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

inline std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline bool has(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

// The path of a program the suite builds.
inline std::string built(const std::string& name) {
  return std::string(DBKIT_BINARY_DIR) + "/" + name;
}

// The cells of a `capture-pane -p -e` text that are not blank: each row the
// characters (UTF-8 bytes) with their column and colours. Blanks are left out,
// since the capture drops trailing ones and tells a cleared cell's default
// colours from the same colours set.
inline std::vector<std::string> cell_grid(const std::string& captured) {
  std::vector<std::string> rows;
  std::string row;
  int cells = 0;
  int fg = 37, bg = 40, blink = 0;
  auto cell = [&](const std::string& ch) {
    if (ch == " ") {
      ++cells;
      return;
    }
    row += std::to_string(cells) + ":" + ch + "/" + std::to_string(fg) + "/" + std::to_string(bg) + "/" +
           std::to_string(blink) + " ";
    ++cells;
  };
  auto end_row = [&] {
    rows.push_back(row);
    row.clear();
    cells = 0;
  };
  for (std::size_t i = 0; i < captured.size();) {
    const unsigned char c = static_cast<unsigned char>(captured[i]);
    if (c == 0x1b && i + 1 < captured.size() && captured[i + 1] == '[') {
      std::size_t e = captured.find('m', i);
      std::string params = captured.substr(i + 2, e - i - 2);
      std::size_t at = 0;
      do {
        std::size_t semi = params.find(';', at);
        int v = std::atoi(params.substr(at, semi - at).c_str());
        if (v == 0) fg = 37, bg = 40, blink = 0;
        else if (v == 5) blink = 1;
        else if (v == 39) fg = 37;
        else if (v == 49) bg = 40;
        else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v;
        else if (v >= 40 && v <= 47) bg = v;
        at = semi == std::string::npos ? semi : semi + 1;
      } while (at != std::string::npos);
      i = e + 1;
    } else if (c == '\n') {
      end_row();
      ++i;
    } else {
      std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      cell(captured.substr(i, n));
      i += n;
    }
  }
  return rows;
}

class Session {
 public:
  // False when tmux is not installed.
  static bool available() { return !shell_output("command -v tmux").empty(); }

  explicit Session(const std::string& tag) {
    scratch_.make(tag, testfiles::ScratchDir::kStayOutside);
    dir_ = scratch_.path();
    // A server of its own for each session, so that one started right after
    // another's end in the same process never reaches the server going away.
    static int sessions = 0;
    socket_ = tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(++sessions);
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\nset -g default-size 80x25\n";
  }
  ~Session() {
    shell_output(tmux("kill-server") + " 2>/dev/null");
    scratch_.remove();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::filesystem::path& dir() const { return dir_; }

  // Runs `script` (a shell command line) in the session's window.
  void start(const std::string& script) const {
    shell_output(tmux("new-session -d -s main -x 80 -y 25 " + quoted(script)));
  }
  // Runs the built program `name` in the session's folder (or in `folder`
  // below it), after `dbktool init NAME --demo` has made demo books there
  // when `demo_books`; the terminal's modes before and after the run and the
  // program's status are kept in before.txt, after.txt and status.txt of the
  // session's folder (after.txt is written whole, under another name first,
  // so that once it is there both files are complete).
  void run_program(const std::string& name, bool demo_books,
                   const std::string& folder = std::string()) const {
    const std::filesystem::path here = folder.empty() ? dir_ : dir_ / folder;
    std::string script = "cd " + quoted(here.string()) + " && ";
    if (demo_books) script += quoted(built("dbktool")) + " init " + name + " --demo >/dev/null && ";
    script += "stty -a > " + quoted((dir_ / "before.txt").string()) + "; " + quoted(built(name)) +
              "; echo $? > " + quoted((dir_ / "status.txt").string()) + "; stty -a > " +
              quoted((dir_ / "after.tmp").string()) + "; mv " + quoted((dir_ / "after.tmp").string()) +
              " " + quoted((dir_ / "after.txt").string()) + "; sleep 20";
    start(script);
  }
  // After run_program: waits for the program to end; "" when it ended with
  // `status` and left the terminal's modes as it found them (line editing
  // on), otherwise what went wrong.
  std::string ended_with(int status) const {
    if (!wait_for_file("after.txt")) return "the program did not end";
    const std::string got = file("status.txt");
    if (got != std::to_string(status) + "\n") return "status " + got;
    if (file("after.txt") != file("before.txt")) return "the terminal's modes changed";
    if (!has(file("after.txt"), " icanon")) return "line editing is off";
    return "";
  }
  // What the session's folder holds in `name` ("" when nothing).
  std::string file(const std::string& name) const { return read_file(dir_ / name); }

  std::string screen() const { return shell_output(tmux("capture-pane -p -t main")); }
  // The screen with its colours and attributes as escape sequences.
  std::string cells() const { return shell_output(tmux("capture-pane -p -e -t main")); }
  void resize(int cols, int rows) const {
    shell_output(tmux("resize-window -t main -x " + std::to_string(cols) + " -y " +
                      std::to_string(rows)));
  }
  void keys(const std::string& k) const { shell_output(tmux("send-keys -t main " + k)); }
  std::string cursor() const {
    return shell_output(tmux("display-message -p -t main '#{cursor_x},#{cursor_y}'"));
  }

  // Waits (at most a generous limit) until the screen satisfies `ok`.
  template <class F>
  bool wait_for(F ok) const {
    return procstate::wait_until([&] { return ok(screen()); });
  }
  // Waits until the file exists in the session's folder and ends a line (a
  // status written by `echo $? > name` or a whole file moved there).
  bool wait_for_file(const std::string& name) const {
    return procstate::wait_until([&] {
      const std::string text = read_file(dir_ / name);
      return !text.empty() && text.back() == '\n';
    });
  }
  // Waits until the program in the pane waits for a key and the pane shows
  // all it was sent: the screen then stays as it is until the next key.
  bool settled() const {
    return wait_settled([&] { return pane_pid(); }, [&] { return cells(); });
  }
  // The same for any pane: `pid` gives the pane's first process and
  // `capture` the pane's cells.
  template <class Pid, class Capture>
  static bool wait_settled(Pid pid, Capture capture) {
    std::string last;
    return procstate::wait_until([&] {
      if (!procstate::some_waits_without_limit(pid())) {
        last.clear();
        return false;
      }
      // Two captures alike while the program waits: the terminal has shown
      // everything the program wrote before it began to wait.
      std::string now = capture();
      const bool same = !last.empty() && now == last;
      last = std::move(now);
      return same;
    });
  }
  // The pane's first process (the shell running the script).
  pid_t pane_pid() const {
    return static_cast<pid_t>(std::atol(shell_output(tmux("display-message -p -t main '#{pane_pid}'")).c_str()));
  }

 private:
  std::string tmux(const std::string& args) const {
    // UTF-8 both ways, so that the programs' box characters and pound sign
    // are read back as they are shown.
    return "LANG=C.UTF-8 tmux -u -L " + socket_ + " -f " + quoted((dir_ / "tmux.conf").string()) +
           " " + args;
  }

  testfiles::ScratchDir scratch_;
  std::filesystem::path dir_;
  std::string socket_;
};

}  // namespace tmuxtest
