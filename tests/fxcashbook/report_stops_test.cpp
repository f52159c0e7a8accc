// Cashbook reports that stop before their end. An error while the walk runs
// (a damaged index, a file cut short while the program has it open) stops
// the report: what was printed before it stays, no totals follow, and the
// printed page or the screen ends with the line that says the report is
// incomplete and why, then the report's own form feed or last prompt. Esc
// at a stop or pause ends the report as Q does.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/keys.h"
#include "fx_report_fixture.h"
#include "tests/support/books_outside.h"
#include "tests/support/file_bytes.h"
#include "tests/support/ndx_damage.h"

namespace fxtest {
namespace {

namespace fio = dbkit::platform;
using Lines = std::vector<std::string>;

class FxReportStopTest : public FxReportTest {
 protected:
  // Runs `body` with `first` at the first stop or pause and Enter at every
  // later one; returns what it sent to its device.
  std::string run_with(FxReportBody body, const FxSettings& s, FxWindow window, int first) {
    vp.clear_keys();
    vp.push_key(first);
    for (int i = 0; i < 200; ++i) vp.push_key('\r');
    const std::string bytes = run_body(body, s, window);
    vp.clear_keys();
    return bytes;
  }
};

constexpr FxWindow kCashbookWindow{1, 0, 23, 120};

// An error during the walk of the Cash Book Analysed by Cash Book, on the
// printer and on the screen, of kinds a check of the files at start-up
// cannot see: a key of FCBIND3 pointing past the end of FCB2, FCBIND3 cut
// short after the books were opened, and every key of the cash book names
// index FCBIND6 pointing past FCB3 (the name lookup fails).
TEST_F(FxReportStopTest, ErrorDuringTheWalkEndsTheReportMarkedIncomplete) {
  make_demo_books();
  vp.printer_file(true);
  struct Damage {
    const char* what;
    bool after_open;
    void (*make)();
    const char* closing;  // the closing line
    int before[2];        // report lines before it on the printer, on the screen
    const char* spoiled;  // the index damaged
  };
  const Damage kDamage[] = {
      {"a key of FCBIND3 pointing past the table", false,
       [] { ASSERT_TRUE(ndxdamage::point_first_leaf_key_at("FCBIND3.NDX", 4, 999)); },
       "*** Report incomplete: error 140 Reading from File: FCB2.DBF Record: 999 ***", {13, 13},
       "FCBIND3.NDX"},
      {"FCBIND3 cut short while the program runs", true,
       [] { std::filesystem::resize_file("FCBIND3.NDX", 700); },
       "*** Report incomplete: error 140 Reading from File: FCBIND3.NDX ***", {4, 4},
       "FCBIND3.NDX"},
      {"every key of the cash book names index pointing past the names", false,
       [] { ASSERT_TRUE(ndxdamage::point_first_leaf_key_at("FCBIND6.NDX", ndxdamage::kEveryKey, 999)); },
       "*** Report incomplete: error 140 Reading from File: FCB3.DBF Record: 999 ***", {6, 6},
       "FCBIND6.NDX"},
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

  for (const int reptype : {kFxPrinter, kFxScreen}) {
    restore();
    fx_open_books(books);
    const FxSettings s = settings(1, 999, 54, 0, reptype);
    const Lines whole = devicelines::lines_of(run_with(fx_cashbook_analysis_body(), s, kCashbookWindow, '\r'));
    ASSERT_GT(whole.size(), 20u);
    for (const Damage& d : kDamage) {
      SCOPED_TRACE(std::string(d.what) + (reptype == kFxPrinter ? ", printer" : ", screen"));
      restore();
      if (!d.after_open) d.make();
      fx_open_books(books);
      if (d.after_open) d.make();
      const std::size_t errors_before = vp.error_lines().size();

      const std::string bytes = run_with(fx_cashbook_analysis_body(), s, kCashbookWindow, '\r');
      ASSERT_EQ(vp.error_lines().size(), errors_before + 1) << "the failure is reported once";
      const Lines lines = devicelines::lines_of(bytes);
      const std::size_t end = reptype == kFxPrinter ? 1 : 2;  // closing line, prompt
      const int before = d.before[reptype == kFxPrinter ? 0 : 1];
      ASSERT_EQ(lines.size(), static_cast<std::size_t>(before) + end) << bytes;
      // What was printed before the failure is the report's own; the last
      // line may stop where the failed lookup's name would have gone.
      EXPECT_EQ(Lines(lines.begin(), lines.begin() + before - 1),
                Lines(whole.begin(), whole.begin() + before - 1));
      EXPECT_EQ(whole[static_cast<std::size_t>(before - 1)].rfind(lines[static_cast<std::size_t>(before - 1)], 0), 0u)
          << lines[static_cast<std::size_t>(before - 1)];
      for (const std::string& l : lines) EXPECT_EQ(l.find("Grand Totals"), std::string::npos) << l;
      if (reptype == kFxPrinter) {
        EXPECT_EQ(lines.back(), " " + std::string(d.closing) + "\f");
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 1) << "the report's own last form feed only";
        EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), bytes) << "the printer file holds it all";
      } else {
        EXPECT_EQ(lines[lines.size() - 2], " " + std::string(d.closing));
        EXPECT_EQ(lines.back(), " Press return") << "then the last prompt";
      }
      EXPECT_EQ(testlevels::windows_in_use(), 0);
      // The report only read the books: all but the damaged index as made.
      d4close_every();
      testoutside::expect_books(".", "fxcashbook", testoutside::Want::sound, {d.spoiled});
    }
  }
}

// Esc at the first stop of a paged report on the screen, or at the first
// pause box of one on the printer, ends it exactly as Q does: straight to
// the report end (its last prompt, its last form feed), nothing more
// written and no more of the books read.
TEST_F(FxReportStopTest, EscAtTheFirstStopOrPauseEndsTheReportAsQDoes) {
  make_demo_books();
  vp.printer_file(true);
  struct Report {
    const char* what;
    FxReportBody body;
    FxWindow window;
  };
  const Report kReports[] = {
      {"Cash Book Analysed by Cash Book", fx_cashbook_analysis_body(), kCashbookWindow},
      {"Transactions by Reference", fx_reference_body(), {0, 0, 23, 120}},
      {"Names", fx_names_body(), {0, 0, 23, 120}},
      {"Trial Balance", fx_trial_balance_body(), {1, 0, 24, 120}},
      {"Nominal Ledger Summary", fx_nominal_summary_body(), {1, 0, 24, 120}},
  };
  for (const Report& r : kReports) {
    for (const int reptype : {kFxScreen, kFxPrinter}) {
      SCOPED_TRACE(std::string(r.what) + (reptype == kFxPrinter ? ", printer" : ", screen"));
      const FxSettings s = settings(1, 999, 6, 1, reptype);
      const std::string whole = run_with(r.body, s, r.window, '\r');
      const int keys_before_q = vp.key_reads();
      const std::string quit = run_with(r.body, s, r.window, 'Q');
      const int keys_q = vp.key_reads() - keys_before_q;
      ASSERT_LT(quit.size(), whole.size()) << "Q at the first stop ends the report early";

      long long reads_at_esc = -1;
      vp.at_key = [&](int) {
        if (reads_at_esc < 0) reads_at_esc = fio::file_fault_calls(fio::FileCall::read);
      };
      const int keys_before = vp.key_reads();
      EXPECT_EQ(run_with(r.body, s, r.window, dbkit::keys::kEsc), quit);
      vp.at_key = nullptr;
      EXPECT_EQ(vp.key_reads() - keys_before, keys_q);
      EXPECT_EQ(vp.key_reads() - keys_before, reptype == kFxScreen ? 2 : 1);
      EXPECT_EQ(fio::file_fault_calls(fio::FileCall::read), reads_at_esc)
          << "nothing more of the books is read after the Esc";
    }
  }
}

}  // namespace
}  // namespace fxtest
