// The browse/edit screen driven through the virtual platform: keys in,
// display memory and the stored files out. Moving, paging, Top and Bottom,
// Modify, Add, Delete, the bar and its boxes, the empty table.
#include <gtest/gtest.h>

#include "browse_fixture.h"
#include "browse_session.h"
#include "dbkit/browse/browse.h"
#include "dbkit/get/get.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/window/window.h"

using namespace browse_test;
namespace k = dbkit::keys;

namespace {

int cursor_line(const Snapshot& s) { return s.cursor_row - kFirstLineRow; }

std::vector<std::string> page_names(const Snapshot& s) {
  std::vector<std::string> out;
  for (int i = 0; i < 4; ++i) out.push_back(line_name(s, i));
  return out;
}

void run_screen() { b4browse_edit(people_browse_line, people_edit_form); }

}  // namespace

TEST(BrowseScreen, EmptyTableStartsBlankIgnoresRecordCommandsAndAddsFirst) {
  Session s;
  write_people({});
  open_people({});
  s.vp.script({kSnap, 'M', 'D', 'U', kSnap, 'A'});
  s.vp.script_text("DAVE");
  s.vp.script({k::kEnter});
  s.vp.script_text("12");
  s.vp.script({k::kEnter, k::kEnter, kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 3u);
  const std::string bar = row_of(s.vp.snaps[0], 0);
  EXPECT_EQ(bar.substr(0, 56),
            " Help   Modify   Add   Position   Browse   Exit         ")
      << bar;
  EXPECT_EQ(form_name(s.vp.snaps[0]), "");
  // M, D and U on no record change nothing at all.
  EXPECT_EQ(s.vp.snaps[1].screen, s.vp.snaps[0].screen);
  EXPECT_EQ(form_name(s.vp.snaps[2]), "DAVE");
  d4close_every();
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0], " DAVE         12.00        ");
}

// Paging in browse mode over ten records with four lines a page: each step's
// first record on the page and the cursor's line.
TEST(BrowseScreen, LineAndPageMovesInBrowseMode) {
  Session s;
  write_people(ten_people());
  open_people({});
  struct Step {
    std::vector<int> keys;
    const char* first;
    int line;
  };
  const std::vector<Step> steps = {
      {{'Z'}, "ANNA", 0},
      {{k::kUp}, "ANNA", 0},  // Up on the first record
      {{k::kDown, k::kDown, k::kDown}, "ANNA", 3},
      {{k::kDown}, "BEN", 3},  // off the last line: the page moves by one
      {{k::kPgUp}, "BEN", 0},  // to the page's first line only
      {{k::kPgUp}, "ANNA", 0},
      {{k::kDown}, "ANNA", 1},
      {{k::kPgDn}, "ANNA", 3},  // to the last filled line only
      {{k::kPgDn}, "EMIL", 3},  // a page on
      {{k::kPgDn}, "GUS", 3},   // past the end: the page ends at the last
      {{k::kDown}, "GUS", 3},   // Down on the last record
      {{'T'}, "ANNA", 0},
  };
  for (const auto& st : steps) {
    s.vp.script(st.keys);
    s.vp.script({kSnap});
  }
  s.vp.script({'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(line_name(s.vp.snaps[i], 0), steps[i].first)
        << s.vp.snaps[i].screen;
    EXPECT_EQ(cursor_line(s.vp.snaps[i]), steps[i].line);
    EXPECT_EQ(s.vp.snaps[i].cursor_col, kNameCol);
  }
  EXPECT_EQ(page_names(s.vp.snaps[9]),
            (std::vector<std::string>{"GUS", "HAL", "IDA", "JOHN"}));
}

TEST(BrowseScreen, BottomOnLongAndShortTables) {
  {
    Session s;
    write_people(ten_people());
    open_people({});
    s.vp.script({'Z', 'B', kSnap, 'E', kSnap, 'B', kSnap, 'X'});
    run_screen();
    ASSERT_EQ(s.vp.snaps.size(), 3u);
    EXPECT_EQ(page_names(s.vp.snaps[0]),
              (std::vector<std::string>{"GUS", "HAL", "IDA", "JOHN"}));
    EXPECT_EQ(cursor_line(s.vp.snaps[0]), 3);
    // The edit form keeps the record; Bottom there shows the last one too.
    EXPECT_EQ(form_name(s.vp.snaps[1]), "JOHN");
    EXPECT_EQ(form_name(s.vp.snaps[2]), "JOHN");
  }
  {
    Session s;
    auto rows = ten_people();
    rows.resize(2);
    write_people(rows);
    open_people({});
    s.vp.script({'Z', 'B', kSnap, 'X'});
    run_screen();
    ASSERT_EQ(s.vp.snaps.size(), 1u);
    EXPECT_EQ(page_names(s.vp.snaps[0]),
              (std::vector<std::string>{"ANNA", "BEN", "", ""}));
    EXPECT_EQ(cursor_line(s.vp.snaps[0]), 1);
  }
}

TEST(BrowseScreen, ModifyEndedByEscEnterAndPgDn) {
  Session s;
  write_people(ten_people());
  open_people({});
  // Esc: nothing written, the stored name back on the line.
  s.vp.script({'Z', 'M', 25});
  s.vp.script_text("ZED");
  s.vp.script({kSnap, k::kEsc, kSnap});
  // Enter through the fields: written, the cursor stays on the line.
  s.vp.script({'M', 25});
  s.vp.script_text("YAN");
  s.vp.script({k::kEnter, k::kEnter, k::kEnter, kSnap});
  // PgDn: written, then a page down from line 1 to the last filled line.
  s.vp.script({k::kDown, 'M', 25});
  s.vp.script_text("XAV");
  s.vp.script({k::kPgDn, kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 4u);
  // While the form is read the line's fields are in reverse video.
  EXPECT_EQ(line_name(s.vp.snaps[0], 0), "ZED");
  EXPECT_EQ(s.vp.snaps[0].attr(kFirstLineRow, kNameCol), 0x70);
  EXPECT_EQ(s.vp.snaps[0].attr(kFirstLineRow + 1, kNameCol), 7);
  EXPECT_EQ(line_name(s.vp.snaps[1], 0), "ANNA");
  EXPECT_EQ(s.vp.snaps[1].attr(kFirstLineRow, kNameCol), 7);
  EXPECT_EQ(line_name(s.vp.snaps[2], 0), "YAN");
  EXPECT_EQ(cursor_line(s.vp.snaps[2]), 0);
  EXPECT_EQ(line_name(s.vp.snaps[3], 1), "XAV");
  EXPECT_EQ(cursor_line(s.vp.snaps[3]), 3);
  d4close_every();
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), 10u);
  EXPECT_EQ(recs[0].substr(0, 11), " YAN       ");
  EXPECT_EQ(recs[1].substr(0, 11), " XAV       ");
  EXPECT_EQ(recs[2].substr(0, 11), " CARL      ");
}

// Down through the fields and past the last one ends the form as Enter does:
// the record is written and the cursor stays on its line.
TEST(BrowseScreen, ModifyEndedByDownStaysOnTheLine) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'Z', k::kDown, 'M', 25});
  s.vp.script_text("BOB");
  s.vp.script({k::kDown, k::kDown, k::kDown, kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 1u);
  EXPECT_EQ(line_name(s.vp.snaps[0], 1), "BOB");
  EXPECT_EQ(line_name(s.vp.snaps[0], 2), "CARL");
  EXPECT_EQ(cursor_line(s.vp.snaps[0]), 1);
  EXPECT_EQ(s.vp.snaps[0].attr(kFirstLineRow + 1, kNameCol), 7);
  d4close_every();
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), 10u);
  EXPECT_EQ(recs[1].substr(0, 11), " BOB       ");
}

TEST(BrowseScreen, AddCopyStartsFromShownRecordAndEscPutsPageBack) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'Z', k::kDown, kSnap, 'C', kSnap, k::kEsc, kSnap});
  s.vp.script({'C', k::kEnter, k::kEnter, k::kEnter, kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 4u);
  // While the copy is edited it stands on the line after the page's last.
  EXPECT_EQ(line_name(s.vp.snaps[1], 3), "BEN");
  EXPECT_EQ(s.vp.snaps[2].screen, s.vp.snaps[0].screen);
  EXPECT_EQ(cursor_line(s.vp.snaps[2]), 1);
  // Added as record 11, shown at the end of record order on the last line.
  EXPECT_EQ(page_names(s.vp.snaps[3]),
            (std::vector<std::string>{"HAL", "IDA", "JOHN", "BEN"}));
  EXPECT_EQ(cursor_line(s.vp.snaps[3]), 3);
  d4close_every();
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), 11u);
  EXPECT_EQ(recs[10], recs[1]);
}

TEST(BrowseScreen, DeleteMarksAtOnceAndUndeleteClears) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'Z', k::kDown, 'D', kSnap, 'U', kSnap, 'D', 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_EQ(row_of(s.vp.snaps[0], kFirstLineRow + 1)[kNameCol - 1], '*');
  EXPECT_EQ(line_name(s.vp.snaps[0], 1), "BEN");  // stays on the page
  EXPECT_EQ(row_of(s.vp.snaps[1], kFirstLineRow + 1)[kNameCol - 1], ' ');
  d4close_every();
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), 10u);
  EXPECT_EQ(recs[1][0], '*');
  EXPECT_EQ(recs[0][0], ' ');
}

TEST(BrowseScreen, LettersInOpenBoxSelectItemsAltLettersActEscIgnoredOnBar) {
  Session s;
  write_people(ten_people());
  open_people({});
  // Open the Modify box (second bar item): A and Z are no items there, so
  // nothing happens; Alt-Z switches to browse mode from inside the box.
  s.vp.script({kSnap, k::kRight, k::kEnter, kSnap, 'A', 'Z', kSnap});
  s.vp.script({k::alt('Z'), kSnap, k::kEsc, k::kEsc, k::kEsc, kSnap});
  // The Position box: B is its Bottom item.
  s.vp.script({k::kRight, k::kRight, k::kEnter, 'B', kSnap});
  // Alt-X inside a box leaves the whole screen.
  s.vp.script({k::alt('X')});
  run_screen();
  EXPECT_EQ(s.vp.script_left(), 0u);
  ASSERT_EQ(s.vp.snaps.size(), 6u);
  EXPECT_TRUE(s.vp.snaps[1].screen.find("Modify Record") != std::string::npos);
  EXPECT_EQ(s.vp.snaps[2].screen, s.vp.snaps[1].screen);
  // Browse mode now; the box is drawn again over the page's top.
  EXPECT_TRUE(s.vp.snaps[3].screen.find("Browse People") != std::string::npos);
  EXPECT_TRUE(s.vp.snaps[3].screen.find("Modify Record") != std::string::npos);
  // Esc closed the box; more Esc on the bar kept the screen running.
  EXPECT_TRUE(s.vp.snaps[4].screen.find("Modify Record") == std::string::npos);
  EXPECT_TRUE(row_of(s.vp.snaps[4], 0).find("Edit  ") != std::string::npos);
  EXPECT_EQ(line_name(s.vp.snaps[4], 0), "ANNA");
  EXPECT_EQ(page_names(s.vp.snaps[5]),
            (std::vector<std::string>{"GUS", "HAL", "IDA", "JOHN"}));
  d4close_every();
  EXPECT_EQ(stored_records("PEOPLE.DBF").size(), 10u);
}

TEST(BrowseScreen, ModeSwitchLettersOnlyInTheirMode) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'E', kSnap, 'Z', 'Z', kSnap, 'E', kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 3u);
  EXPECT_EQ(form_name(s.vp.snaps[0]), "ANNA");  // E in edit mode: nothing
  EXPECT_TRUE(row_of(s.vp.snaps[0], 0).find("Browse") != std::string::npos);
  EXPECT_EQ(line_name(s.vp.snaps[1], 0), "ANNA");
  EXPECT_TRUE(row_of(s.vp.snaps[1], 0).find("Edit  ") != std::string::npos);
  EXPECT_EQ(form_name(s.vp.snaps[2]), "ANNA");
}

TEST(BrowseScreen, DisplayHookSeesEveryLineRowAndTheModifiedLine) {
  static std::vector<int> rows;
  static std::vector<std::string> names;
  rows.clear();
  names.clear();
  Session s;
  write_people(ten_people());
  open_people({});
  b4set_hook([](std::int16_t, std::int16_t row) {
    rows.push_back(row);
    names.emplace_back(f4data_at(f4ref("NAME")), 10);
  });
  s.vp.script({'Z'});
  s.vp.script({k::kDown, 'M', 25});
  s.vp.script_text("KAY");
  s.vp.script({k::kEnter, k::kEnter, k::kEnter, k::kCtrlC});
  run_screen();
  b4set_hook(nullptr);
  // The edit form's first field row, then the four browse lines.
  ASSERT_GE(rows.size(), 9u);
  EXPECT_EQ(rows[0], 0);
  EXPECT_EQ(std::vector<int>(rows.begin() + 1, rows.begin() + 5),
            (std::vector<int>{3, 4, 5, 6}));
  // After the form of line 1 is read and before the record is written the
  // hook sees line 1's row and the edited buffer; the page is then redrawn.
  EXPECT_EQ(rows[5], 4);
  EXPECT_EQ(names[5], "KAY       ");
  EXPECT_EQ(std::vector<int>(rows.end() - 4, rows.end()),
            (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(s.vp.script_left(), 0u);  // Ctrl-C left the screen
}

// Reads lock nothing while the screen runs; afterwards the caller's mode is
// back, no lock of the table is left (not even the whole-file lock of the
// open) and the screen is clear.
TEST(BrowseScreen, LockModeDuringTheScreenAndNoLockLeftAfter) {
  static int mode_seen;
  mode_seen = -1;
  Session s;
  write_people(ten_people());
  const std::int16_t t = d4open_table("PEOPLE");
  ASSERT_GE(t, 0);
  ASSERT_EQ(d4table(t)->lock_state, kD4FileLocked);
  open_people({});
  d4hold(-1, 1);  // as d4open_table leaves it
  d4read_lock_mode(1);
  b4set_hook([](std::int16_t, std::int16_t) { mode_seen = d4read_lock_mode(5); });
  s.vp.script({'M', 25});
  s.vp.script_text("NEW");
  s.vp.script({k::kEnter, k::kEnter, k::kEnter, 'A'});
  s.vp.script_text("ADD");
  s.vp.script({k::kEnter, k::kEnter, k::kEnter, 'X'});
  run_screen();
  b4set_hook(nullptr);
  EXPECT_EQ(mode_seen, 2);
  EXPECT_EQ(d4read_lock_mode(5), 1);
  EXPECT_EQ(d4table(t)->lock_state, kD4NoFileLock);
  EXPECT_EQ(d4table(t)->locked_record, 0);
  for (int r = 0; r < 25; ++r)
    EXPECT_EQ(s.vp.row_text(r), std::string(80, ' ')) << r;
}

// In index order the new record is drawn on the line where it was typed,
// with the records before it in that order above it.
TEST(BrowseScreen, AddInIndexOrderShowsTheRecordWhereItWasTyped) {
  Session s;
  write_people(ten_people());
  open_people({"NAMES"});
  s.vp.script({'Z', 'A'});
  s.vp.script_text("EVA");
  s.vp.script({k::kEnter, k::kEnter, k::kEnter, kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 1u);
  EXPECT_EQ(page_names(s.vp.snaps[0]),
            (std::vector<std::string>{"CARL", "DORA", "EMIL", "EVA"}));
  EXPECT_EQ(cursor_line(s.vp.snaps[0]), 3);
}

// Paging keys act while a box is open; the box comes back over the page.
TEST(BrowseScreen, PagingWhileABoxIsOpen) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'Z', k::kRight, k::kRight, k::kRight, k::kEnter, k::kPgDn,
               k::kPgDn, kSnap, k::kEsc, kSnap, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_NE(s.vp.snaps[0].screen.find("Bottom"), std::string::npos);
  EXPECT_EQ(page_names(s.vp.snaps[1]),
            (std::vector<std::string>{"EMIL", "FAY", "GUS", "HAL"}));
  EXPECT_EQ(cursor_line(s.vp.snaps[1]), 3);
}

// A record added while the shown record is marked for deletion is a live
// record: its line shows no marker while it is typed and it is stored
// unmarked, also when it is a copy of the marked record (which stays marked).
TEST(BrowseScreen, RecordAddedBesideAMarkedRecordIsLive) {
  struct Case {
    const char* what;
    bool browse;
    int add_key;
  };
  const Case cases[] = {{"copy in the list", true, 'C'},
                        {"copy in the form", false, 'C'},
                        {"blank in the form", false, 'A'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Session s;
    write_people(ten_people(), {false, true});
    open_people({});
    if (c.browse) s.vp.script({'Z'});
    s.vp.script({k::kDown, c.add_key, kSnap});
    if (c.add_key == 'A') s.vp.script_text("NEW");
    s.vp.script({k::kEnter, k::kEnter, k::kEnter, 'X'});
    run_screen();
    ASSERT_EQ(s.vp.snaps.size(), 1u);
    // The line being typed is the page's last (browse) or the form's row.
    const int row = c.browse ? kFirstLineRow + 3 : kFormRow;
    const int col = c.browse ? kNameCol - 1 : kFormCol - 1;
    EXPECT_EQ(row_of(s.vp.snaps[0], row)[col], ' ');
    d4close_every();
    const auto recs = stored_records("PEOPLE.DBF");
    ASSERT_EQ(recs.size(), 11u);
    EXPECT_EQ(recs[1][0], '*');
    EXPECT_EQ(recs[10][0], ' ');
    if (c.add_key == 'C') {
      EXPECT_EQ(recs[10].substr(1), recs[1].substr(1));
    }
  }
}

namespace {

// A list whose first field stands at the window's left edge, as the ledger's
// transactions list has it.
std::int16_t edge_browse_line() {
  w4new(1, 0, 10, 79);
  w4set_border(kW4DoubleFrame, 7);
  w4keep_image();
  w4show(-1);
  g4drop_all(0);
  g4from_field(-1, 0, f4ref("NAME"));
  g4from_field(-1, 11, f4ref("AMOUNT"));
  return w4current(-1);
}

}  // namespace

// With no column left of the first field inside the window the marker stands
// on the frame's left side, over which the frame comes back when the mark is
// cleared; the field itself is not written over.
TEST(BrowseScreen, MarkerOfAListStartingAtTheLeftEdgeStandsOnTheFrame) {
  Session s;
  write_people(ten_people(), {false, false, true});
  open_people({});
  s.vp.script({'Z', kSnap, k::kDown, 'D', kSnap, 'U', kSnap, 'X'});
  b4browse_edit(edge_browse_line, people_edit_form);
  ASSERT_EQ(s.vp.snaps.size(), 3u);
  const int first = kFirstLineRow;
  // CARL, stored marked, shows it when the page is drawn.
  EXPECT_EQ(row_of(s.vp.snaps[0], first + 2).substr(0, 5), "*CARL");
  EXPECT_EQ(row_of(s.vp.snaps[0], first + 1).substr(0, 4), "\xba" "BEN");
  EXPECT_EQ(row_of(s.vp.snaps[1], first + 1).substr(0, 4), "*BEN");
  EXPECT_EQ(row_of(s.vp.snaps[2], first + 1).substr(0, 4), "\xba" "BEN");
  EXPECT_EQ(s.vp.snaps[2].attr(first + 1, 0), 7);
}
