// Cashbook reports meeting broken surroundings: a walk over an index that
// cannot be read ends at the failed move and the report still reaches its
// end; a printer file that cannot be written is refused when the settings
// are read, with its reason, before anything is printed, and one lost while
// a report prints is reported at its end; a printed report is appended to
// what the printer file already holds.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fx_report_fixture.h"
#include "tests/support/books_outside.h"
#include "tests/support/file_bytes.h"
#include "tests/support/printer_refusals.h"
#include "tests/support/report_line.h"
#include "tests/support/resource_levels.h"

namespace fxtest {
namespace {

using testlevels::windows_in_use;

// 300 payments over nominal accounts 1 to 30 and cash books 1 to 3: enough
// keys for FCBIND4 to take several blocks.
std::vector<Txn> many() {
  std::vector<Txn> txns;
  for (int i = 0; i < 300; ++i) {
    char ref[8];
    std::snprintf(ref, sizeof ref, "P%05d", i);
    txns.push_back({ref, 1 + i % 3, "20260105", 1, "Payment", "", "", "10.00", "8.00", 1 + i % 30, 0});
  }
  return txns;
}

const std::vector<Record> kNames = {{"Main account", "1", "0"}};

// An index whose blocks cannot be read (cut short, as a pack or a rebuild
// done elsewhere can leave it while the program has it open): the moves fail
// without moving, and the walk must end at the first failure rather than
// read the same record for ever. The report stops there: no later part
// (the bank and cash accounts, walked through another index) and no totals
// follow the lines printed before the failure, and the report end says the
// report is incomplete, naming the error, before its last prompt.
TEST_F(FxReportTest, WalkEndsAtAMoveThatFailsAndTheReportStopsMarkedIncomplete) {
  struct Case {
    const char* what;
    bool later;  // the last leaf cut off rather than every block
  };
  for (const Case& c : {Case{"the first move fails", false}, Case{"a later step fails", true}}) {
    SCOPED_TRACE(c.what);
    d4close_every();
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename().string().rfind("FCB", 0) == 0) std::filesystem::remove(e.path());
    make_books(many(), kNames);
    if (c.later) {
      // The last leaf made the file's last block and cut off: the root
      // (built last) and the last leaf change places, so the first leaves
      // read and the step into the last one fails.
      std::string ndx = testfiles::read_file("FCBIND4.NDX");
      const auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(ndx[at + i]);
        return v;
      };
      const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) ndx[at + i] = static_cast<char>(v >> (8 * i));
      };
      const std::uint32_t root = u32(0), blocks = u32(4), entry = u32(18) & 0xFFFF;
      ASSERT_EQ(root, blocks - 1);
      const std::size_t at = root * 512;
      const std::uint32_t keys = u32(at);
      ASSERT_GE(keys, 2u) << "the root has leaves below it";
      ASSERT_EQ(u32(at + 4 + keys * entry), root - 1) << "the last leaf comes just before the root";
      put32(at + 4 + keys * entry, root);
      std::swap_ranges(ndx.begin() + at, ndx.begin() + at + 512, ndx.begin() + at - 512);
      put32(0, root - 1);
      ndx.resize(at);
      testfiles::write_file("FCBIND4.NDX", ndx);
    } else {
      std::filesystem::resize_file("FCBIND4.NDX", 512);
    }
    const std::size_t errors_before = vp.error_lines().size();
    vp.push_key('\r');  // the report end

    auto lines = run_lines(fx_trial_balance_body(), settings(1, 999, 99, 0, kFxScreen));
    ASSERT_EQ(vp.error_lines().size(), errors_before + 1)
        << "the failed move is reported once, where it happens";
    EXPECT_NE(vp.error_lines().back().find("FCBIND4.NDX"), std::string::npos)
        << vp.error_lines().back();
    // Nominal accounts 1 to 30 have no names: one not-found line each.
    const auto nominal_lines =
        std::count(lines.begin(), lines.end(),
                   devicelines::at({{1, " Not found ?? ???"}, {22, devicelines::amount(100, 10)},
                                    {43, devicelines::amount(80, 10)}}));
    if (!c.later) {
      EXPECT_EQ(nominal_lines, 0);
    } else {
      EXPECT_GT(nominal_lines, 0) << "the walk read the first block";
    }
    EXPECT_LT(nominal_lines, 30);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), " Bank/Cash Accounts"), lines.end())
        << "the part after the failure is not walked";
    for (const std::string& l : lines) EXPECT_EQ(l.find("Totals"), std::string::npos) << l;
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], " *** Report incomplete: " + vp.error_lines().back() + " ***");
    EXPECT_EQ(lines.back(), " Press return") << "the report end's prompt follows";
    EXPECT_EQ(vp.keys_left(), 0u);
  }
}

using printertest::as_ordinary_user;

TEST_F(FxReportTest, PrinterFileThatCannotBeWrittenIsRefusedWhenTheSettingsAreRead) {
  // The option record asks for the printer.
  make_books({{"R1", 1, "20260105", 1, "Fees", "10.00", "8.00", "", "", 100, 0}}, kNames,
             {"1", "A N Other", "1", "999", "1", "12", "54", "0", "1"});
  for (const printertest::PrinterRefusal& c : printertest::printer_refusals()) {
    SCOPED_TRACE(c.what);
    c.spoil(dir_);
    vp.printer_file(true);
    vp.clear_output();
    // The whole frame: the option review (left with X), the settings, the
    // refusal; the body never runs and no report end is written.
    vp.push_key('X');
    const std::size_t errors_before = vp.error_lines().size();
    auto run = [&] { fx_run_report(books, {1, 0, 24, 120}, fx_trial_balance_body()); };
    if (c.ordinary_user)
      as_ordinary_user(run);
    else
      run();
    ASSERT_EQ(vp.error_lines().size(), errors_before + 1);
    EXPECT_EQ(vp.error_lines().back(), testreport::report_line(160, {"PRINTER.PRN", c.reason}));
    EXPECT_EQ(windows_in_use(), 0) << "no report window is left behind";
    EXPECT_TRUE(vp.output(kR4Printer).empty()) << "nothing was printed";
    EXPECT_EQ(vp.output(kR4Screen), "") << "no report end on the screen either";
    EXPECT_EQ(vp.keys_left(), 0u);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
  }
  d4close_every();
  testoutside::expect_books(dir_, "fxcashbook", testoutside::Want::sound);
}

// The printer file lost while a report prints (here: removed, and its
// folder made read-only): the report goes to its end and says once, when it
// closes, that its bytes were not printed.
TEST_F(FxReportTest, PrinterFileLostWhileAReportPrintsIsReportedOnce) {
  make_books({{"R1", 1, "20260105", 1, "Fees", "10.00", "8.00", "", "", 100, 0},
              {"R2", 2, "20260106", 1, "Fees", "20.00", "16.00", "", "", 200, 0}},
             kNames);
  vp.printer_file(true);
  FxReport r;
  ASSERT_EQ(fx_report_open(r, {1, 0, 24, 120}, settings(1, 999, 54, 0, kFxPrinter)), 0);
  const std::size_t errors_before = vp.error_lines().size();
  std::filesystem::remove("PRINTER.PRN");
  namespace fs = std::filesystem;
  printertest::make_read_only(dir_);
  as_ordinary_user([&] {
    fx_trial_balance_body()(books, r);
    fx_report_end(r);
  });
  fs::permissions(dir_, fs::perms::owner_all);
  ASSERT_EQ(vp.error_lines().size(), errors_before + 1);
  EXPECT_EQ(vp.error_lines().back(), testreport::report_line(160, {"PRINTER.PRN", "Permission denied"}));
  EXPECT_FALSE(fs::exists("PRINTER.PRN"));
  EXPECT_EQ(windows_in_use(), 0);
}

TEST_F(FxReportTest, PrintedReportIsAppendedToThePrinterFile) {
  make_books({{"R1", 1, "20260105", 1, "Fees", "10.00", "8.00", "", "", 100, 0}}, kNames);
  testfiles::write_file("PRINTER.PRN", "earlier report\f");
  vp.printer_file(true);
  std::string bytes = run_body(fx_names_body(), settings(1, 999, 54, 0, kFxPrinter), {0, 0, 23, 120});
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), "earlier report\f" + bytes);
  EXPECT_EQ(bytes.back(), '\f');
  EXPECT_TRUE(vp.error_lines().empty());
}

}  // namespace
}  // namespace fxtest
