// The currency cashbook's eight reports on large books: 100,000
// transactions over 99 cash books, 999 nominal accounts and 12 periods, with
// the names of every cash book and nominal account, each report printed to
// the printer file. For each report it prints the time, the records and
// index blocks read, the bytes printed and the ratio of the time to that of
// `ledger bal` (the Debian package `ledger`) over the same transactions
// written as a journal, which it runs in the same run. The targets: the
// trial balance in at most half of ledger's time, every other report in at
// most ledger's time, and the reports (run in a child process of their own)
// under 32 MB of peak memory.
//
// Usage: bench_fxcashbook_reports [transactions]   (default 100000)
// Exit status 1 when a report could not run or a target was missed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/report_bench.h"
#include "dbkit/platform/batch.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_measure.h"
#include "dbkit/table/index/index.h"
#include "fxcashbook/books/fx_books.h"
#include "fxcashbook/reports/fx_report_bodies.h"
#include "fxcashbook/reports/fx_report_frame.h"
#include "tests/support/dbf_bytes.h"

namespace {

using reportbench::Clock;
using reportbench::fmt;
using reportbench::kMemoryLimitKb;
using reportbench::peak_kb;
using reportbench::seconds_since;
constexpr int kCashBooks = 99;
constexpr int kNominals = 999;
constexpr int kPeriods = 12;

struct Txn {
  char ref[7];
  int cash_book, period, nominal, bank_rec;
  char date[9];
  char details[16];
  bool receipt;
  long currency_cents, sterling_pence;
};

const char* const kWords[] = {"Invoice", "Fee", "Rent", "Travel", "Hotel",
                              "Charges", "Refund", "Deposit", "Transfer", "Supplies"};

std::vector<Txn> make_transactions(int n) {
  std::vector<Txn> txns(static_cast<std::size_t>(n));
  reportbench::Lcg g{0x9E3779B97F4A7C15ULL};
  for (int i = 0; i < n; ++i) {
    Txn& t = txns[static_cast<std::size_t>(i)];
    std::snprintf(t.ref, sizeof t.ref, "%c%05u", g.below(2) ? 'R' : 'C', g.below(100000));
    t.cash_book = 1 + static_cast<int>(g.below(kCashBooks));
    t.nominal = 1 + static_cast<int>(g.below(kNominals));
    t.period = 1 + static_cast<int>(g.below(kPeriods));
    // Period 1 is April 2024, period 12 March 2025.
    const int month = (t.period + 2) % 12 + 1;
    const int year = t.period <= 9 ? 2024 : 2025;
    const std::string date = fmt("%04d%02d%02d", year, month, 1 + static_cast<int>(g.below(28)));
    std::memcpy(t.date, date.c_str(), sizeof t.date);
    // Cleared in a later period, or (one in four) outstanding.
    t.bank_rec = g.below(4) == 0 ? 0 : std::min(kPeriods, t.period + 1);
    std::snprintf(t.details, sizeof t.details, "%s %u", kWords[g.below(10)], g.below(1000));
    t.receipt = g.below(2) == 0;
    t.currency_cents = 1 + static_cast<long>(g.below(2000000));  // below 20,000.00
    // A rate between 1.10 and 1.30 currency units to the pound.
    const double rate = 1.10 + g.below(2001) / 10000.0;
    t.sterling_pence = static_cast<long>(t.currency_cents / rate + 0.5);
  }
  return txns;
}

// Every table file of the books carries the same last-update date.
void write_table(const char* name, const std::vector<dbfbytes::Field>& fields,
                 const std::vector<std::string>& records) {
  reportbench::write_table(name, fields, records, 126, 1, 5);
}

void write_books(const std::vector<Txn>& txns) {
  write_table("FCB1.DBF",
              {{"OPTION", 'N', 1}, {"YOURN", 'C', 15}, {"FROM_ACC", 'N', 3}, {"TO_ACC", 'N', 3},
               {"FROM_PER", 'N', 2}, {"TO_PER", 'N', 2}, {"PAGE", 'N', 2}, {"PAUSE", 'N', 1},
               {"REPTYPE", 'N', 1}},
              {fmt("%1d%-15s%3d%3d%2d%2d%2d%1d%1d", 1, "Benchmark", 1, kNominals, 1, kPeriods, 54,
                   0, 1)});
  std::vector<std::string> rows;
  rows.reserve(txns.size());
  for (const Txn& t : txns) {
    const double c = t.currency_cents / 100.0, s = t.sterling_pence / 100.0;
    rows.push_back(fmt("%-6s%2d%-8s%2d%-15s%10.2f%9.2f%10.2f%9.2f%3d%2d", t.ref, t.cash_book,
                       t.date, t.period, t.details, t.receipt ? c : 0.0, t.receipt ? s : 0.0,
                       t.receipt ? 0.0 : c, t.receipt ? 0.0 : s, t.nominal, t.bank_rec));
  }
  write_table("FCB2.DBF",
              {{"REFERENCE", 'C', 6}, {"CB_NO", 'N', 2}, {"DATE", 'D', 8}, {"PERIOD", 'N', 2},
               {"DETAILS", 'C', 15}, {"RECDCURR", 'N', 10, 2}, {"RECD", 'N', 9, 2},
               {"PAIDCURR", 'N', 10, 2}, {"PAID", 'N', 9, 2}, {"NL_NO", 'N', 3},
               {"BANK_REC", 'N', 2}},
              rows);
  rows.clear();
  for (int i = 1; i <= kCashBooks; ++i)
    rows.push_back(fmt("%-15s%2d%3d", fmt("Cash book %d", i).c_str(), i, 0));
  for (int i = 1; i <= kNominals; ++i)
    rows.push_back(fmt("%-15s%2d%3d", fmt("Nominal %d", i).c_str(), 0, i));
  write_table("FCB3.DBF", {{"ALLNAMES", 'C', 15}, {"CASHB_NO", 'N', 2}, {"NOMINAL_NO", 'N', 3}}, rows);
}

// The same transactions as a journal: each one moves its currency amount
// between its cash book and its nominal account, two postings, so that `bal`
// gives every account's currency balance. The sterling amounts are left out:
// they would only give ledger more to do, and the comparison is meant to be
// the harder one for the cashbook.
void write_journal(const std::vector<Txn>& txns, const char* path) {
  std::FILE* f = std::fopen(path, "w");
  if (!f) std::exit(1);
  for (const Txn& t : txns) {
    const char* into = t.receipt ? "" : "-";
    const char* out = t.receipt ? "-" : "";
    const std::string c = fmt("%ld.%02ld", t.currency_cents / 100, t.currency_cents % 100);
    std::fprintf(f, "%.4s/%.2s/%.2s (%s) %s\n", t.date, t.date + 4, t.date + 6, t.ref, t.details);
    std::fprintf(f, "    Bank:Cash book %02d    %s%s CUR\n", t.cash_book, into, c.c_str());
    std::fprintf(f, "    Nominal:Account %03d    %s%s CUR\n\n", t.nominal, out, c.c_str());
  }
  std::fclose(f);
}

struct Report {
  const char* name;
  FxReportBody (*body)();
  FxWindow window;
  double target;  // the most time allowed, as a share of ledger's
};
const Report kReports[] = {
    {"1 Cash Book Analysed by Cash Book", fx_cashbook_analysis_body, {1, 0, 23, 120}, 1.0},
    {"2 Cash Book Summary", fx_cashbook_summary_body, {1, 0, 24, 120}, 1.0},
    {"3 Nominal Ledger Analysis", fx_nominal_analysis_body, {1, 0, 24, 120}, 1.0},
    {"4 Nominal Ledger Summary", fx_nominal_summary_body, {1, 0, 24, 120}, 1.0},
    {"5 Outstanding Cheques & Receipts", fx_outstanding_body, {1, 0, 23, 120}, 1.0},
    {"6 Transactions by Reference", fx_reference_body, {0, 0, 23, 120}, 1.0},
    {"7 Names", fx_names_body, {0, 0, 23, 120}, 1.0},
    {"8 Trial Balance", fx_trial_balance_body, {1, 0, 24, 120}, 0.5},
};

// The child's part: every report to the printer file, one line of figures
// each. Returns the exit status.
int run_reports(double ledger_seconds) {
  dbkit::platform::BatchPlatform batch;
  dbkit::platform::set_platform(&batch);
  d4start();
  FxBooks books;
  fx_open_books(books);

  std::printf("%-34s %8s %9s %8s %10s %8s %7s %8s\n", "report", "seconds", "records", "blocks",
              "bytes", "/ledger", "target", "peak MB");
  int status = 0;
  for (const Report& r : kReports) {
    const long records0 = d4record_reads(), blocks0 = i4block_reads();
    const std::uintmax_t size0 = reportbench::printer_size();
    const auto t0 = Clock::now();
    FxReport report;
    if (fx_report_open(report, r.window, fx_read_settings(books)) < 0) {
      std::printf("%-34s could not be opened\n", r.name);
      status = 1;
      continue;
    }
    r.body()(books, report);
    fx_report_end(report);
    const double s = seconds_since(t0);
    std::printf("%-34s %8.3f %9ld %8ld %10ju", r.name, s, d4record_reads() - records0,
                i4block_reads() - blocks0, static_cast<std::uintmax_t>(reportbench::printer_size() - size0));
    if (ledger_seconds > 0) {
      const double ratio = s / ledger_seconds;
      const bool met = ratio <= r.target;
      std::printf(" %8.2f %7.2f", ratio, r.target);
      if (!met) status = 1;
      std::printf(" %8.1f%s\n", peak_kb() / 1024.0, met ? "" : "  MISSED");
    } else {
      std::printf(" %8s %7.2f %8.1f\n", "-", r.target, peak_kb() / 1024.0);
    }
  }
  d4close_every();
  const long peak = peak_kb();
  std::printf("\nreports' peak memory: %.1f MB (limit %.0f MB)%s\n", peak / 1024.0,
              kMemoryLimitKb / 1024.0, peak <= kMemoryLimitKb ? "" : "  OVER THE LIMIT");
  if (ledger_seconds <= 0) std::printf("no ledger time: the time targets were not checked\n");
  std::fflush(stdout);
  return peak <= kMemoryLimitKb ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The reports run in a fresh image of this program ("--reports" and the
  // seconds ledger took), so that its peak memory is theirs alone.
  if (argc == 3 && std::strcmp(argv[1], "--reports") == 0) return run_reports(std::atof(argv[2]));
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const reportbench::BenchFolder folder("fxcashbook-reports-bench");
  if (!folder.made()) return 1;

  dbkit::platform::BatchPlatform batch;
  dbkit::platform::set_platform(&batch);
  d4start();
  auto t0 = Clock::now();
  const std::vector<Txn> txns = make_transactions(n);
  write_books(txns);
  std::printf("books: %d transactions, %d cash books, %d nominal accounts, %d periods, written in %.3f s\n",
              n, kCashBooks, kNominals, kPeriods, seconds_since(t0));
  t0 = Clock::now();
  if (!reportbench::make_indexes({{"FCB1", "FCBIND1", "OPTION"}, {"FCB2", "FCBIND2", "REFERENCE"},
                                  {"FCB2", "FCBIND3", "CB_NO"}, {"FCB2", "FCBIND4", "NL_NO"},
                                  {"FCB3", "FCBIND5", "ALLNAMES"}, {"FCB3", "FCBIND6", "CASHB_NO"},
                                  {"FCB3", "FCBIND7", "NOMINAL_NO"}}))
    return 1;
  std::printf("indexes: FCBIND1 to FCBIND7 made in %.3f s\n", seconds_since(t0));

  write_journal(txns, "ledger.journal");
  const reportbench::Timed ledger = reportbench::run_ledger("ledger.journal");
  const bool ok = reportbench::run_reports_image(argv[0], ledger);

  return ok && ledger.status == 0 ? 0 : 1;
}
