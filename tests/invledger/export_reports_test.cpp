// The ledger's export against the program's own figures: on the demo books,
// `ledger bal` of `dbktool export invledger` gives each cashbook the
// balance the Cashbook Balances report prints for it and each nominal
// account the one the Nominal Ledger Summary prints, and the uncleared
// transactions of the cashbooks add up to the outstanding report's total.
#include <cmath>
#include <set>
#include <sstream>

#include "invledger/reports/ledger_account_bodies.h"
#include "report_books_fixture.h"
#include "tests/support/books_files.h"
#include "tests/support/journal_tools.h"

namespace ledgertest {
namespace {

std::string figure(const std::string& s) { return s == "-0.00" ? "0.00" : s; }

bool is_amount(const std::string& s) {
  return s.size() >= 4 && s[s.size() - 3] == '.' &&
         s.find_first_not_of("-0123456789.") == std::string::npos;
}

class ExportReportsTest : public LedgerBooksTest {
 protected:
  // The balance of each account line, in the order of the account numbers:
  // the last of the three amounts that end the line. An account's line
  // starts with its name; the grand totals are labelled "Totals".
  std::vector<std::string> balances(LedgerReportBody body, LedgerWindow window) {
    std::vector<std::string> out;
    for (const std::string& line : lines_of(run_body(body, settings(1, 99, 99, 0, kLedgerPrinter), window))) {
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      if (w.size() < 4 || w[0] == "Totals" || line.find_first_not_of(' ') >= 18) continue;
      if (is_amount(w[w.size() - 3]) && is_amount(w[w.size() - 2]) && is_amount(w.back()))
        out.push_back(figure(w.back()));
    }
    return out;
  }
};

TEST_F(ExportReportsTest, LedgerBalancesAreTheReportsFigures) {
  if (std::string why = journaltools::ledger_missing(); !why.empty()) GTEST_SKIP() << why;
  testbooks::make_books("invledger", true);
  open_books();
  const auto cash = balances(ledger_cashbook_balances_body, kLedgerBalancesWindow);
  const auto nominal = balances(ledger_nominal_summary_body, kLedgerNominalSummaryWindow);
  std::string outstanding;
  for (const std::string& line : lines_of(run_body(ledger_outstanding_body, settings(1, 99, 99, 0, kLedgerPrinter),
                                                   kLedgerCashbookWindow)))
    if (line.find("TOTAL Outstanding Cheques & Receipts") != std::string::npos)
      outstanding = figure(line.substr(line.find_last_of(' ') + 1, line.find('\f') - line.find_last_of(' ') - 1));

  // The export last: it opens (and closes) the tables the reports read.
  d4close_every();
  testbooks::InitResult r = testbooks::dbktool({"export", "invledger"});
  ASSERT_EQ(r.status, 0);
  testfiles::write_file("books.journal", r.out);
  journaltools::Balances ledger;
  std::string problem;
  ASSERT_TRUE(journaltools::ledger_balances("books.journal", ledger, problem)) << problem;

  std::set<std::string> books, others;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("    Cashbook:", 0) == 0) books.insert(line.substr(4, 11));
    if (line.rfind("    Nominal:", 0) == 0) others.insert(line.substr(4, 10));
  }
  auto compare = [&](const std::set<std::string>& accounts, const std::vector<std::string>& printed) {
    ASSERT_EQ(printed.size(), accounts.size());
    std::size_t i = 0;
    for (const std::string& account : accounts) {
      auto it = ledger.find(account + " GBP");
      EXPECT_EQ(printed[i++], it == ledger.end() ? "0.00" : it->second) << account;
    }
  };
  ASSERT_GE(books.size(), 5u);
  ASSERT_GE(others.size(), 13u);
  compare(books, cash);
  compare(others, nominal);

  journaltools::Balances uncleared;
  ASSERT_TRUE(journaltools::ledger_balances("books.journal", uncleared, problem, "-U Cashbook"))
      << problem;
  long long cents = 0;
  for (const auto& [account, amount] : uncleared)
    cents += std::llround(std::stod(amount) * 100);
  char total[32];
  std::snprintf(total, sizeof total, "%.2f", static_cast<double>(cents) / 100);
  EXPECT_EQ(outstanding, total);
  EXPECT_EQ(uncleared.size(), 3u);
}

}  // namespace
}  // namespace ledgertest
