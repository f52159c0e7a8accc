// A thousand runs of the ten reports, on the printer and on the screen, and
// a thousand through the whole frame with the option screen in front, leave
// the windows, data-entry fields, index block buffers and file descriptors
// where the first round left them, and PRINTER.PRN grows by exactly the
// bytes the printed runs sent.
#include <filesystem>
#include <string>
#include <vector>

#include "invledger/reports/ledger_account_bodies.h"
#include "invledger/reports/ledger_reports.h"
#include "invledger/reports/stock_reports.h"
#include "tests/invledger/report_columns.h"
#include "tests/support/resource_levels.h"

using namespace ledgertest;

namespace {

using testlevels::Level;
using testlevels::level;

struct Report {
  LedgerReportBody body;
  LedgerWindow window;
};
using WholeReport = void (*)(LedgerBooks&);
const std::vector<WholeReport> kWholeReports = {
    ledger_outstanding_report,      ledger_cashbook_analysis_report, ledger_cashbook_balances_report,
    ledger_nominal_analysis_report, ledger_nominal_summary_report,   ledger_reference_report,
    ledger_names_report,            ledger_investment_names_report,  ledger_stock_analysis_report,
    ledger_stock_summary_report};
const std::vector<Report> kReports = {
    {ledger_outstanding_body, kLedgerCashbookWindow},
    {ledger_cashbook_analysis_body, kLedgerCashbookWindow},
    {ledger_cashbook_balances_body, kLedgerBalancesWindow},
    {ledger_nominal_analysis_body, kLedgerNominalAnalysisWindow},
    {ledger_nominal_summary_body, kLedgerNominalSummaryWindow},
    {ledger_reference_body, kLedgerListingWindow},
    {ledger_names_body, kLedgerListingWindow},
    {ledger_investment_names_body, kLedgerListingWindow},
    {ledger_stock_analysis_body, {1, 0, 23, 120}},
    {ledger_stock_summary_body, {1, 0, 23, 120}},
};

class ReportRunsTest : public LedgerBooksTest {};

}  // namespace

TEST_F(ReportRunsTest, AThousandRunsLeaveResourcesLevel) {
  make_books({Option{}}, small_transactions(), small_names(), small_stocks());
  vp.printer_file(true);
  // Page length 5 breaks pages in every report; destination 2 writes to the
  // screen without stopping, so no run waits for a key.
  const LedgerSettings printer = settings(0, 99, 5, 0, kLedgerPrinter);
  const LedgerSettings screen = settings(0, 99, 5, 0, 2);

  auto round = [&](std::uintmax_t& printed) {
    for (const Report& r : kReports) {
      printed += run_body(r.body, printer, r.window).size();
      EXPECT_FALSE(run_body(r.body, screen, r.window).empty());
    }
  };
  std::uintmax_t printed = 0;
  round(printed);
  const Level after_first = level();
  ASSERT_EQ(std::filesystem::file_size("PRINTER.PRN"), printed);

  int runs = 2 * static_cast<int>(kReports.size());
  while (runs < 1000) {
    round(printed);
    runs += 2 * static_cast<int>(kReports.size());
  }
  EXPECT_EQ(level(), after_first);
  EXPECT_EQ(std::filesystem::file_size("PRINTER.PRN"), printed);
  EXPECT_TRUE(errors().empty());
}

// Each run leaves the option screen at once ('X') and prints with the
// option record's settings (printer, page length 5, no pause).
TEST_F(ReportRunsTest, AThousandWholeRunsWithTheOptionScreenLeaveResourcesLevel) {
  Option printer;
  printer.page = 5;
  printer.reptype = kLedgerPrinter;
  make_books({printer}, small_transactions(), small_names(), small_stocks());
  vp.printer_file(true);
  auto round = [&] {
    for (WholeReport report : kWholeReports) {
      vp.push_key('X');
      report(books);
    }
    vp.screens_at_keys.clear();
  };
  round();
  const Level after_first = level();
  const std::uintmax_t first_size = std::filesystem::file_size("PRINTER.PRN");
  ASSERT_EQ(first_size, vp.output(kR4Printer).size());
  ASSERT_GT(first_size, 0u);
  for (int runs = static_cast<int>(kWholeReports.size()); runs < 1000;
       runs += static_cast<int>(kWholeReports.size()))
    round();
  EXPECT_EQ(level(), after_first);
  EXPECT_EQ(vp.keys_left(), 0u);
  EXPECT_EQ(std::filesystem::file_size("PRINTER.PRN"), 100 * first_size)
      << "every round prints the same";
  EXPECT_EQ(std::filesystem::file_size("PRINTER.PRN"), vp.output(kR4Printer).size());
  EXPECT_TRUE(errors().empty());
}
