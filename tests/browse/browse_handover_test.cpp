// What the browse/edit screen keeps in hand across the steps of a run and
// hands back at its end: the page drawn in the data window whatever window
// the display hook leaves current, the mode-switch item still highlighted
// after it was chosen, a new ordering that lacks the shown record, and the
// whole screen cleared at the end also when the caller has a window of its
// own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse_fixture.h"
#include "browse_session.h"
#include "dbkit/browse/browse.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window.h"

using namespace browse_test;
namespace k = dbkit::keys;

namespace {

void run_screen() { b4browse_edit(people_browse_line, people_edit_form); }

std::vector<std::string> page_names(const Snapshot& s) {
  std::vector<std::string> out;
  for (int i = 0; i < 4; ++i) out.push_back(line_name(s, i));
  return out;
}

}  // namespace

// A hook that makes another window current (as one writing into a window
// of its own does) still gets every line's fields drawn in the data window.
TEST(BrowseHandover, AHookThatLeavesAnotherWindowCurrentKeepsThePage) {
  Session s;
  write_people(ten_people());
  open_people({});
  b4set_hook([](std::int16_t, std::int16_t) { w4current(0); });
  s.vp.script({'Z', kSnap, k::kPgDn, k::kPgDn, kSnap, 'X'});
  run_screen();
  b4set_hook(nullptr);
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_EQ(page_names(s.vp.snaps[0]),
            (std::vector<std::string>{"ANNA", "BEN", "CARL", "DORA"}));
  EXPECT_EQ(page_names(s.vp.snaps[1]),
            (std::vector<std::string>{"EMIL", "FAY", "GUS", "HAL"}));
}

// Enter on the mode-switch item switches and leaves the highlight on that
// item, whose text now names the other mode: a second Enter switches back.
TEST(BrowseHandover, TheModeSwitchItemStaysHighlightedAfterItIsChosen) {
  Session s;
  write_people(ten_people());
  open_people({});
  // Help, Modify, Add, Position, then the mode-switch item at column 34.
  s.vp.script({k::kRight, k::kRight, k::kRight, k::kRight, k::kEnter, kSnap,
               k::kEnter, kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_EQ(row_of(s.vp.snaps[0], 0).substr(34, 6), "Edit  ");
  EXPECT_EQ(s.vp.snaps[0].attr(0, 34), 0x70);
  EXPECT_NE(s.vp.snaps[0].attr(0, 1), 0x70);
  EXPECT_EQ(line_name(s.vp.snaps[0], 0), "ANNA");
  EXPECT_EQ(row_of(s.vp.snaps[1], 0).substr(34, 6), "Browse");
  EXPECT_EQ(s.vp.snaps[1].attr(0, 34), 0x70);
  EXPECT_EQ(form_name(s.vp.snaps[1]), "ANNA");
  EXPECT_EQ(s.vp.snaps[1].screen.find("Display this help screen."), std::string::npos);
}

// An ordering chosen while the shown record has no key in it (an index
// made before the last records were added) starts from that order's first
// record instead of standing on a record the order does not hold.
TEST(BrowseHandover, ANewOrderingWithoutTheShownRecordStartsAtItsFirst) {
  Session s;
  auto rows = ten_people();
  write_people({rows.begin(), rows.begin() + 6});
  open_people({"AMTS"});
  d4close_every();
  std::vector<std::vector<std::string>> records;
  for (const auto& r : rows) records.push_back({r.name, r.amount, r.born});
  write_table("PEOPLE.DBF",
              {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8, 0}},
              records);
  open_people({"AMTS"}, /*rebuild=*/false);
  i4current(-1);
  s.vp.script({'Z', 'R', 25});
  s.vp.script_text("8");
  s.vp.script({k::kEnter, kSnap, 'S', 'A', kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_EQ(line_name(s.vp.snaps[0], 0), "HAL");
  // AMTS holds the first six records, amounts 100.00 down to 50.00.
  EXPECT_EQ(page_names(s.vp.snaps[1]),
            (std::vector<std::string>{"FAY", "EMIL", "DORA", "CARL"}));
  EXPECT_EQ(s.vp.snaps[1].cursor_row, kFirstLineRow);
}

// The caller's own window is current when the screen starts; at the end
// every row is blank, the data window's and the bar's too, and the caller's
// window is current again.
TEST(BrowseHandover, TheWholeScreenIsClearedAtTheEndBesideTheCallersWindow) {
  Session s;
  write_people(ten_people());
  open_people({});
  const std::int16_t mine = w4new(20, 0, 22, 79);
  w4show(-1);
  w4put_text(0, 0, "CALLER");
  s.vp.script({'Z', kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 1u);
  EXPECT_EQ(line_name(s.vp.snaps[0], 0), "ANNA");
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(s.vp.row_text(r), std::string(80, ' ')) << r;
  EXPECT_EQ(w4current(-1), mine);
  w4close_window(mine);
}

// After the Help box and after an ordering chosen with S the cursor is back
// on the shown record's line, and the index menu opens next on the ordering
// chosen last.
TEST(BrowseHandover, HelpAndANewOrderingLeaveTheCursorOnTheLineAndTheChoiceMarked) {
  Session s;
  write_people(ten_people());
  open_people({"AMTS", "NAMES"});
  s.vp.script({'Z', k::kDown, kSnap, 'H', kSnap, ' ', kSnap, 'S', 'A', kSnap, 'S', kSnap,
               k::kEsc, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 5u);
  EXPECT_EQ(s.vp.snaps[0].cursor_row, kFirstLineRow + 1);
  EXPECT_NE(s.vp.snaps[1].screen.find("Display this help screen."), std::string::npos);
  EXPECT_EQ(s.vp.snaps[2].cursor_row, kFirstLineRow + 1);
  EXPECT_EQ(s.vp.snaps[2].cursor_col, kNameCol);
  // BEN in amount order: JOHN IDA HAL GUS FAY EMIL DORA CARL BEN ANNA.
  EXPECT_EQ(line_name(s.vp.snaps[3], 1), "BEN");
  EXPECT_EQ(s.vp.snaps[3].cursor_row, kFirstLineRow + 1);
  // The menu again: "AMTS" is its highlighted item.
  const Snapshot& menu = s.vp.snaps[4];
  bool found = false;
  for (int r = 0; r < 25; ++r) {
    const std::string row = row_of(menu, r);
    const auto at = row.find("AMTS");
    if (at == std::string::npos) continue;
    found = true;
    EXPECT_EQ(menu.attr(r, static_cast<int>(at)), 0x70) << row;
    const auto other = row_of(menu, r - 1).find("Record Number Ordering");
    ASSERT_NE(other, std::string::npos);
    EXPECT_NE(menu.attr(r - 1, static_cast<int>(other)), 0x70);
  }
  EXPECT_TRUE(found) << menu.screen;
}
