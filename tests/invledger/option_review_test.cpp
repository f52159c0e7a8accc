// A whole report run through the frame on the virtual platform: the option
// screen in front of it, where the user changes the settings, the option
// record stored and read back, the report printed with the new settings; and
// a printer file that cannot be written, refused after the option screen
// with its reason, nothing printed and the report over.
#include <filesystem>
#include <string>
#include <vector>

#include "invledger/reports/ledger_reports.h"
#include "ledger_books_fixture.h"
#include "tests/support/file_bytes.h"

namespace k = dbkit::keys;
using namespace ledger_test;

namespace {

class OptionReviewTest : public LedgerBooksTest {
 protected:
  // Keys that modify the option record in its form: every field retyped
  // (Ctrl-Y blanks it), each ended by Enter unless it fills its width, then
  // the screen left.
  std::vector<Step> modify_option(const Record& values) {
    const TableDef& def = ledger_tables()[0];
    // The form asks OPTION, YOURN, FROM_NO, TO_NO, PAGE, PAUSE, REPTYPE:
    // the table's own order.
    std::vector<Step> keys{'M'};
    for (std::size_t i = 0; i < values.size(); ++i) {
      keys.push_back(k::ctrl('Y'));
      for (unsigned char ch : values[i]) keys.push_back(static_cast<int>(ch));
      if (values[i].size() < static_cast<std::size_t>(def.fields[i].width))
        keys.push_back(k::kEnter);
    }
    keys.push_back(vp.snap());  // the form, changed
    keys.push_back('X');
    return keys;
  }
};

std::string screen_of(const Shot& shot) {
  std::string all;
  for (int r = 0; r < dbkit::platform::kScreenRows; ++r) all += shot.row(r) + "\n";
  return all;
}

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0, end;
  while ((end = bytes.find("\r\n", at)) != std::string::npos) {
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  lines.push_back(bytes.substr(at));
  return lines;
}

}  // namespace

TEST_F(OptionReviewTest, SettingsChangedOnTheOptionScreenAreStoredAndRuleTheReport) {
  vp.printer_file(true);
  const Record changed = {"1", "JO BLOGGS", "2", "3", "54", "0", "1"};
  vp.script(modify_option(changed));
  ledger_stock_analysis_report(books);

  ASSERT_EQ(vp.shots.size(), 1u);
  EXPECT_NE(screen_of(vp.shots[0]).find("JO BLOGGS"), std::string::npos)
      << "the option form was on the screen:\n" << screen_of(vp.shots[0]);

  // The record as stored, read back from the file.
  d4close_every();
  const std::vector<std::string> stored = stored_records("INVEST1.DBF");
  ledger_open_books(books);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0], record_bytes(ledger_tables()[0], changed));

  // Printed (REPTYPE 1) with the name and range just typed: stocks 2 and 3
  // only, and nothing on the screen device.
  const std::string printed = testfiles::read_file("PRINTER.PRN");
  EXPECT_EQ(printed, vp.output(4));
  EXPECT_TRUE(vp.output(1).empty());
  const std::vector<std::string> lines = lines_of(printed);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[2], " Date & Time 24/12/26    08:05:09");
  EXPECT_EQ(lines[3], " JO BLOGGS      ");
  EXPECT_EQ(lines[6], " From Investment No     2 To Investment No     3");
  EXPECT_EQ(lines[8], " Stock No    2 GAMMA HOLDINGS ");
  EXPECT_EQ(printed.find("ALPHA MINES"), std::string::npos) << "stock 1 is below the range";
  EXPECT_NE(printed.find(" Stock No    3 BETA PLC"), std::string::npos);
  EXPECT_EQ(printed.back(), '\f');
  EXPECT_EQ(in_use(w4window_table()), 1) << "only the whole-screen window is left";
}

TEST_F(OptionReviewTest, UnwritablePrinterFileIsReportedAfterTheOptionScreenAndNothingPrints) {
  vp.printer_file(true);
  std::filesystem::create_directory("PRINTER.PRN");
  std::vector<Step> keys = modify_option({"1", "JO BLOGGS", "1", "99", "54", "0", "1"});
  keys.push_back(vp.snap());  // the error window
  keys.push_back(k::kEnter);
  vp.script(keys);
  ledger_stock_analysis_report(books);

  ASSERT_EQ(vp.shots.size(), 2u);
  const std::string error = screen_of(vp.shots[1]);
  EXPECT_NE(error.find("PRINTER.PRN"), std::string::npos) << error;
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_TRUE(vp.output(4).empty()) << "nothing was printed";
  EXPECT_TRUE(vp.output(1).empty()) << "nor shown";
  EXPECT_EQ(in_use(w4window_table()), 1) << "no report window is left";
}
