// A thousand runs of the cashbook's eight reports, on the printer and on the
// screen, leave the windows, data-entry fields, index block buffers and file
// descriptors where the first round left them, and PRINTER.PRN grows by
// exactly the bytes the printed runs sent; and a report longer than the
// window's 16-bit row can count keeps moving forward.
#include <filesystem>
#include <string>
#include <vector>

#include "fx_report_fixture.h"
#include "tests/support/resource_levels.h"

namespace fxtest {
namespace {

using testlevels::Level;
using testlevels::level;

struct Report {
  FxReportBody body;
  FxWindow window;
};

TEST_F(FxReportTest, AThousandRunsLeaveResourcesLevel) {
  make_demo_books();
  vp.printer_file(true);
  const std::vector<Report> reports = {
      {fx_cashbook_analysis_body(), {1, 0, 23, 120}}, {fx_cashbook_summary_body(), {1, 0, 24, 120}},
      {fx_nominal_analysis_body(), {1, 0, 24, 120}},  {fx_nominal_summary_body(), {1, 0, 24, 120}},
      {fx_outstanding_body(), {1, 0, 23, 120}},       {fx_reference_body(), {0, 0, 23, 120}},
      {fx_names_body(), {0, 0, 23, 120}},             {fx_trial_balance_body(), {1, 0, 24, 120}},
  };
  // Page length 5 breaks pages in every report; destination 2 writes to the
  // screen without stopping, so no run waits for a key.
  const FxSettings printer = settings(1, 999, 5, 0, kFxPrinter);
  const FxSettings screen = settings(1, 999, 5, 0, 2);

  auto round = [&](std::uintmax_t& printed) {
    for (const Report& r : reports) {
      printed += run_body(r.body, printer, r.window).size();
      EXPECT_FALSE(run_body(r.body, screen, r.window).empty());
    }
  };
  std::uintmax_t printed = 0;
  round(printed);
  const Level after_first = level();
  ASSERT_EQ(std::filesystem::file_size("PRINTER.PRN"), printed);
  EXPECT_EQ(after_first.windows, 1) << "the whole-screen window alone";

  int runs = 2 * static_cast<int>(reports.size());
  while (runs < 1000) {
    round(printed);
    runs += 2 * static_cast<int>(reports.size());
  }
  EXPECT_EQ(level(), after_first);
  EXPECT_EQ(std::filesystem::file_size("PRINTER.PRN"), printed);
  EXPECT_TRUE(vp.error_lines().empty());
}

// A report of more lines than the window's 16-bit row can count, to a
// destination that never breaks a page: every line follows the one before,
// with no flood of line ends and no form feed when the rows pass 32,767.
TEST_F(FxReportTest, ALongReportWithoutPageBreaksKeepsMovingForward) {
  std::vector<Txn> txns;
  for (int i = 0; i < 40000; ++i) {
    char ref[8];
    std::snprintf(ref, sizeof ref, "R%05d", i);
    txns.push_back({ref, 1, "20260105", 1, "Receipt", "1.00", "0.80", "", "", 100, 0});
  }
  make_books(txns, {{"Main", "1", "0"}});
  const std::string bytes = run_body(fx_reference_body(), settings(1, 999, 5, 0, 2), {0, 0, 23, 120});
  EXPECT_EQ(bytes.find('\f'), std::string::npos);
  const auto lines = devicelines::lines_of(bytes);
  // The heading's three lines, the title, its rule, the period line and the
  // two column headings, then one line a transaction.
  ASSERT_EQ(lines.size(), 8u + 40000u);
  EXPECT_EQ(lines[8].substr(0, 7), "R00000 ");
  EXPECT_EQ(lines.back().substr(0, 7), "R39999 ");
  EXPECT_EQ(lines.back().size(), 70u);
}

}  // namespace
}  // namespace fxtest
