// The cashbook's report frame: the settings read from the record the seek
// of option 1 stops on, the indexes a report leaves selected, an account's
// name written again when a page break falls between it and its figures,
// and a report run from the reports menu through the option review to the
// screen, as the display shows it, back to a fresh reports menu.
#include <string>
#include <vector>

#include "fx_fixture.h"
#include "dbkit/table/index/index.h"
#include "fx_report_fixture.h"

namespace k = dbkit::keys;

namespace fxtest {
namespace {

using devicelines::amount;
using devicelines::at;

// The settings come from the record the seek of 1 stopped on, whether or
// not it is the option record; past the last record they are all zero.
TEST_F(FxReportTest, SettingsComeFromTheRecordTheSeekStopsOn) {
  struct Case {
    const char* what;
    std::vector<Record> options;
    FxSettings want;
  };
  const std::vector<Case> cases = {
      {"the option record",
       {{"1", "Jo Bloggs", "5", "20", "3", "4", "54", "1", "1"}},
       {5, 20, 3, 4, 54, 1, 1, "Jo Bloggs      "}},
      {"the next greater option number",
       {{"3", "Third", "7", "8", "9", "10", "11", "0", "2"}, {"2", "Second", "1", "2", "3", "4", "5", "1", "0"}},
       {1, 2, 3, 4, 5, 1, 0, "Second         "}},
      {"no record at or above 1", {{"0", "Zero", "1", "2", "3", "4", "5", "1", "1"}}, {0, 0, 0, 0, 0, 0, 0, std::string(15, ' ')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d4close_every();
    for (const char* f : {"FCB1.DBF", "FCB2.DBF", "FCB3.DBF", "FCBIND1.NDX", "FCBIND2.NDX", "FCBIND3.NDX",
                          "FCBIND4.NDX", "FCBIND5.NDX", "FCBIND6.NDX", "FCBIND7.NDX"})
      std::filesystem::remove(f);
    Books b;
    b.option = c.options[0];
    write_books(b);
    // FCB1 written again with all the case's records, its index made anew.
    const std::vector<dbfbytes::Field> fields = {
        {"OPTION", 'N', 1},   {"YOURN", 'C', 15}, {"FROM_ACC", 'N', 3}, {"TO_ACC", 'N', 3}, {"FROM_PER", 'N', 2},
        {"TO_PER", 'N', 2},   {"PAGE", 'N', 2},   {"PAUSE", 'N', 1},    {"REPTYPE", 'N', 1}};
    std::string bytes = dbfbytes::head(fields, static_cast<std::uint32_t>(c.options.size()), 126, 1, 5);
    for (const Record& r : c.options) {
      bytes += ' ';
      for (std::size_t f = 0; f < fields.size(); ++f) {
        std::string v = r[f];
        const std::size_t w = static_cast<std::size_t>(fields[f].width);
        bytes += fields[f].type == 'C' ? v + std::string(w - v.size(), ' ') : std::string(w - v.size(), ' ') + v;
      }
    }
    testfiles::write_file("FCB1.DBF", bytes + '\x1A');
    std::filesystem::remove("FCBIND1.NDX");
    d4open_table("FCB1");
    ASSERT_GE(i4create_file("FCBIND1", "OPTION", 0), 0);
    d4close_every();
    fx_open_books(books);
    const FxSettings s = fx_read_settings(books);
    EXPECT_EQ(std::vector<int>({s.from_acc, s.to_acc, s.from_per, s.to_per, s.page, s.pause, s.reptype}),
              std::vector<int>({c.want.from_acc, c.want.to_acc, c.want.from_per, c.want.to_per,
                                c.want.page, c.want.pause, c.want.reptype}));
    EXPECT_EQ(s.yourn, c.want.yourn);
  }
}

// What a report leaves behind: the index it walked FCB2 in last stays
// selected, and FCB3 keeps the index of its last name lookup.
TEST_F(FxReportTest, EachReportLeavesTheIndexesItSelected) {
  make_books({{"R1", 1, "20260105", 3, "Fees", "10.00", "8.00", "", "", 100, 0}}, {{"Main", "1", "0"}});
  struct Case {
    const char* what;
    FxReportBody body;
    std::int16_t FxBooks::*fcb2_before;
    std::int16_t FxBooks::*fcb2_after;
    std::int16_t FxBooks::*fcb3_after;  // FCBIND5 before each report
  };
  const Case cases[] = {
      {"cash book analysis", fx_cashbook_analysis_body(), &FxBooks::fcbind2, &FxBooks::fcbind3, &FxBooks::fcbind6},
      {"cash book summary", fx_cashbook_summary_body(), &FxBooks::fcbind2, &FxBooks::fcbind3, &FxBooks::fcbind6},
      {"nominal analysis", fx_nominal_analysis_body(), &FxBooks::fcbind2, &FxBooks::fcbind4, &FxBooks::fcbind7},
      {"nominal summary", fx_nominal_summary_body(), &FxBooks::fcbind2, &FxBooks::fcbind4, &FxBooks::fcbind7},
      {"outstanding items", fx_outstanding_body(), &FxBooks::fcbind2, &FxBooks::fcbind3, &FxBooks::fcbind6},
      {"transactions by reference", fx_reference_body(), &FxBooks::fcbind3, &FxBooks::fcbind2, &FxBooks::fcbind5},
      {"names", fx_names_body(), &FxBooks::fcbind3, &FxBooks::fcbind3, &FxBooks::fcbind7},
      {"trial balance", fx_trial_balance_body(), &FxBooks::fcbind2, &FxBooks::fcbind3, &FxBooks::fcbind6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d4current(books.fcb3);
    i4current(books.fcbind5);
    d4current(books.fcb2);
    i4current(books.*c.fcb2_before);
    run_body(c.body, settings(1, 999, 54, 0, 2), {0, 0, 23, 120});
    d4current(books.fcb2);
    EXPECT_EQ(i4seek_index(), books.*c.fcb2_after);
    d4current(books.fcb3);
    EXPECT_EQ(i4seek_index(), books.*c.fcb3_after);
  }
}

// A printer page break between an account's name line and its figures: the
// form feed ends the name line, and the name comes again on the new page
// with the figures, rather than the figures standing alone at its top.
TEST_F(FxReportTest, AfterAPageBreakTheNameComesAgainWithItsFigures) {
  make_books({{"R1", 1, "20260105", 1, "Fees", "500.00", "400.00", "", "", 100, 1},
              {"P1", 1, "20260106", 1, "Rent", "", "", "100.00", "80.00", 200, 0},
              {"P2", 2, "20260107", 1, "Rent", "", "", "50.00", "40.00", 200, 0}},
             {{"Sales", "0", "100"}, {"Rent", "0", "200"}, {"Main account", "1", "0"}});
  struct Case {
    const char* what;
    FxReportBody body;
    int page;              // the first record's check breaks the page
    std::size_t at;        // the line that the form feed ends
    std::string name;      // the name line
    std::vector<std::pair<int, std::string>> figures;  // on the name line again
  };
  const std::vector<Case> cases = {
      {"trial balance", fx_trial_balance_body(), 7, 7, at({{1, "100"}, {5, "Sales        "}}),
       {{33, amount(500, 10)}, {53, amount(400, 10)}}},
      {"nominal summary", fx_nominal_summary_body(), 5, 5, at({{1, "100"}, {5, "Sales        "}}),
       {{19, amount(0, 10)}, {29, amount(500, 10)}, {39, amount(-500, 10)}, {49, amount(0, 10)},
        {59, amount(400, 10)}, {69, amount(-400, 10)}}},
      {"cash book summary", fx_cashbook_summary_body(), 6, 6, " 1 Main account   ",
       {{19, amount(500, 10)}, {29, amount(100, 10)}, {39, amount(400, 10)}, {49, amount(400, 9)},
        {59, amount(80, 9)}, {69, amount(320, 10)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto lines = devicelines::lines_of(run_body(c.body, settings(1, 999, c.page, 0, kFxPrinter)));
    ASSERT_GT(lines.size(), c.at + 1);
    EXPECT_EQ(lines[c.at], c.name + "\f");
    std::string again = c.name;
    for (const auto& [col, text] : c.figures) again = at({{0, again}, {col, text}});
    EXPECT_EQ(lines[c.at + 1], again);
  }
}

// The trial balance from the reports menu: the option review (left at
// once), then the report on the screen as the display shows it at its
// "Press return", then the reports menu again, afresh.
TEST_F(FxTest, TrialBalanceFromTheReportsMenuOnTheScreen) {
  const std::vector<int> keys = {'5', k::kEnter, '8', k::kEnter, 'X', k::kEnter, k::kEsc, k::kEsc};
  EXPECT_EQ(run(keys).status, 0);
  ASSERT_EQ(shots().size(), keys.size());
  EXPECT_EQ(shots()[4].text(1, 19, 41), " Use this screen to enter or modify data ");
  const Shot& s = shots()[5];
  const auto row = [&](int r) {
    std::string t = s.text(r, 0, 80);
    return t.substr(0, t.find_last_not_of(' ') + 1);
  };
  // The sample books: nominal 100 a receipt, 200 two payments, 300 a
  // payment and no name; cash book 1 more in than out, cash book 2 a
  // payment only.
  const std::vector<std::string> want = {
      "",
      " Date & Time " + row(1).substr(13, 8) + "    " + row(1).substr(25, 8),
      " A N OTHER",
      "  Trial Balance",
      " NLNO DETAILS         Currency    Currency   Debit \x9C  Credit  \x9C",
      " ---- --------------- ---dr----- -----cr--- --------- ---------",
      "",
      at({{1, "100"}, {5, "Sales        "}, {33, amount(1200, 10)}, {53, amount(1043.48, 10)}}),
      at({{1, "200"}, {5, "Travel       "}, {22, amount(485, 10)}, {43, amount(421.73, 10)}}),
      at({{1, " Not found ?? ???"}, {22, amount(12.5, 10)}, {43, amount(10.87, 10)}}),
      "",
      " Bank/Cash Accounts",
      at({{1, " 1"}, {4, "Main account   "}, {22, amount(1152.5, 10)}, {43, amount(1002.18, 10)}}),
      at({{1, " 2"}, {4, "Euro account   "}, {33, amount(450, 10)}, {53, amount(391.3, 10)}}),
      at({{22, "---------- ---------- --------- ---------"}}),
      at({{1, "Totals"}, {22, amount(1650, 10)}, {33, amount(1650, 10)}, {43, amount(1434.78, 10)},
          {53, amount(1434.78, 10)}}),
      at({{22, "========== ========== ========= ========="}}),
      " Press return",
  };
  for (std::size_t r = 0; r < want.size(); ++r) EXPECT_EQ(row(static_cast<int>(r)), want[r]) << "row " << r;
  for (int r = static_cast<int>(want.size()); r < 25; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  // Back at the reports menu, its highlight on the first report.
  EXPECT_EQ(shots()[6].text(7, 22, 33), "1 Cash Book Analysed by Cash Book");
  EXPECT_EQ(shots()[6].attr(7, 22), 0x70);
}

}  // namespace
}  // namespace fxtest
