// Running part of a test as a user other than the one running the tests
// (root, here): a child process takes the user "nobody" (uid and gid
// 65534) and runs the routine, whose text comes back through a pipe. For
// tests of files the program's user may not write, which root always may.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace testfiles {

inline constexpr int kNobody = 65534;

// The routine's text, or nullopt when no other user can be taken (the
// tests do not run as root) or the child did not end normally.
inline std::optional<std::string> as_other_user(const std::function<std::string()>& body) {
  if (geteuid() != 0) return std::nullopt;
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    close(fds[0]);
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
    const std::string out = body();
    std::size_t at = 0;
    while (at < out.size()) {
      const ssize_t n = write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0) _exit(3);
      at += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string got;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return got;
}

}  // namespace testfiles
