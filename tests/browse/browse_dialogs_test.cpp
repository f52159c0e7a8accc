// The browse/edit screen's dialogs through the virtual platform: Help,
// Record Number (in and out of range, the no-record state), Find on
// character and numeric indexes, and a new ordering chosen from the Find
// box.
#include <gtest/gtest.h>

#include "browse_fixture.h"
#include "browse_session.h"
#include "dbkit/browse/browse.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"

using namespace browse_test;
namespace k = dbkit::keys;

namespace {

void run_screen() { b4browse_edit(people_browse_line, people_edit_form); }

bool has(const Snapshot& s, const std::string& text) {
  return s.screen.find(text) != std::string::npos;
}

// People whose name order and amount order differ.
std::vector<People> mixed_people() {
  return {{"EVE", "50.00", ""},  {"ADAM", "20.00", ""}, {"CLIO", "12.00", ""},
          {"BOB", "90.00", ""},  {"DINA", "7.50", ""},  {"FRED", "33.00", ""}};
}

}  // namespace

TEST(BrowseDialogs, HelpShowsCommandKeysAndWaitsForAKey) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'H', kSnap, 'Q', kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_TRUE(has(s.vp.snaps[0], " Help "));
  EXPECT_TRUE(has(s.vp.snaps[0], "S  Select a record ordering index."));
  EXPECT_TRUE(
      has(s.vp.snaps[0], "<Up or Down Arrow>  Move to the previous/next record."));
  // The key that closed the box was not used (Q is no command).
  EXPECT_FALSE(has(s.vp.snaps[1], "S  Select a record ordering index."));
  EXPECT_EQ(form_name(s.vp.snaps[1]), "ANNA");
}

TEST(BrowseDialogs, RecordNumberMovesOnlyToValidNumbers) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'Z', 'R', kSnap, 25});
  s.vp.script_text("99");
  s.vp.script({k::kEnter, kSnap, 'R', 25});
  s.vp.script_text("0");
  s.vp.script({k::kEnter, 'R', 25});
  s.vp.script_text("-3");
  s.vp.script({k::kEnter, kSnap, 'R', 25});
  s.vp.script_text("6");
  s.vp.script({k::kEnter, kSnap, 'R', 25});
  s.vp.script_text("2");
  s.vp.script({k::kEsc, kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 5u);
  EXPECT_TRUE(has(s.vp.snaps[0], " Record Number Command "));
  for (int r = 0; r < 25; ++r) {
    const auto at = row_of(s.vp.snaps[0], r).find(" Record Number Command ");
    if (at == std::string::npos) continue;
    EXPECT_EQ(s.vp.snaps[0].attr(r, static_cast<int>(at) + 1), 0x70);
    EXPECT_EQ(static_cast<unsigned char>(row_of(s.vp.snaps[0], r)[20]), 0xC9);
  }
  EXPECT_TRUE(has(s.vp.snaps[0], "Records in Database:       10"));
  EXPECT_TRUE(has(s.vp.snaps[0], "Enter Record Number:        1"));
  EXPECT_EQ(line_name(s.vp.snaps[1], 0), "ANNA");
  EXPECT_FALSE(has(s.vp.snaps[1], " Record Number Command "));
  EXPECT_EQ(line_name(s.vp.snaps[2], 0), "ANNA");
  // A valid number stands on the top line, the records after it below.
  EXPECT_EQ(line_name(s.vp.snaps[3], 0), "FAY");
  EXPECT_EQ(line_name(s.vp.snaps[3], 3), "IDA");
  EXPECT_EQ(s.vp.snaps[3].cursor_row, kFirstLineRow);
  // Esc leaves everything as it was.
  EXPECT_EQ(line_name(s.vp.snaps[4], 0), "FAY");
}

TEST(BrowseDialogs, RecordNumberInNoRecordStateSwitchesToRecordOrder) {
  Session s;
  write_people(ten_people());
  // The index is left empty: the screen starts with no record to show.
  open_people({"NAMES"}, /*rebuild=*/false);
  s.vp.script({kSnap, 'R', 25});
  s.vp.script_text("3");
  s.vp.script({k::kEnter, kSnap, ' ', kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 3u);
  EXPECT_EQ(form_name(s.vp.snaps[0]), "");
  EXPECT_TRUE(has(s.vp.snaps[1], " Message "));
  EXPECT_TRUE(has(s.vp.snaps[1], "To display a record, there will be an immediate"));
  EXPECT_TRUE(has(s.vp.snaps[1], "switch to record number ordering."));
  EXPECT_EQ(form_name(s.vp.snaps[2]), "CARL");
  EXPECT_EQ(i4current(-1), -1);
}

TEST(BrowseDialogs, FindOnCharacterIndex) {
  Session s;
  write_people(mixed_people());
  open_people({"AMTS", "NAMES"});
  s.vp.script({'Z', 'F', kSnap});
  s.vp.script_text("CL");
  s.vp.script({k::kEnter, kSnap, k::alt('F')});
  s.vp.script_text("ZZZ");
  s.vp.script({k::kEnter, kSnap, ' ', kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 4u);
  EXPECT_TRUE(has(s.vp.snaps[0], " Find "));
  EXPECT_TRUE(has(s.vp.snaps[0], "Find Index: NAMES"));
  EXPECT_TRUE(has(s.vp.snaps[0], "Enter the Find Information:"));
  // A shorter text finds the first key that begins with it, on line 0.
  EXPECT_EQ(line_name(s.vp.snaps[1], 0), "CLIO");
  EXPECT_EQ(line_name(s.vp.snaps[1], 1), "DINA");
  EXPECT_EQ(s.vp.snaps[1].cursor_row, kFirstLineRow);
  // Past every key: the end-of-file box with the text; the page stays.
  EXPECT_TRUE(has(s.vp.snaps[2], " The end of the file was reached finding data: "));
  EXPECT_TRUE(has(s.vp.snaps[2], "ZZZ"));
  EXPECT_EQ(line_name(s.vp.snaps[3], 0), "CLIO");
  EXPECT_EQ(s.vp.snaps[3].cursor_row, kFirstLineRow);
}

TEST(BrowseDialogs, FindOnNumericIndexReadsTheTextAsANumber) {
  Session s;
  write_people(mixed_people());
  open_people({"NAMES", "AMTS"});
  s.vp.script({'Z', 'F'});
  s.vp.script_text("12");
  s.vp.script({k::kEnter, kSnap, 'F'});
  s.vp.script_text("21");
  s.vp.script({k::kEnter, kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_EQ(line_name(s.vp.snaps[0], 0), "CLIO");  // 12.00 itself
  EXPECT_EQ(line_name(s.vp.snaps[1], 0), "FRED");  // the next greater, 33.00
  EXPECT_EQ(line_name(s.vp.snaps[1], 1), "EVE");
}

TEST(BrowseDialogs, TableWithoutIndexHasNoFindAndIgnoresFAndS) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({kSnap, 'F', 'S', kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_EQ(row_of(s.vp.snaps[0], 0).find("Find"), std::string::npos);
  EXPECT_EQ(s.vp.snaps[1].screen, s.vp.snaps[0].screen);
}

TEST(BrowseDialogs, NewOrderingFromFindBoxKeepsCurrentRecord) {
  Session s;
  write_people(mixed_people());
  open_people({"AMTS", "NAMES"});
  // In name order ADAM BOB CLIO DINA EVE FRED; go to line 1 (BOB). The
  // Find box is the fifth bar item; S opens the index menu below it, A
  // chooses AMTS. In amount order DINA CLIO ADAM FRED EVE BOB: BOB stays
  // the shown record on line 1, after EVE.
  s.vp.script({'Z', k::kDown, kSnap});
  s.vp.script({k::kRight, k::kRight, k::kRight, k::kRight, k::kEnter, kSnap});
  s.vp.script({'S', kSnap, 'A', kSnap, k::kEsc, kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 5u);
  EXPECT_EQ(line_name(s.vp.snaps[0], 1), "BOB");
  EXPECT_TRUE(has(s.vp.snaps[1], "Select Record Ordering Index"));
  EXPECT_TRUE(has(s.vp.snaps[2], "Record Number Ordering"));
  EXPECT_TRUE(has(s.vp.snaps[2], "AMTS"));
  // After the choice the Find box is still open and the page re-synced.
  EXPECT_TRUE(has(s.vp.snaps[3], "Select Record Ordering Index"));
  EXPECT_FALSE(has(s.vp.snaps[3], "Record Number Ordering"));
  EXPECT_EQ(line_name(s.vp.snaps[3], 1), "BOB");
  EXPECT_EQ(line_name(s.vp.snaps[4], 0), "EVE");
  EXPECT_EQ(line_name(s.vp.snaps[4], 1), "BOB");
  EXPECT_EQ(line_name(s.vp.snaps[4], 2), "");
  EXPECT_EQ(s.vp.snaps[4].cursor_row, kFirstLineRow + 1);
  EXPECT_FALSE(has(s.vp.snaps[4], "Select Record Ordering Index"));
}

TEST(BrowseDialogs, RecordNumberOrderingChosenWithS) {
  Session s;
  write_people(mixed_people());
  open_people({"AMTS", "NAMES"});
  s.vp.script({'Z', 'S', 'R', kSnap, 'F', kSnap, k::kEsc, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  // Find still seeks in the most recently opened index.
  EXPECT_TRUE(has(s.vp.snaps[1], "Find Index: NAMES"));
  // ADAM (record 2) stays the shown record on line 0; record order follows.
  EXPECT_EQ(line_name(s.vp.snaps[0], 0), "ADAM");
  EXPECT_EQ(line_name(s.vp.snaps[0], 1), "CLIO");
  EXPECT_EQ(i4current(-1), -1);
}
