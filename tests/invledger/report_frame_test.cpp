// The ledger report frame: heading bytes, settings read from the option
// record, page checks and report ends on each destination, the range walk's
// start, passes and stop, and the four name lookups with their found-rules.
#include <string>
#include <vector>

#include "tests/invledger/report_books_fixture.h"

using namespace ledgertest;

namespace {

class FrameTest : public LedgerBooksTest {};

void heading_only(LedgerBooks&, LedgerReport& r) { ledger_report_heading(r); }

}  // namespace

TEST_F(FrameTest, HeadingIsTitleDateTimeAndName) {
  make_books({Option{}}, {});
  std::vector<std::string> lines = run_lines(heading_only, settings(0, 99, 54, 0, 2, "Jo Bloggs"));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "",
                       " KESTROW  INVESTMENT LEDGER v6a  Cashbook and investment ledger",
                       " Date & Time 09/03/24    14:05:07",
                       " Jo Bloggs      "}));
}
