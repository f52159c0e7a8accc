// The eight reports on the demo books dbktool init --demo makes, each
// showing its cases there: unnamed cash books and nominal accounts, cleared,
// outstanding and reversed items, a cash book with a credit balance, a
// nominal account whose currency amounts cancel out and one with a currency
// debit and a sterling credit, a period range, and the three name lists.
#include <algorithm>

#include "fx_report_fixture.h"

namespace fxtest {
namespace {

using devicelines::amount;
using devicelines::at;

class DemoReportsTest : public FxReportTest {
 protected:
  void SetUp() override {
    FxReportTest::SetUp();
    make_demo_books();
  }
  // The printed lines of a report, its final form feed taken off.
  std::vector<std::string> printed(FxReportBody body, FxWindow window, int from = 1, int to = 999,
                                   int from_per = 1, int to_per = 12) {
    std::string bytes = run_body(body, settings(from, to, 99, 0, kFxPrinter, from_per, to_per), window);
    EXPECT_FALSE(bytes.empty());
    if (bytes.empty()) return {};
    EXPECT_EQ(bytes.back(), '\f');
    bytes.pop_back();
    return devicelines::lines_of(bytes);
  }
};

// The lines that start with `prefix`.
std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

std::size_t index_of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

TEST_F(DemoReportsTest, TrialBalanceShowsEachSideAndBalances) {
  auto lines = printed(fx_trial_balance_body(), {1, 0, 24, 120});
  const auto has = [&](const std::string& l) { return index_of(lines, l) < lines.size(); };
  // Currency amounts that cancel out: the name alone.
  EXPECT_TRUE(has(at({{1, "800"}, {5, "Suspense     "}})));
  // A currency debit with a sterling credit: sterling negative on the debit side.
  EXPECT_TRUE(has(at({{1, "900"}, {5, "Exchange Diff"}, {22, amount(5, 10)}, {43, amount(-3, 10)}})));
  // An unnamed nominal account and an unnamed cash book.
  EXPECT_TRUE(has(at({{1, " Not found ?? ???"}, {33, amount(120, 10)}, {53, amount(93.5, 10)}})));
  EXPECT_TRUE(has(at({{1, " Not found ????     "}, {22, amount(457.4, 10)}, {43, amount(396.18, 10)}})));
  // The card account paid out 420.00 (357.00) and took in 100.00 (85.00): a credit.
  EXPECT_TRUE(has(at({{1, " 4"}, {4, "Card Account   "}, {33, amount(320, 10)}, {53, amount(272, 10)}})));
  // Every amount sits on both sides once (a receipt is a cash book's debit
  // and a nominal account's credit): the totals agree.
  auto totals = starting(lines, " Totals");
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(totals[0].substr(22, 10), totals[0].substr(33, 10));
  EXPECT_EQ(totals[0].substr(43, 10), totals[0].substr(53, 10));
}

TEST_F(DemoReportsTest, CashBookReportsShowUnnamedOutstandingAndCreditBooks) {
  // The analysis on the screen: currency only, the card account's balance
  // below zero.
  vp.push_key('\r');
  auto screen = run_lines(fx_cashbook_analysis_body(), settings(4, 4, 99, 0, kFxScreen), {1, 0, 23, 120});
  auto card = starting(screen, " CARD0");
  ASSERT_EQ(card.size(), 3u);
  for (auto [i, balance] : {std::pair{0, -300.0}, {1, -420.0}, {2, -320.0}})
    EXPECT_EQ(card[static_cast<std::size_t>(i)].substr(67), amount(balance, 11));
  EXPECT_EQ(screen[screen.size() - 2], " Print report for full analysis(STERLING)");

  // Outstanding items: the reversed mark counts; the unnamed cash book whose
  // items have all cleared keeps its headings with nothing under them.
  auto out = printed(fx_outstanding_body(), {1, 0, 23, 120});
  EXPECT_EQ(starting(out, " C10X").size(), 1u);
  EXPECT_EQ(starting(out, " PC01").size(), 0u);
  EXPECT_EQ(starting(out, " CARD0").size(), 1u);
  const std::size_t unnamed = index_of(out, " Cashbook No  Not found ????     ");
  ASSERT_LT(unnamed + 4, out.size());
  EXPECT_EQ(out[unnamed + 3].substr(0, 5), " ----");
  EXPECT_EQ(out[unnamed + 4], " ===================================");

  // The summary: the unnamed cash book's totals follow its text.
  auto summary = printed(fx_cashbook_summary_body(), {1, 0, 24, 120});
  EXPECT_EQ(starting(summary, " Not found ????     ")[0],
            at({{0, " Not found ????     "}, {20, amount(500, 10)}, {30, amount(42.6, 10)},
                {40, amount(457.4, 10)}, {50, amount(432.9, 9)}, {60, amount(36.72, 9)},
                {70, amount(396.18, 10)}}));
  EXPECT_EQ(starting(summary, " 4 Card Account")[0],
            at({{0, " 4 Card Account   "}, {19, amount(100, 10)}, {29, amount(420, 10)},
                {39, amount(-320, 10)}, {49, amount(85, 9)}, {59, amount(357, 9)},
                {69, amount(-272, 10)}}));
}

TEST_F(DemoReportsTest, NominalReportsShowCancellingAndMixedAccounts) {
  auto analysis = printed(fx_nominal_analysis_body(), {1, 0, 24, 120}, 800, 900);
  EXPECT_EQ(starting(analysis, " Nominal No ").size(), 2u);
  auto suspense = starting(analysis, " SUS05");
  ASSERT_EQ(suspense.size(), 2u);
  EXPECT_EQ(suspense[0].substr(65, 10), amount(-250, 10));
  EXPECT_EQ(suspense[1].substr(65, 10), amount(0, 10));
  EXPECT_EQ(suspense[1].substr(101, 9), amount(0, 9));

  auto summary = printed(fx_nominal_summary_body(), {1, 0, 24, 120});
  EXPECT_EQ(starting(summary, " 900")[0],
            at({{1, "900"}, {5, "Exchange Diff"}, {19, amount(5, 10)}, {29, amount(0, 10)},
                {39, amount(5, 10)}, {49, amount(1, 10)}, {59, amount(4, 10)}, {69, amount(-3, 10)}}));
  EXPECT_EQ(starting(summary, "  Not found ?? ???").size(), 1u);
}

TEST_F(DemoReportsTest, ReferenceAndNamesReports) {
  auto reference = printed(fx_reference_body(), {0, 0, 23, 120}, 1, 999, 3, 3);
  // Period 3 alone, in reference order.
  std::vector<std::string> refs;
  for (std::size_t i = index_of(reference, "------ -- -------- --  --recd---- --paid---- -------- -------- --- --  -------") + 1;
       i < reference.size(); ++i)
    refs.push_back(reference[i].substr(0, 6));
  EXPECT_EQ(refs, (std::vector<std::string>{"B103  ", "C103  ", "C203  ", "R103  "}));
  EXPECT_EQ(reference.back().substr(71), "Sales invoice  ");

  // Twelve names, each in all three lists.
  auto names = printed(fx_names_body(), {0, 0, 23, 120});
  EXPECT_EQ(starting(names, " Card Account      4   0").size(), 3u);
  EXPECT_EQ(starting(names, " Suspense          0 800").size(), 3u);
  EXPECT_EQ(names.size(), 3u + 4u + 12u + 4u + 12u + 12u);
}

}  // namespace
}  // namespace fxtest
