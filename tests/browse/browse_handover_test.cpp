// What the browse/edit screen keeps in hand across the steps of a run and
// hands back at its end: the page drawn in the data window whatever window
// the display hook leaves current, the mode-switch item still highlighted
// after it was chosen, a new ordering that lacks the shown record, and the
// whole screen cleared at the end also when the caller has a window of its
// own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browse_fixture.h"
#include "browse_session.h"
#include "dbkit/browse/browse.h"
#include "dbkit/get/get.h"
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
// on the shown record's line, moves go on from that line, and the index
// menu opens next on the ordering chosen last. AMTS is the second index
// opened, so its item's tag, not its place, picks it.
TEST(BrowseHandover, HelpAndANewOrderingLeaveTheCursorOnTheLineAndTheChoiceMarked) {
  Session s;
  write_people(ten_people());
  open_people({"NAMES", "AMTS"});
  const std::int16_t names = i4lookup("NAMES");
  ASSERT_GE(names, 0);
  i4current(names);
  s.vp.script({'Z', k::kDown, kSnap, 'H', kSnap, ' ', kSnap, 'S', 'A', kSnap, k::kDown,
               kSnap, 'S', kSnap, k::kEsc, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 6u);
  EXPECT_EQ(line_name(s.vp.snaps[0], 1), "BEN");
  EXPECT_EQ(s.vp.snaps[0].cursor_row, kFirstLineRow + 1);
  EXPECT_NE(s.vp.snaps[1].screen.find("Display this help screen."), std::string::npos);
  EXPECT_EQ(s.vp.snaps[2].cursor_row, kFirstLineRow + 1);
  EXPECT_EQ(s.vp.snaps[2].cursor_col, kNameCol);
  // In amount order (JOHN IDA .. CARL BEN ANNA) BEN stays on line 1.
  EXPECT_EQ(page_names(s.vp.snaps[3]),
            (std::vector<std::string>{"CARL", "BEN", "ANNA", ""}));
  EXPECT_EQ(s.vp.snaps[3].cursor_row, kFirstLineRow + 1);
  EXPECT_EQ(s.vp.snaps[4].cursor_row, kFirstLineRow + 2);
  EXPECT_EQ(line_name(s.vp.snaps[4], 2), "ANNA");
  // The menu again: "AMTS" is its highlighted item, "NAMES" is not.
  const Snapshot& menu = s.vp.snaps[5];
  int marked = 0;
  for (int r = 0; r < 25; ++r) {
    const std::string row = row_of(menu, r);
    for (const char* name : {"AMTS", "NAMES"}) {
      const auto at = row.find(name);
      if (at == std::string::npos) continue;
      const bool is_amts = std::string(name) == "AMTS";
      EXPECT_EQ(menu.attr(r, static_cast<int>(at)) == 0x70, is_amts) << row;
      marked += is_amts ? 1 : 0;
    }
  }
  EXPECT_EQ(marked, 1) << menu.screen;
}

// Undelete Record chosen in the Modify box clears the mark D set.
TEST(BrowseHandover, UndeleteFromTheModifyBoxClearsTheMark) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'Z', k::kDown, 'D', kSnap, k::kRight, k::kEnter, 'U', kSnap, k::kEsc, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_EQ(row_of(s.vp.snaps[0], kFirstLineRow + 1)[kNameCol - 1], '*');
  EXPECT_EQ(row_of(s.vp.snaps[1], kFirstLineRow + 1)[kNameCol - 1], ' ');
  d4close_every();
  EXPECT_EQ(stored_records("PEOPLE.DBF")[1][0], ' ');
}

namespace {

// An edit form that shows only its texts: no field to anchor the marker.
std::int16_t fieldless_form() {
  w4new(1, 0, 12, 50);
  w4set_border(kW4DoubleFrame, 7);
  w4keep_image();
  w4show(-1);
  g4drop_all(0);
  w4put_text(0, 1, "Nothing to edit");
  return w4current(-1);
}

}  // namespace

// A form without fields is drawn and left like any other: no marker, no
// record changed.
TEST(BrowseHandover, AFormWithoutFieldsRunsAndLeaves) {
  Session s;
  write_people(ten_people(), {true});
  open_people({});
  s.vp.script({kSnap, 'D', 'U', k::kDown, kSnap, 'X'});
  b4browse_edit(nullptr, fieldless_form);
  EXPECT_EQ(s.vp.script_left(), 0u);
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_EQ(row_of(s.vp.snaps[0], 2).substr(2, 15), "Nothing to edit");
  d4close_every();
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), 10u);
  EXPECT_EQ(recs[0][0], ' ');  // U after D on the first record
}

// PgDn on any line above the page's last filled line only moves to that
// line, also from the line just above it; a page that is not full ends at
// its last record.
TEST(BrowseHandover, PgDnAboveTheLastFilledLineOnlyMovesToIt) {
  struct Case {
    const char* what;
    int records;
    int downs;
  };
  const Case cases[] = {{"full page, from line 2", 10, 2},
                        {"three records, from line 1", 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    auto rows = ten_people();
    rows.resize(static_cast<std::size_t>(c.records));
    write_people(rows);
    open_people({});
    s.vp.script({'Z'});
    for (int i = 0; i < c.downs; ++i) s.vp.script({k::kDown});
    s.vp.script({k::kPgDn, kSnap, 'X'});
    run_screen();
    ASSERT_EQ(s.vp.snaps.size(), 1u);
    EXPECT_EQ(line_name(s.vp.snaps[0], 0), "ANNA");
    EXPECT_EQ(s.vp.snaps[0].cursor_row - kFirstLineRow, std::min(c.records, 4) - 1);
  }
}

namespace {

// A list whose first field stands one column in from the window's left
// edge: the marker has that column inside the window.
std::int16_t one_in_browse_line() {
  w4new(1, 0, 10, 79);
  w4set_border(kW4DoubleFrame, 7);
  w4keep_image();
  w4show(-1);
  g4drop_all(0);
  g4from_field(-1, 1, f4ref("NAME"));
  g4from_field(-1, 12, f4ref("AMOUNT"));
  return w4current(-1);
}

}  // namespace

// With one column left of the first field inside the window the marker
// stands there, and the frame keeps its side.
TEST(BrowseHandover, TheMarkerUsesTheColumnInsideTheWindowWhenThereIsOne) {
  Session s;
  write_people(ten_people(), {false, true});
  open_people({});
  s.vp.script({'Z', kSnap, 'X'});
  b4browse_edit(one_in_browse_line, people_edit_form);
  ASSERT_EQ(s.vp.snaps.size(), 1u);
  EXPECT_EQ(row_of(s.vp.snaps[0], kFirstLineRow + 1).substr(0, 5), "\xba*BEN");
  EXPECT_EQ(row_of(s.vp.snaps[0], kFirstLineRow).substr(0, 6), "\xba ANNA");
}

// A command given by its key while the bar's highlight is on another item
// leaves the highlight where it was, also a Modify ended with Esc.
TEST(BrowseHandover, CommandKeysLeaveTheBarsHighlightWhereItWas) {
  struct Case {
    const char* what;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"Modify ended with Esc", {'M', 25, 'Z', 'E', 'D', k::kEsc}},
      {"Undelete", {'U'}},
      {"Delete", {'D'}},
      {"Top", {'T'}},
      {"Bottom", {'B'}},
      {"the index menu closed", {'S', k::kEsc}},
      {"Help", {'H', ' '}},
      {"Record Number abandoned", {'R', k::kEsc}},
      {"Find abandoned", {'F', k::kEsc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    write_people(ten_people());
    open_people({"NAMES"});
    // Help, Modify, Add, then Position (column 23) highlighted.
    s.vp.script({'Z', k::kRight, k::kRight, k::kRight, kSnap});
    s.vp.script(c.keys);
    s.vp.script({kSnap, 'X'});
    run_screen();
    ASSERT_EQ(s.vp.snaps.size(), 2u);
    EXPECT_EQ(s.vp.snaps[0].attr(0, 23), 0x70);
    EXPECT_EQ(s.vp.snaps[1].attr(0, 23), 0x70);
    EXPECT_NE(s.vp.snaps[1].attr(0, 1), 0x70);
  }
}

// Help chosen as the bar's item shows its box and the screen goes on.
TEST(BrowseHandover, HelpFromTheBarKeepsTheScreen) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'Z', k::kEnter, kSnap, ' ', kSnap, 'X'});
  run_screen();
  EXPECT_EQ(s.vp.script_left(), 0u);
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_NE(s.vp.snaps[0].screen.find("Display this help screen."), std::string::npos);
  EXPECT_EQ(line_name(s.vp.snaps[1], 0), "ANNA");
}

// b4reset puts the count of changed records back to 0.
TEST(BrowseHandover, ResetForgetsTheLastRunsChanges) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'D', 'X'});
  run_screen();
  EXPECT_EQ(b4changes(), 1);
  b4reset();
  EXPECT_EQ(b4changes(), 0);
}
