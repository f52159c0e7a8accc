// An import at bulk speed: `dbktool import INVEST2 FILE.csv` of 1,000,000
// rows into the ledger's demo books, its four indexes kept, run as the
// program with its output thrown away; best of three runs, each on books
// made afresh (`dbktool init invledger --demo`, not timed). It prints the
// time and the rows a second, and then has `dbktool check` read every
// index against the table.
//
// Usage: bench_import [rows]   (default 1000000)
// Exit status 1 when an import or the check failed, or when the best run
// took 3 s or more.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTargetSeconds = 3.0;

// The CSV of `rows` transactions: every field of INVEST2, references and
// figures spread over the ranges the ledger's reports group by.
void write_csv(const std::string& path, int rows) {
  std::string text = "REF,CASHBOOK,STOCKNO,DATE,DETAILS,STOCKOUT,RECEIVED,STOCKIN,PAID,NL_NO,BANK_REC\n";
  text.reserve(static_cast<std::size_t>(rows) * 60 + text.size());
  char line[128];
  for (int i = 0; i < rows; ++i) {
    const int n = std::snprintf(line, sizeof line,
                                "R%05d,%d,%d,2021%02d%02d,Line %d,%d,%d.25,%d,%d.50,%d,%d\n",
                                (i * 7919) % 99999, 1 + i % 9, i % 40, 1 + i % 12, 1 + i % 28,
                                i % 1000, i % 3 ? 0 : i % 500, (i * 7) % 5000, i % 5 ? 0 : i % 700,
                                (i * 13) % 3000, 1 + i % 50, i % 2);
    text.append(line, static_cast<std::size_t>(n));
  }
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
}

// Runs the program in `dir` with standard output to /dev/null; its time in
// seconds, or a negative value when it could not run or failed.
double timed_run(const std::string& dir, const std::vector<std::string>& argv) {
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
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

// Fresh demo books in `dir` (the CSV is kept).
bool fresh_books(const std::string& dir, const std::string& tool) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".DBF" || ext == ".NDX") std::filesystem::remove(e.path());
  }
  return timed_run(dir, {tool, "init", "invledger", "--demo", "."}) >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  if (rows <= 0) return 1;
  char tmpl[] = "/tmp/import-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const std::string dir = tmpl;
  const std::string tool = DBKTOOL_PATH;
  write_csv(dir + "/rows.csv", rows);
  std::printf("CSV: %d rows, %.1f MB, into the demo ledger's INVEST2 with INV2-INV5 kept\n", rows,
              static_cast<double>(std::filesystem::file_size(dir + "/rows.csv")) / 1e6);

  int status = 0;
  double best = -1;
  for (int run = 0; run < 3 && status == 0; ++run) {
    if (!fresh_books(dir, tool)) {
      std::printf("dbktool init invledger --demo failed\n");
      status = 1;
      break;
    }
    const double s = timed_run(dir, {tool, "import", "INVEST2", "rows.csv"});
    if (s < 0) {
      std::printf("dbktool import failed\n");
      status = 1;
      break;
    }
    std::printf("run %d: %.3f s\n", run + 1, s);
    if (best < 0 || s < best) best = s;
  }
  if (status == 0) {
    std::printf("dbktool import: %.3f s best of three (%.0f rows/s; target: under %.1f s)%s\n",
                best, rows / best, kTargetSeconds, best < kTargetSeconds ? "" : "  OVER THE TARGET");
    if (best >= kTargetSeconds) status = 1;
    const double check =
        timed_run(dir, {tool, "check", "INVEST2", "INV2", "INV3", "INV4", "INV5"});
    if (check < 0) {
      std::printf("dbktool check found the indexes wrong after the import\n");
      status = 1;
    } else {
      std::printf("dbktool check: every index sound (%.3f s)\n", check);
    }
  }
  std::filesystem::remove_all(dir);
  return status;
}
