// Ledger reports that stop before their end. An error while the walk runs
// (a damaged index, a file cut short while the program has it open) stops
// the report: what was printed before it stays, no totals follow, and the
// printed page or the screen ends with the line that says the report is
// incomplete and why, then the report's own form feed or last prompt. Esc
// at a stop or pause ends the report there and goes straight to its end;
// every other key, Q among them, goes on as before.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/keys.h"
#include "invledger/reports/ledger_account_bodies.h"
#include "invledger/reports/stock_reports.h"
#include "tests/invledger/report_columns.h"
#include "tests/support/books_files.h"
#include "tests/support/books_outside.h"
#include "tests/support/ndx_damage.h"

using namespace ledgertest;
using Lines = std::vector<std::string>;
namespace fio = dbkit::platform;

namespace {

class ReportStopTest : public LedgerBooksTest {
 protected:
  void demo_books() {
    testbooks::make_books("invledger", true);
    open_books();
    vp.printer_file(true);
  }
  // Runs `body` with `key` given at every stop and pause (as many as it
  // asks for); returns what it sent to its device.
  std::string run_with(LedgerReportBody body, const LedgerSettings& s, LedgerWindow window,
                       int key) {
    vp.clear_keys();
    for (int i = 0; i < 200; ++i) vp.push_key(key);
    const std::string bytes = run_body(body, s, window);
    vp.clear_keys();
    return bytes;
  }
};

std::size_t count(const std::string& s, char c) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

}  // namespace

// An error during the walk of Cashbook Analysis, on the printer and on the
// screen. The damage is of kinds a check of the files at start-up cannot
// see: a key of INV3.NDX pointing past the end of INVEST2 (the file keeps
// its length and header), INV3.NDX cut short after the books were opened,
// and a key of the names index INV6 pointing past INVEST3 (the cashbook's
// name lookup fails). The lines before the failure are the report's own
// first lines; then comes the closing line and the report end.
TEST_F(ReportStopTest, ErrorDuringTheWalkEndsTheReportMarkedIncomplete) {
  demo_books();
  struct Damage {
    const char* what;
    void (*make)();
    const char* closing;  // the closing line
    int before[2];        // report lines before it on the printer, on the screen
    const char* spoiled;  // the index damaged
  };
  const Damage kDamage[] = {
      {"a key of INV3.NDX pointing past the table",
       [] { ASSERT_TRUE(ndxdamage::point_first_leaf_key_at("INV3.NDX", 4, 999)); },
       "*** Report incomplete: error 140 Reading from File: INVEST2.DBF Record: 999 ***", {12, 13},
       "INV3.NDX"},
      {"INV3.NDX cut short while the program runs",
       [] { std::filesystem::resize_file("INV3.NDX", 700); },
       "*** Report incomplete: error 140 Reading from File: INV3.NDX ***", {4, 4}, "INV3.NDX"},
      {"a key of the names index pointing past the names",
       [] { ASSERT_TRUE(ndxdamage::point_first_leaf_key_at("INV6.NDX", ndxdamage::kEveryKey, 999)); },
       "*** Report incomplete: error 140 Reading from File: INVEST3.DBF Record: 999 ***", {4, 5},
       "INV6.NDX"},
  };
  std::vector<std::pair<std::string, std::string>> sound;  // each file's name and bytes
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.is_regular_file())
      sound.emplace_back(e.path().filename().string(), testfiles::read_file(e.path().string()));

  const auto restore = [&] {
    d4close_every();
    for (const auto& [name, bytes] : sound) testfiles::write_file(name, bytes);
    std::filesystem::remove("PRINTER.PRN");
  };
  for (const int reptype : {kLedgerPrinter, kLedgerScreen}) {
    restore();
    open_books();
    const LedgerSettings s = settings(0, 99, 54, 0, reptype);
    const std::string whole = run_with(ledger_cashbook_analysis_body, s, kLedgerCashbookWindow, 13);
    const Lines whole_lines = lines_of(whole);
    ASSERT_GT(whole_lines.size(), 20u);
    for (const Damage& d : kDamage) {
      SCOPED_TRACE(std::string(d.what) + (reptype == kLedgerPrinter ? ", printer" : ", screen"));
      restore();
      const bool after_open = std::string(d.what).find("while") != std::string::npos;
      if (!after_open) d.make();
      open_books();
      if (after_open) d.make();
      const std::size_t errors_before = errors().size();

      const std::string bytes = run_with(ledger_cashbook_analysis_body, s, kLedgerCashbookWindow, 13);
      ASSERT_EQ(errors().size(), errors_before + 1) << "the failure is reported once";
      const Lines lines = lines_of(bytes);
      const std::size_t end = reptype == kLedgerPrinter ? 1 : 2;  // closing line, prompt
      const int before = d.before[reptype == kLedgerPrinter ? 0 : 1];
      ASSERT_EQ(lines.size(), static_cast<std::size_t>(before) + end) << bytes;
      EXPECT_EQ(Lines(lines.begin(), lines.begin() + before),
                Lines(whole_lines.begin(), whole_lines.begin() + before))
          << "what was printed before the failure is the report's own";
      for (const std::string& l : lines) EXPECT_EQ(l.find("TOTAL"), std::string::npos) << l;
      if (reptype == kLedgerPrinter) {
        EXPECT_EQ(lines.back(), " " + std::string(d.closing) + "\f");
        EXPECT_EQ(bytes.back(), '\f');
        EXPECT_EQ(count(bytes, '\f'), 1u) << "the report's own last form feed only";
        EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), bytes) << "the printer file holds it all";
      } else {
        EXPECT_EQ(lines[lines.size() - 2], " " + std::string(d.closing));
        EXPECT_EQ(lines.back(), " Press a key to continue") << "then the last prompt";
      }
      EXPECT_EQ(windows_in_use(), 0);
      // The report only read the books: all but the damaged index as made.
      d4close_every();
      testoutside::expect_books(".", "invledger", testoutside::Want::sound, {d.spoiled});
    }
  }
}

// A fatal error in the walk (a spoilt block of INV3.NDX, which the tree
// cannot follow) ends the program, but not before the printer file has the
// report's lines so far, its closing line and its form feed.
TEST_F(ReportStopTest, AFatalErrorDuringAPrintedReportStillGivesTheFileItsClosingLine) {
  demo_books();
  const LedgerSettings s = settings(0, 99, 54, 0, kLedgerPrinter);
  const Lines whole = lines_of(run_with(ledger_cashbook_analysis_body, s, kLedgerCashbookWindow, 13));
  ASSERT_GT(whole.size(), 20u);
  d4close_every();
  std::filesystem::remove("PRINTER.PRN");
  ASSERT_TRUE(ndxdamage::spoil_second_leaf_count("INV3.NDX"));
  open_books();
  const std::size_t errors_before = errors().size();
  int status = -1;
  try {
    run_with(ledger_cashbook_analysis_body, s, kLedgerCashbookWindow, 13);
  } catch (const dbkit::platform::ProcessExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 1) << "the fatal error ends the program";
  ASSERT_EQ(errors().size(), errors_before + 1);
  EXPECT_EQ(errors().back().rfind("error 950 Overwritten Memory", 0), 0u) << errors().back();
  const std::string printed = testfiles::read_file("PRINTER.PRN");
  const Lines lines = lines_of(printed);
  ASSERT_GE(lines.size(), 2u) << printed;
  const std::size_t before = lines.size() - 1;
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + static_cast<long>(before)),
            Lines(whole.begin(), whole.begin() + static_cast<long>(before)))
      << "what was printed before the failure is the report's own";
  EXPECT_EQ(lines.back(), " *** Report incomplete: " + errors().back() + " ***\f");
  EXPECT_EQ(count(printed, '\f'), 1u);
  d4close_every();
  testoutside::expect_books(".", "invledger", testoutside::Want::sound, {"INV3.NDX"});
}

// Esc at the first stop of a paged report on the screen, or at the first
// pause of one on the printer: the report goes straight to its end (on the
// screen its last prompt, on the printer its last form feed, with no pause
// box before it), nothing more of it is written and no more of the books
// is read. Q, like Enter, goes on.
TEST_F(ReportStopTest, EscAtTheFirstStopOrPauseGoesStraightToTheReportEnd) {
  demo_books();
  struct Report {
    const char* what;
    LedgerReportBody body;
    LedgerWindow window;
  };
  const Report kReports[] = {
      {"Transactions by Reference", ledger_reference_body, kLedgerListingWindow},
      {"Cashbook Analysis", ledger_cashbook_analysis_body, kLedgerCashbookWindow},
      {"Nominal Ledger Summary", ledger_nominal_summary_body, kLedgerNominalSummaryWindow},
      {"Names", ledger_names_body, kLedgerListingWindow},
      {"Investment Stock Analysis", ledger_stock_analysis_body, {1, 0, 23, 120}},
      {"Investment Stock Summary", ledger_stock_summary_body, {1, 0, 23, 120}},
  };
  constexpr const char* kStop = "\r\n Press a key to continue";
  for (const Report& r : kReports) {
    for (const int reptype : {kLedgerScreen, kLedgerPrinter}) {
      SCOPED_TRACE(std::string(r.what) + (reptype == kLedgerPrinter ? ", printer" : ", screen"));
      const LedgerSettings s = settings(0, 99, 5, 1, reptype);
      const int reads_before = vp.key_reads();
      const std::string whole = run_with(r.body, s, r.window, 13);
      ASSERT_GE(vp.key_reads() - reads_before, 2) << "the report stops before its end";
      EXPECT_EQ(run_with(r.body, s, r.window, 'Q'), whole) << "Q goes on as any key";

      long long reads_at_esc = -1;
      vp.at_key = [&](int) {
        if (reads_at_esc < 0) reads_at_esc = fio::file_fault_calls(fio::FileCall::read);
      };
      vp.clear_keys();
      vp.push_keys({dbkit::keys::kEsc, 13});
      const int keys_before = vp.key_reads();
      const std::string ended = run_body(r.body, s, r.window);
      vp.at_key = nullptr;
      std::string expected;
      if (reptype == kLedgerScreen) {
        const std::size_t first_stop = whole.find(kStop);
        ASSERT_NE(first_stop, std::string::npos);
        expected = whole.substr(0, first_stop + std::strlen(kStop)) + kStop;
        EXPECT_EQ(vp.key_reads() - keys_before, 2) << "the Esc and the last prompt";
      } else {
        const std::size_t first_feed = whole.find('\f');
        ASSERT_LT(first_feed, whole.size() - 1) << "a page break before the end";
        expected = whole.substr(0, first_feed) + "\f";
        EXPECT_EQ(vp.key_reads() - keys_before, 1) << "no pause before the last form feed";
      }
      EXPECT_EQ(ended, expected);
      EXPECT_EQ(fio::file_fault_calls(fio::FileCall::read), reads_at_esc)
          << "nothing more of the books is read after the Esc";
      vp.clear_keys();
    }
  }
}
