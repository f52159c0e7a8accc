// The cashbook's export against the program's own figures: on the demo
// books, `ledger bal` of `dbktool export fxcashbook` gives each cash book
// the balance the Cash Book Summary prints for it and each nominal account
// the one the Nominal Ledger Summary prints, in the currency and in
// sterling.
#include <set>

#include "fx_report_fixture.h"
#include "tests/support/books_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/journal_tools.h"

namespace fxtest {
namespace {

// An amount as the reports write it and ledger reads it: trimmed, and a
// zero that a sum of reals made negative taken as zero.
std::string figure(const std::string& text) {
  std::string s = text;
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s == "-0.00" ? "0.00" : s;
}

bool is_amount(const std::string& s) {
  const std::string f = figure(s);
  return f.size() >= 4 && f[f.size() - 3] == '.' &&
         f.find_first_not_of("-0123456789.") == std::string::npos;
}

class ExportReportsTest : public FxReportTest {
 protected:
  // The two balances of each account line of a summary, in the order of
  // the account numbers: the third and the sixth of the six amounts that
  // end the line (received or paid, paid or received, and the balance, in
  // the currency and then in sterling). An account's line starts with its
  // name; the grand totals have none, or the label "Totals".
  std::vector<std::pair<std::string, std::string>> summary_balances(FxReportBody body) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string bytes = run_body(body, settings(1, 999, 99, 0, kFxPrinter));
    for (const std::string& line : devicelines::lines_of(bytes)) {
      if (line.find_first_not_of(' ') >= 18 || line.rfind(" Totals", 0) == 0) continue;
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string word; words >> word;) w.push_back(word);
      if (w.size() < 7) continue;
      bool amounts = true;
      for (std::size_t i = w.size() - 6; i < w.size(); ++i) amounts = amounts && is_amount(w[i]);
      if (amounts) out.emplace_back(figure(w[w.size() - 4]), figure(w.back()));
    }
    return out;
  }
};

TEST_F(ExportReportsTest, LedgerBalancesAreTheSummariesFigures) {
  if (std::string why = journaltools::ledger_missing(); !why.empty()) GTEST_SKIP() << why;
  make_demo_books();
  const auto cash = summary_balances(fx_cashbook_summary_body());
  const auto nominal = summary_balances(fx_nominal_summary_body());

  // The export last: it opens (and closes) the tables the reports read.
  d4close_every();
  testbooks::InitResult r = testbooks::dbktool({"export", "fxcashbook", "--currency", "EUR"});
  ASSERT_EQ(r.status, 0);
  testfiles::write_file("books.journal", r.out);
  journaltools::Balances ledger;
  std::string problem;
  ASSERT_TRUE(journaltools::ledger_balances("books.journal", ledger, problem)) << problem;

  // The accounts that have postings, in number order as the reports walk.
  std::set<std::string> books, others;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("    CashBook:", 0) == 0) books.insert(line.substr(4, 11));
    if (line.rfind("    Nominal:", 0) == 0) others.insert(line.substr(4, 11));
  }
  auto balance = [&](const std::string& account, const char* commodity) {
    auto it = ledger.find(account + " " + commodity);
    return it == ledger.end() ? std::string("0.00") : it->second;
  };
  auto compare = [&](const std::set<std::string>& accounts,
                     const std::vector<std::pair<std::string, std::string>>& printed) {
    ASSERT_EQ(printed.size(), accounts.size());
    std::size_t i = 0;
    for (const std::string& account : accounts) {
      EXPECT_EQ(printed[i].first, balance(account, "EUR")) << account;
      EXPECT_EQ(printed[i].second, balance(account, "GBP")) << account;
      ++i;
    }
  };
  ASSERT_GE(books.size(), 4u);
  ASSERT_GE(others.size(), 10u);
  compare(books, cash);
  compare(others, nominal);
}

}  // namespace
}  // namespace fxtest
