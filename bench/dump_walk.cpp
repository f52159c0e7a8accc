// A walk at bulk-read speed: `dbktool dump --csv` of a table of 1,000,000
// records (7 fields, 50 bytes a record) against `pgdbf` (the Debian package)
// converting the same file, both run as programs with their output thrown
// away, best of three runs each; it prints both times and their ratio. The
// same dump is then run in this process to print the system calls it made
// per record, as counted by the file services.
//
// Usage: bench_dump_walk [records]   (default 1000000)
// Exit status 1 when a dump failed or took 0.05 system calls a record or
// more; the times are printed, never judged, since they depend on the load.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbkit/platform/batch.h"
#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "tests/support/dbf_bytes.h"
#include "tools/dbktool.h"

namespace {

using Clock = std::chrono::steady_clock;

// flag 1 + NAME 15 + CODE 6 + AMOUNT 10 + QTY 6 + WHEN 8 + PAID 1 + REF 3
const std::vector<dbfbytes::Field> kFields = {
    {"NAME", 'C', 15}, {"CODE", 'C', 6}, {"AMOUNT", 'N', 10, 2}, {"QTY", 'N', 6},
    {"WHEN", 'D', 8},  {"PAID", 'L', 1}, {"REF", 'C', 3}};

void write_table(const std::string& path, int records) {
  std::string bytes = dbfbytes::head(kFields, static_cast<std::uint32_t>(records), 124, 1, 5);
  bytes[29] = 0x01;
  const int length = dbfbytes::record_length(kFields);
  bytes.reserve(bytes.size() + static_cast<std::size_t>(records) * length + 1);
  char rec[64];
  for (int i = 0; i < records; ++i) {
    std::snprintf(rec, sizeof rec, " %-15.15s%-6.6s%10.2f%6d%04d%02d%02d%c%03d",
                  i % 3 ? "Holder name" : "Another holder", i % 2 ? "AB12" : "ZZ9", i * 0.25,
                  i % 100000, 2000 + i % 25, 1 + i % 12, 1 + i % 28, i % 2 ? 'T' : 'F',
                  i % 1000);
    bytes.append(rec, static_cast<std::size_t>(length));
  }
  bytes += '\x1A';
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

// Runs the program with standard output to /dev/null; its time in seconds,
// or a negative value when it could not run or failed.
double timed_run(const std::vector<std::string>& argv) {
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0) _exit(127);
    dup2(null, STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double s = std::chrono::duration<double>(Clock::now() - t0).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

double best_of_three(const std::vector<std::string>& argv) {
  double best = -1;
  for (int i = 0; i < 3; ++i) {
    const double s = timed_run(argv);
    if (s < 0) return -1;
    if (best < 0 || s < best) best = s;
  }
  return best;
}

// The dump run in this process with standard output to /dev/null; the
// system calls the file services counted, or -1 when it failed.
long long calls_of_dump(const std::string& table) {
  static dbkit::platform::BatchPlatform batch;
  dbkit::platform::set_platform(&batch);
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (saved < 0 || null < 0) return -1;
  dup2(null, STDOUT_FILENO);
  close(null);
  const long long before = dbkit::platform::file_calls();
  const int status = dbktool_run({"dump", table, "--csv"});
  const long long calls = dbkit::platform::file_calls() - before;
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return status == 0 ? calls : -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;
  if (records <= 0) return 1;
  char tmpl[] = "/tmp/dump-walk-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const std::filesystem::path dir = tmpl;
  const std::string table = (dir / "WALK.DBF").string();
  write_table(table, records);
  std::printf("table: %d records of %d bytes, %d fields, %.1f MB\n", records,
              dbfbytes::record_length(kFields), static_cast<int>(kFields.size()),
              static_cast<double>(std::filesystem::file_size(table)) / 1e6);

  const std::string tool = DBKTOOL_PATH;
  const double ours = best_of_three({tool, "dump", table, "--csv"});
  const double peer = best_of_three({"/usr/bin/pgdbf", table});
  int status = 0;
  if (ours < 0) {
    std::printf("dbktool dump --csv failed\n");
    status = 1;
  } else {
    std::printf("dbktool dump --csv: %.3f s (%.0f records/s)\n", ours, records / ours);
  }
  if (peer < 0) {
    std::printf("pgdbf: could not run /usr/bin/pgdbf (Debian package pgdbf)\n");
  } else {
    std::printf("pgdbf:              %.3f s (%.0f records/s)\n", peer, records / peer);
    if (ours > 0)
      std::printf("ratio dbktool / pgdbf: %.2f (target: at most 1.00)%s\n", ours / peer,
                  ours <= peer ? "" : "  SLOWER THAN THE PEER");
  }

  d4start();
  const long long calls = calls_of_dump(table);
  if (calls < 0) {
    std::printf("in-process dump failed\n");
    status = 1;
  } else {
    const double per = static_cast<double>(calls) / records;
    std::printf("system calls: %lld, %.4f a record (target: under 0.05)%s\n", calls, per,
                per < 0.05 ? "" : "  OVER THE TARGET");
    if (per >= 0.05) status = 1;
  }
  std::filesystem::remove_all(dir);
  return status;
}
