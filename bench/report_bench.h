// What the two programs' report benchmarks share: the clock, a small
// deterministic generator for the books, the scratch folder the books are
// made in, printf into a string, a table file
// written from its records and the indexes made on the tables, the peak
// memory of this program image, the timed run of `ledger bal` that the
// reports are measured against, the printer file's size, and the run of the
// reports in a fresh image of the benchmark so that its peak memory is
// theirs alone.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <vector>

#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "tests/support/dbf_bytes.h"

namespace reportbench {

using Clock = std::chrono::steady_clock;
// The reports' peak memory may not pass this.
inline constexpr long kMemoryLimitKb = 32 * 1024;

inline double seconds_since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A small deterministic generator, so that every run makes the same books;
// each benchmark starts it from a seed of its own.
struct Lcg {
  std::uint64_t s;
  std::uint32_t next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(s >> 33);
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }
};

// A fresh folder under /tmp, named after `tag`, current while the benchmark
// runs and removed with everything in it at the end.
class BenchFolder {
 public:
  explicit BenchFolder(const std::string& tag) {
    std::string pattern = "/tmp/" + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  ~BenchFolder() {
    if (dir_.empty()) return;
    std::filesystem::current_path("/");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BenchFolder(const BenchFolder&) = delete;
  BenchFolder& operator=(const BenchFolder&) = delete;
  // False when the folder could not be made.
  bool made() const { return !dir_.empty(); }

 private:
  std::filesystem::path dir_;
};

inline std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
inline std::string fmt(const char* f, ...) {
  char buf[256];
  va_list ap;
  va_start(ap, f);
  std::vsnprintf(buf, sizeof buf, f, ap);
  va_end(ap);
  return buf;
}

// A table file holding `records` (each without its deletion flag), last
// updated on the date given (years since 1900, month, day).
inline void write_table(const char* name, const std::vector<dbfbytes::Field>& fields,
                        const std::vector<std::string>& records, int yy, int mm, int dd) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << dbfbytes::head(fields, static_cast<std::uint32_t>(records.size()), yy, mm, dd);
  for (const std::string& r : records) out << ' ' << r;
  out << '\x1A';
}

// An index to make: the table, the index file's name, its key expression.
struct IndexToMake {
  const char *table, *index, *key;
};
// Makes each index on its table and closes everything; false at the first
// index that could not be made.
inline bool make_indexes(std::initializer_list<IndexToMake> indexes) {
  for (const IndexToMake& ix : indexes) {
    d4open_table(ix.table);
    if (i4create_file(ix.index, ix.key, 0) < 0) return false;
  }
  d4close_every();
  return true;
}

// Peak resident memory of this program image in kB (VmHWM: unlike the
// rusage figure it starts afresh at exec, so it leaves out the parent that
// made the books).
inline long peak_kb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  long kb = -1;
  char line[256];
  while (f && std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
  if (f) std::fclose(f);
  return kb;
}

struct Timed {
  double seconds = -1;
  long max_rss_kb = 0;
  int status = -1;
};

// Runs `ledger -f journal bal` with its output thrown away, and says on
// standard output how it went.
inline Timed run_ledger(const char* journal) {
  Timed r;
  std::fflush(stdout);
  const auto t0 = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(127);
    execlp("ledger", "ledger", "-f", journal, "bal", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  r.seconds = seconds_since(t0);
  r.max_rss_kb = use.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (r.status == 0)
    std::printf("ledger bal over the same transactions: %.3f s, %.1f MB peak memory\n\n",
                r.seconds, r.max_rss_kb / 1024.0);
  else
    std::printf("ledger bal did not run (status %d): apt-get install -y ledger\n\n", r.status);
  return r;
}

inline std::uintmax_t printer_size() {
  return std::filesystem::exists("PRINTER.PRN") ? std::filesystem::file_size("PRINTER.PRN") : 0;
}

// Runs this benchmark again as "argv0 --reports SECONDS" (the seconds
// `ledger bal` took, 0 when it did not run), where its main runs the
// reports; true when that image ended with status 0.
inline bool run_reports_image(const char* argv0, const Timed& ledger) {
  std::fflush(stdout);
  const std::string seconds = fmt("%.6f", ledger.status == 0 ? ledger.seconds : 0.0);
  pid_t pid = fork();
  if (pid == 0) {
    execl("/proc/self/exe", argv0, "--reports", seconds.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace reportbench
