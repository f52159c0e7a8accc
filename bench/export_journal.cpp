// The export of large books: `dbktool export` of 100,000 transactions of
// each program (the ledger's INVEST2 and the cashbook's FCB2, with names
// for their accounts), run as the dbktool program with its output to a
// file, best of three runs each; then `ledger -f FILE bal` of each journal
// is read back and compared with the balances added up here in whole
// hundredths while the books were made.
//
// Usage: bench_export_journal [transactions]   (default 100000)
// Exit status 1 when an export failed, took 1 s or more, or ledger's
// balances differ (a missing ledger is said and not counted as a miss).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/dbf_bytes.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Sums = std::map<std::string, long long>;  // "ACCOUNT COMMODITY" -> hundredths

// The widths add up to 65 characters. make_books builds each record as one string in this field
// order, so a change of width or order here must be made there too.
const std::vector<dbfbytes::Field> kInvest2 = {
    {"REF", 'C', 6},      {"CASHBOOK", 'N', 2}, {"STOCKNO", 'N', 2},     {"DATE", 'D', 8},
    {"DETAILS", 'C', 15}, {"STOCKOUT", 'N', 6}, {"RECEIVED", 'N', 8, 2}, {"STOCKIN", 'N', 6},
    {"PAID", 'N', 8, 2},  {"NL_NO", 'N', 2},    {"BANK_REC", 'N', 2}};
const std::vector<dbfbytes::Field> kInvest3 = {
    {"ALLNAMES", 'C', 20}, {"CASHBOOK", 'N', 2}, {"NL_NO", 'N', 2}};
const std::vector<dbfbytes::Field> kFcb2 = {
    {"REFERENCE", 'C', 6}, {"CB_NO", 'N', 2},      {"DATE", 'D', 8},     {"PERIOD", 'N', 2},
    {"DETAILS", 'C', 15},  {"RECDCURR", 'N', 10, 2}, {"RECD", 'N', 9, 2}, {"PAIDCURR", 'N', 10, 2},
    {"PAID", 'N', 9, 2},   {"NL_NO", 'N', 3},      {"BANK_REC", 'N', 2}};
// Each row names one account: a cash book when NOMINAL_NO is 0, a nominal account when CASHB_NO is
// 0.
const std::vector<dbfbytes::Field> kFcb3 = {
    {"ALLNAMES", 'C', 15}, {"CASHB_NO", 'N', 2}, {"NOMINAL_NO", 'N', 3}};

// Each record must already be exactly as long as the widths in `fields` add up to; nothing here
// pads, cuts or checks it.
void write_table(const fs::path& file, const std::vector<dbfbytes::Field>& fields,
                 const std::vector<std::string>& records) {
  std::string bytes = dbfbytes::head(fields, static_cast<std::uint32_t>(records.size()), 126, 1, 5);
  // The leading blank is the dBASE deletion flag: a record in use.
  for (const std::string& r : records) bytes += " " + r;
  bytes += '\x1A';
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

// Hundredths as right-aligned decimal text, without floating point: -1205 at width 8 gives "
// -12.05". The sign is written apart from the digits because -5 / 100 is 0 and would lose it.
// `width` is a minimum, so a value too long for its field would shift the rest of the record.
std::string cents_text(long long v, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*s", width,
                (std::string(v < 0 ? "-" : "") + std::to_string((v < 0 ? -v : v) / 100) + "." +
                 (((v < 0 ? -v : v) % 100) < 10 ? "0" : "") + std::to_string((v < 0 ? -v : v) % 100))
                    .c_str());
  return text;
}

std::string number(long long v, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*lld", width, v);
  return text;
}

// The zero-padded name serves as a key of Sums and must match ledger's spelling exactly:
// ("Cashbook:", 2, 7) gives "Cashbook:07".
std::string account(const char* prefix, int digits, long long n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*lld", prefix, digits, n);
  return text;
}

// The books of `program` in `dir` with `count` transactions; their sums.
Sums make_books(const std::string& program, const fs::path& dir, int count) {
  // A fixed seed, so that repeated runs work on the same books.
  std::mt19937 rng(7);
  auto pick = [&](long long lo, long long hi) {
    return std::uniform_int_distribution<long long>(lo, hi)(rng);
  };
  Sums sums;
  std::vector<std::string> names, records;
  char date[16];
  // Each text is padded to the 15 characters of DETAILS. An octal escape takes at most three
  // digits, so \2345 is the byte \234 followed by a 5.
  const char* details[] = {"Salary         ", "Office rent    ", "Caf\202 \2345 lunch  ",
                           "Transfer       "};
  if (program == "invledger") {
    // Rows 1 to 20 name cash books 1 to 20, rows 21 to 40 nominal accounts 1 to 20: n = 23 has
    // CASHBOOK 0 and NL_NO 3.
    for (int n = 1; n <= 40; ++n)
      names.push_back(std::string("Account ") + number(n, 2) + "          " +
                      number(n <= 20 ? n : 0, 2) + number(n > 20 ? n - 20 : 0, 2));
    for (int i = 0; i < count; ++i) {
      // At most one of `rec` and `paid` is not zero. The top value, 9999999, prints as 99999.99
      // and just fills the 8 characters of its field.
      const long long cb = pick(1, 20), nl = pick(0, 20), rec = pick(0, 1) ? pick(0, 9999999) : 0,
                      paid = rec ? 0 : pick(0, 9999999);
      // Days stop at 28, so the date exists in every month.
      std::snprintf(date, sizeof date, "%04lld%02lld%02lld", pick(1990, 2030), pick(1, 12), pick(1, 28));
      records.push_back("R" + number(i % 100000, 5) + number(cb, 2) + number(pick(0, 9), 2) + date +
                        details[i % 4] + number(pick(0, 999), 6) + cents_text(rec, 8) +
                        number(pick(0, 999), 6) + cents_text(paid, 8) + number(nl, 2) +
                        number(pick(-1, 3), 2));
      // Double entry: what the cash book gains the nominal account loses. A receipt of 1250 adds
      // 1250 to one and takes 1250 from the other.
      sums[account("Cashbook:", 2, cb) + " GBP"] += rec - paid;
      sums[account("Nominal:", 2, nl) + " GBP"] += paid - rec;
    }
    write_table(dir / "INVEST3.DBF", kInvest3, names);
    write_table(dir / "INVEST2.DBF", kInvest2, records);
  } else {
    for (int n = 1; n <= 40; ++n)
      names.push_back(std::string("Account ") + number(n, 2) + "     " + number(n <= 9 ? n : 0, 2) +
                      number(n > 9 ? n * 10 : 0, 3));
    for (int i = 0; i < count; ++i) {
      // The nominal numbers are 100, 110 up to 400, the ones the names above were made for.
      const long long cb = pick(1, 9), nl = pick(10, 40) * 10;
      const bool in = pick(0, 1);
      // Two independent draws, with no exchange rate between them, so each commodity has to
      // balance by itself. Their largest values fill the 10 and 9 characters of their fields.
      const long long fx = pick(0, 999999999), gbp = pick(0, 99999999);
      std::snprintf(date, sizeof date, "%04lld%02lld%02lld", pick(1990, 2030), pick(1, 12), pick(1, 28));
      records.push_back("C" + number(i % 100000, 5) + number(cb, 2) + date + number(pick(1, 12), 2) +
                        details[i % 4] + cents_text(in ? fx : 0, 10) + cents_text(in ? gbp : 0, 9) +
                        cents_text(in ? 0 : fx, 10) + cents_text(in ? 0 : gbp, 9) + number(nl, 3) +
                        number(pick(-1, 12), 2));
      const long long sf = in ? fx : -fx, sg = in ? gbp : -gbp;
      sums[account("CashBook:", 2, cb) + " FX"] += sf;
      sums[account("CashBook:", 2, cb) + " GBP"] += sg;
      sums[account("Nominal:", 3, nl) + " FX"] -= sf;
      sums[account("Nominal:", 3, nl) + " GBP"] -= sg;
    }
    write_table(dir / "FCB3.DBF", kFcb3, names);
    write_table(dir / "FCB2.DBF", kFcb2, records);
  }
  return sums;
}

// Runs the program with standard output to `out`; its time in seconds, or
// a negative value when it could not run or failed.
double timed_run(const std::vector<std::string>& argv, const fs::path& out) {
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Truncated at each run, so the journal left after three runs is the last one alone.
    const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) _exit(127);
    dup2(fd, STDOUT_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Searches PATH, which finds plain "ledger"; it returns only on failure.
    execvp(args[0], args.data());
    // _exit leaves the stdio buffers copied from the parent unflushed; 127 reaches the parent as a
    // failed run.
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  const double s = std::chrono::duration<double>(Clock::now() - t0).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// ledger's flat balances of the journal as hundredths; false when ledger
// could not run.
bool ledger_sums(const fs::path& journal, const fs::path& out, Sums& sums) {
  // Without --no-total the rule above the total would be read as a line of one field and rejected
  // below.
  if (timed_run({"ledger", "-f", journal.string(), "bal", "--flat", "--no-total"}, out) < 0)
    return false;
  std::ifstream in(out);
  std::vector<std::pair<std::string, long long>> pending;
  for (std::string line; std::getline(in, line);) {
    char amount[64] = {}, commodity[16] = {}, name[64] = {};
    // An account with several commodities takes a line for each, and only the last carries the
    // name. Amounts wait in `pending` until that line comes.
    const int got = std::sscanf(line.c_str(), " %63s %15s %63s", amount, commodity, name);
    if (got < 2) return false;
    const std::string a = amount;
    const std::size_t point = a.find('.');
    if (point == std::string::npos) return false;
    // Relies on exactly two decimals.
    long long v = std::atoll(a.substr(0, point).c_str()) * 100;
    const long long frac = std::atoll(a.substr(point + 1).c_str());
    // The sign comes from the text, since "-0" converts to plain 0: "-0.05" gives 0 - 5 = -5, and
    // "-12.05" gives -1200 - 5 = -1205.
    v += a[0] == '-' ? -frac : frac;
    pending.emplace_back(commodity, v);
    if (got == 3) {
      for (const auto& [c, value] : pending) sums[std::string(name) + " " + c] = value;
      pending.clear();
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  if (count <= 0) return 1;
  // mkdtemp writes the final name into this array, so it cannot be a string literal.
  char tmpl[] = "/tmp/export-bench-XXXXXX";
  if (mkdtemp(tmpl) == nullptr) return 1;
  const fs::path dir = tmpl;
  int status = 0;
  for (const std::string program : {"invledger", "fxcashbook"}) {
    Sums want = make_books(program, dir, count);
    // ledger's bal leaves out accounts at zero, so they must go from `want` too or the maps would
    // differ.
    for (auto it = want.begin(); it != want.end();) it = it->second == 0 ? want.erase(it) : ++it;
    const fs::path journal = dir / (program + ".journal");
    double best = -1;
    for (int i = 0; i < 3; ++i) {
      const double s = timed_run({DBKTOOL_PATH, "export", program, dir.string()}, journal);
      if (s < 0) {
        // One failed run discards the times of the earlier ones.
        best = -1;
        break;
      }
      if (best < 0 || s < best) best = s;
    }
    if (best < 0) {
      std::printf("%s: dbktool export failed\n", program.c_str());
      status = 1;
      continue;
    }
    std::printf("%s: export of %d transactions: %.3f s (%.0f a second), %.1f MB of journal "
                "(target: under 1 s)%s\n",
                program.c_str(), count, best, count / best,
                static_cast<double>(fs::file_size(journal)) / 1e6, best < 1.0 ? "" : "  MISSED");
    if (best >= 1.0) status = 1;
    Sums got;
    if (!ledger_sums(journal, dir / "bal.txt", got)) {
      std::printf("%s: ledger could not be run (Debian package ledger): balances not compared\n",
                  program.c_str());
      continue;
    }
    // Map equality also catches an account that is missing or extra, not just a different amount.
    const bool agree = got == want;
    std::printf("%s: ledger bal: %zu balances, %s the sums of the tables\n", program.c_str(),
                got.size(), agree ? "equal to" : "DIFFERENT FROM");
    if (!agree) status = 1;
  }
  fs::remove_all(dir);
  return status;
}
