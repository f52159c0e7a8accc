// The ledger's ten reports on large books: 100,000 transactions over 99
// cashbooks, 99 nominal accounts and 99 stocks, with their names, every
// report printed to the printer file. For each report it prints the time,
// the records and index blocks read and the bytes printed, and the ratio of
// the time to that of `ledger bal` (the Debian package `ledger`) over the
// same transactions written as a journal. The reports run in a child
// process whose peak memory is printed against the limit of 32 MB.
//
// Usage: bench_ledger_reports [transactions]   (default 100000)
// Exit status 1 when a report could not run, took longer than `ledger bal`
// or the memory limit was passed.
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
#include "dbkit/table/date.h"
#include "dbkit/table/index/index.h"
#include "invledger/books/ledger_books.h"
#include "invledger/reports/ledger_account_bodies.h"
#include "invledger/reports/ledger_report_frame.h"
#include "invledger/reports/stock_reports.h"
#include "tests/support/dbf_bytes.h"

namespace {

using reportbench::Clock;
using reportbench::fmt;
using reportbench::kMemoryLimitKb;
using reportbench::peak_kb;
using reportbench::seconds_since;

struct Txn {
  char ref[7];
  int cashbook, stockno, nl_no, bank_rec;
  char date[9];
  char details[16];
  long stockin, stockout;
  long received_pence, paid_pence;
};

const char* const kWords[] = {"Dividend", "Interest", "Purchase", "Sale", "Transfer",
                              "Charges", "Rent", "Refund", "Deposit", "Withdrawal"};

std::vector<Txn> make_transactions(int n) {
  std::vector<Txn> txns(static_cast<std::size_t>(n));
  reportbench::Lcg g{0x2545F4914F6CDD1DULL};
  double first_day = 0;
  c4date_to_day_number("20200101", &first_day);
  for (int i = 0; i < n; ++i) {
    Txn& t = txns[static_cast<std::size_t>(i)];
    std::snprintf(t.ref, sizeof t.ref, "R%05u", g.below(100000));
    t.cashbook = 1 + static_cast<int>(g.below(99));
    t.nl_no = 1 + static_cast<int>(g.below(99));
    t.stockno = g.below(3) == 0 ? 1 + static_cast<int>(g.below(99)) : 0;
    t.bank_rec = g.below(4) == 0 ? 0 : 1;
    c3dt_dbf(t.date, first_day + g.below(1800));
    t.date[8] = '\0';
    std::snprintf(t.details, sizeof t.details, "%s %u", kWords[g.below(10)], g.below(1000));
    const long amount = 1 + static_cast<long>(g.below(2000000));  // pence, below 20,000.00
    t.stockin = t.stockout = 0;
    t.received_pence = t.paid_pence = 0;
    if (g.below(2) == 0) {
      t.received_pence = amount;
      if (t.stockno > 0) t.stockout = 1 + g.below(500);
    } else {
      t.paid_pence = amount;
      if (t.stockno > 0) t.stockin = 1 + g.below(500);
    }
  }
  return txns;
}

// Every table file of the books carries the same last-update date.
void write_table(const char* name, const std::vector<dbfbytes::Field>& fields,
                 const std::vector<std::string>& records) {
  reportbench::write_table(name, fields, records, 124, 12, 24);
}

void write_books(const std::vector<Txn>& txns) {
  write_table("INVEST1.DBF",
              {{"OPTION", 'N', 1}, {"YOURN", 'C', 15}, {"FROM_NO", 'N', 2}, {"TO_NO", 'N', 2},
               {"PAGE", 'N', 2}, {"PAUSE", 'N', 1}, {"REPTYPE", 'N', 1}},
              {fmt("%1d%-15s%2d%2d%2d%1d%1d", 1, "Benchmark", 1, 99, 54, 0, 1)});
  std::vector<std::string> rows;
  rows.reserve(txns.size());
  for (const Txn& t : txns)
    rows.push_back(fmt("%-6s%2d%2d%-8s%-15s%6ld%8.2f%6ld%8.2f%2d%2d", t.ref, t.cashbook,
                       t.stockno, t.date, t.details, t.stockout, t.received_pence / 100.0,
                       t.stockin, t.paid_pence / 100.0, t.nl_no, t.bank_rec));
  write_table("INVEST2.DBF",
              {{"REF", 'C', 6}, {"CASHBOOK", 'N', 2}, {"STOCKNO", 'N', 2}, {"DATE", 'D', 8},
               {"DETAILS", 'C', 15}, {"STOCKOUT", 'N', 6}, {"RECEIVED", 'N', 8, 2},
               {"STOCKIN", 'N', 6}, {"PAID", 'N', 8, 2}, {"NL_NO", 'N', 2}, {"BANK_REC", 'N', 2}},
              rows);
  rows.clear();
  for (int i = 1; i <= 99; ++i) rows.push_back(fmt("%-20s%2d%2d", fmt("Cashbook %d", i).c_str(), i, 0));
  for (int i = 1; i <= 99; ++i) rows.push_back(fmt("%-20s%2d%2d", fmt("Nominal %d", i).c_str(), 0, i));
  write_table("INVEST3.DBF", {{"ALLNAMES", 'C', 20}, {"CASHBOOK", 'N', 2}, {"NL_NO", 'N', 2}}, rows);
  rows.clear();
  for (int i = 1; i <= 99; ++i)
    rows.push_back(fmt("%-20s%2d%9.4f%9.4f", fmt("Stock %d plc", i).c_str(), i, 1 + i * 0.25,
                       1.5 + i * 0.3));
  write_table("INVEST4.DBF",
              {{"STNAME", 'C', 20}, {"STOCKNO", 'N', 2}, {"PRICEA", 'N', 9, 4}, {"PRICEB", 'N', 9, 4}},
              rows);
}

// The same transactions as a journal: the cashbook against the nominal
// account, and the units against the stock account for investments.
void write_journal(const std::vector<Txn>& txns, const char* path) {
  std::FILE* f = std::fopen(path, "w");
  if (!f) std::exit(1);
  for (const Txn& t : txns) {
    const long pence = t.received_pence - t.paid_pence;
    const std::string money = fmt("%ld.%02ld GBP", labs(pence) / 100, labs(pence) % 100);
    std::fprintf(f, "%.4s/%.2s/%.2s (%s) %s\n", t.date, t.date + 4, t.date + 6, t.ref, t.details);
    std::fprintf(f, "    Assets:Cashbook %02d    %s%s\n", t.cashbook, pence < 0 ? "-" : "",
                 money.c_str());
    std::fprintf(f, "    Nominal:Account %02d    %s%s\n", t.nl_no, pence < 0 ? "" : "-",
                 money.c_str());
    if (t.stockno > 0) {
      const long units = t.stockin - t.stockout;
      std::fprintf(f, "    Stock:S%02d    %ld \"S%02d\"\n", t.stockno, units, t.stockno);
      std::fprintf(f, "    Stock:Units    %ld \"S%02d\"\n", -units, t.stockno);
    }
    std::fputc('\n', f);
  }
  std::fclose(f);
}

struct Report {
  const char* name;
  LedgerReportBody body;
  LedgerWindow window;
};
const Report kReports[] = {
    {"Outstanding Cheques & Receipts", ledger_outstanding_body, kLedgerCashbookWindow},
    {"Cashbook Analysis", ledger_cashbook_analysis_body, kLedgerCashbookWindow},
    {"Cashbook Balances", ledger_cashbook_balances_body, kLedgerBalancesWindow},
    {"Nominal  Ledger Analysis", ledger_nominal_analysis_body, kLedgerNominalAnalysisWindow},
    {"Nominal  Ledger Summary", ledger_nominal_summary_body, kLedgerNominalSummaryWindow},
    {"Transactions by Reference", ledger_reference_body, kLedgerListingWindow},
    {"Names", ledger_names_body, kLedgerListingWindow},
    {"Investment Names", ledger_investment_names_body, kLedgerListingWindow},
    {"Investment Stock Analysis", ledger_stock_analysis_body, {1, 0, 23, 120}},
    {"Investment Stock Summary", ledger_stock_summary_body, {1, 0, 23, 120}},
};

// The child's part: every report to the printer file, one line of figures
// each. Returns the exit status (1 when a report failed to open).
int run_reports(double ledger_seconds) {
  dbkit::platform::BatchPlatform batch;
  dbkit::platform::set_platform(&batch);
  d4start();
  LedgerBooks books;
  ledger_open_books(books);

  std::printf("%-31s %9s %9s %9s %11s %8s %8s\n", "report", "seconds", "records", "blocks",
              "bytes", "/ledger", "peak MB");
  int status = 0;
  int slower = 0;
  for (const Report& r : kReports) {
    const long records0 = d4record_reads(), blocks0 = i4block_reads();
    const std::uintmax_t size0 = reportbench::printer_size();
    const auto t0 = Clock::now();
    LedgerReport report;
    if (ledger_report_open(report, r.window, ledger_read_settings(books)) < 0) {
      std::printf("%-31s could not be opened\n", r.name);
      status = 1;
      continue;
    }
    r.body(books, report);
    ledger_report_close(report);
    const double s = seconds_since(t0);
    const auto bytes = std::filesystem::file_size("PRINTER.PRN") - size0;
    std::printf("%-31s %9.3f %9ld %9ld %11ju", r.name, s, d4record_reads() - records0,
                i4block_reads() - blocks0, static_cast<std::uintmax_t>(bytes));
    if (ledger_seconds > 0)
      std::printf(" %8.2f", s / ledger_seconds);
    else
      std::printf(" %8s", "-");
    std::printf(" %8.1f", peak_kb() / 1024.0);
    if (ledger_seconds > 0 && s > ledger_seconds) {
      std::printf("  SLOWER THAN ledger");
      ++slower;
    }
    std::printf("\n");
  }
  if (ledger_seconds > 0)
    std::printf("\nreports slower than ledger bal: %d of %zu\n", slower, std::size(kReports));
  if (slower > 0) status = 1;
  d4close_every();
  const long peak = peak_kb();
  std::printf("reports' peak memory: %.1f MB (limit %.0f MB)%s\n", peak / 1024.0,
              kMemoryLimitKb / 1024.0, peak <= kMemoryLimitKb ? "" : "  OVER THE LIMIT");
  std::fflush(stdout);
  return peak <= kMemoryLimitKb ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The reports run in a fresh image of this program ("--reports" and the
  // seconds ledger took), so that its peak memory is theirs alone.
  if (argc == 3 && std::strcmp(argv[1], "--reports") == 0)
    return run_reports(std::atof(argv[2]));
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const reportbench::BenchFolder folder("ledger-reports-bench");
  if (!folder.made()) return 1;

  dbkit::platform::BatchPlatform batch;
  dbkit::platform::set_platform(&batch);
  d4start();
  auto t0 = Clock::now();
  const std::vector<Txn> txns = make_transactions(n);
  write_books(txns);
  std::printf("books: %d transactions, 99 cashbooks, 99 nominal accounts, 99 stocks, written in %.3f s\n",
              n, seconds_since(t0));
  t0 = Clock::now();
  if (!reportbench::make_indexes({{"INVEST1", "INV1", "OPTION"}, {"INVEST2", "INV2", "REF"},
                                  {"INVEST2", "INV3", "CASHBOOK"}, {"INVEST2", "INV4", "NL_NO"},
                                  {"INVEST2", "INV5", "STOCKNO"}, {"INVEST3", "INV6", "CASHBOOK"},
                                  {"INVEST3", "INV7", "NL_NO"}, {"INVEST4", "INV8", "STOCKNO"}}))
    return 1;
  std::printf("indexes: INV1 to INV8 made in %.3f s\n", seconds_since(t0));

  write_journal(txns, "ledger.journal");
  const reportbench::Timed ledger = reportbench::run_ledger("ledger.journal");
  const bool ok = reportbench::run_reports_image(argv[0], ledger);

  return ok ? 0 : 1;
}
