// What a running process is doing, read from /proc: whether it is asleep in
// a wait for input that has no time limit (a program waiting for a key), how
// many bytes it has read, and the processes started below a given one; plus waiting until a condition
// holds with a generous limit. Tests use these in place of fixed sleeps, so
// that a loaded machine gives the same verdict. Header-only.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace procstate {

// Long enough for any machine under any load; only a failing test waits it out.
inline constexpr std::chrono::seconds kWaitLimit{60};

// Checks `ok()` every 20 ms until it holds (true) or `limit` has passed (false).
template <class F>
bool wait_until(F ok, std::chrono::milliseconds limit = kWaitLimit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (ok()) return true;
    if (std::chrono::steady_clock::now() >= until) return ok();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The fields of /proc/PID/syscall: the call's number and its arguments, or
// nothing while the process runs. `readable` is false when the file cannot
// be read (a process that is not this one's descendant, where the system
// lets only descendants be looked at so closely).
inline std::vector<unsigned long long> current_call(pid_t pid, bool& readable) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  std::vector<unsigned long long> fields;
  std::string word;
  readable = false;
  while (in >> word) {
    readable = true;
    if (word == "running") return {};
    try {
      fields.push_back(std::stoull(word, nullptr, 0));
    } catch (...) {
      return {};
    }
  }
  return fields;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// True when `pid` is asleep in poll without a timeout (or ppoll without a
// time): it waits for input and spends nothing until some comes. Where the
// call cannot be read, asleep in a poll is taken for it.
inline bool waits_without_limit(pid_t pid) {
  bool readable = false;
  const std::vector<unsigned long long> call = current_call(pid, readable);
  if (!readable) {
    const std::string stat = read_text("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t paren = stat.rfind(')');
    const bool asleep = paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'S';
    return asleep && read_text("/proc/" + std::to_string(pid) + "/wchan").find("poll") != std::string::npos;
  }
  if (call.size() < 4) return false;
#ifdef SYS_poll
  if (call[0] == SYS_poll) return (call[3] & 0xffffffffULL) == 0xffffffffULL;
#endif
#ifdef SYS_ppoll
  if (call[0] == SYS_ppoll) return call[3] == 0;
#endif
  return false;
}

// The processes `pid` started that still run.
inline std::vector<pid_t> children_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::vector<pid_t> out;
  for (long c; in >> c;) out.push_back(static_cast<pid_t>(c));
  return out;
}

// `pid` or the first process below it that waits for input without a
// limit; -1 when none does.
inline pid_t waiting_process(pid_t pid) {
  if (waits_without_limit(pid)) return pid;
  for (pid_t c : children_of(pid))
    if (pid_t w = waiting_process(c); w >= 0) return w;
  return -1;
}
inline bool some_waits_without_limit(pid_t pid) { return waiting_process(pid) >= 0; }

// The bytes `pid` has read so far (by read and its kin); -1 when unknown.
inline long long chars_read(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = 0;
  while (in >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

}  // namespace procstate
