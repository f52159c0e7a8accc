// Menu layouts on the screen: the vertical box and its frame, the grid down
// and across, the bar with pull-down boxes, the bar with a message line, and
// the window check of the layout routines.
#include <string>
#include <vector>

#include "dbkit/platform/keys.h"
#include "dbkit/window/error.h"
#include "menu_fixture.h"

namespace k = dbkit::keys;

namespace {

TEST_F(MenuTest, BoxOfFifteenItemsSitsInItsFrameAndRestoresTheScreen) {
  w4clear_rows(-1);
  std::vector<std::string> texts;
  for (int i = 1; i <= 15; ++i) texts.push_back("Item " + std::to_string(i));
  texts[6] = "Longest item text";  // 17 characters
  std::int16_t w = w4new(-1, -1, -1, -1);
  for (const auto& t : texts) n4item_add(t.c_str());
  EXPECT_EQ(n4calc(w, 5, 20), w);
  const W4Window* r = w4record(w);
  EXPECT_EQ(r->first_row, 6);
  EXPECT_EQ(r->first_col, 21);
  EXPECT_EQ(r->rows, 15);
  EXPECT_EQ(r->cols, 19);

  EXPECT_EQ(run(w, {k::kEsc}), 27);
  const Snapshot& s = shots.at(0);
  const int right = 20 + 17 + 3;
  EXPECT_EQ(s.ch(5, 20), 0332);
  EXPECT_EQ(s.ch(5, right), 0277);
  EXPECT_EQ(s.ch(21, 20), 0300);
  EXPECT_EQ(s.ch(21, right), 0331);
  EXPECT_EQ(s.ch(5, 21), 0304);
  EXPECT_EQ(s.ch(21, right - 1), 0304);
  EXPECT_EQ(s.ch(13, 20), 0263);
  EXPECT_EQ(s.attr(5, 20), 7);
  EXPECT_EQ(s.ch(5, right + 1), ' ');
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(s.text(6 + i, 22, static_cast<int>(texts[i].size())), texts[i]) << i;
    EXPECT_EQ(s.attr(6 + i, 21), 0x1E) << "window colour left of the item";
  }
  // The first item is highlighted; the others are in the item colour, whose
  // yellow is bright already, so the bright hot-key letter looks the same.
  EXPECT_EQ(s.attr(6, 22), 0x70);
  EXPECT_EQ(s.attr(6, 25), 0x70);
  EXPECT_EQ(s.attr(7, 22), 0x0E);
  EXPECT_EQ(s.attr(7, 23), 0x0E);
  EXPECT_EQ(s.ch(22, 22), ' ');

  // Leaving restores what the box covered and hides the window.
  EXPECT_EQ(vp.ch(5, 20), ' ');
  EXPECT_EQ(vp.attr(5, 20), 7);
  EXPECT_EQ(vp.attr(6, 22), 7);
  EXPECT_EQ(r->shown, 0);
}

TEST_F(MenuTest, BoxKeepsItsTitleWidthAndFitsOnTheScreen) {
  // The title counts less its two blanks; a box past the right edge moves left
  // and one past the bottom gets fewer rows.
  std::int16_t w = w4new(-1, -1, -1, -1);
  w4set_title(0, -1, " A much longer title ", 15);
  n4item_add("One");
  n4item_add("Two");
  n4item_add("Six");
  n4calc(w, 21, 70);
  const W4Window* r = w4record(w);
  EXPECT_EQ(r->cols, 21);           // 21 - 2 + 2
  EXPECT_EQ(r->first_col, 80 - 21 - 2 + 1);
  EXPECT_EQ(r->rows, 2);            // 25 - 2 - 21
  EXPECT_EQ(r->first_row, 22);
  EXPECT_NE(r->frame, nullptr);
  EXPECT_EQ(run(w, {k::kEnd, k::kEsc}), 27);
  // Two rows show the first two items; End scrolls to the third.
  EXPECT_EQ(shots[0].text(22, r->first_col + 1, 3), "One");
  EXPECT_EQ(shots[0].text(23, r->first_col + 1, 3), "Two");
  EXPECT_EQ(shots[1].text(22, r->first_col + 1, 3), "Two");
  EXPECT_EQ(shots[1].text(23, r->first_col + 1, 3), "Six");
  EXPECT_EQ(shots[1].attr(23, r->first_col + 1), 0x70);
  EXPECT_EQ(shots[0].text(21, r->first_col + 1, 15), "A much longer t");
}

TEST_F(MenuTest, GridFillsDownColumnsOrAlongRows) {
  struct Case {
    bool across;
    int key;       // moves to the next item
    int row[6], col[6];
  } cases[] = {
      {false, k::kDown, {0, 1, 0, 1, 0, 1}, {1, 1, 11, 11, 21, 21}},
      {true, k::kRight, {0, 0, 0, 0, 0, 0}, {1, 11, 21, 31, 41, 51}},
  };
  const char* texts[] = {"aa", "bb", "cc", "dd", "ee", "ff"};
  for (const Case& c : cases) {
    w4reset_system();
    std::int16_t w = w4new(2, 0, 3, 79);
    for (const char* t : texts) n4item_add(t);
    n4item_width(10);
    if (c.across) n4across();
    EXPECT_EQ(run(w, {c.key, k::kEsc}), 27);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(shots[0].text(2 + c.row[i], c.col[i], 2), texts[i]) << c.across << i;
    EXPECT_EQ(shots[1].attr(2 + c.row[1], c.col[1]), 0x70) << c.across;
    EXPECT_EQ(shots[1].attr(2 + c.row[0], c.col[0] + 1), 0x0E) << c.across;
  }
}

TEST_F(MenuTest, PullDownBarPlacesItsBoxesUnderItsItems) {
  static std::int16_t file_box, edit_box;
  std::int16_t file_menu = w4new(-1, -1, -1, -1);
  n4item_add("Open");
  n4item_add("Close");
  file_box = file_menu;
  std::int16_t edit_menu = w4new(-1, -1, -1, -1);
  n4item_add("Cut");
  edit_box = edit_menu;

  std::int16_t bar = w4new(-1, -1, -1, -1);
  n4item_add("File");
  n4item_key_routine(n4open_submenu);
  n4item_submenu(&file_box);
  n4item_add("Edit");
  n4item_key_routine(n4open_submenu);
  n4item_submenu(&edit_box);
  EXPECT_EQ(n4pulldown(bar), 0);

  const W4Window* b = w4record(bar);
  EXPECT_EQ(b->first_row, 0);
  EXPECT_EQ(b->rows, 1);
  EXPECT_EQ(b->cols, 8 + 4 + 3 - 2);
  EXPECT_EQ(b->across, 1);
  EXPECT_EQ(w4record(file_menu)->first_row, 2);
  EXPECT_EQ(w4record(file_menu)->first_col, 2);
  EXPECT_EQ(w4record(edit_menu)->first_col, 9);
  EXPECT_EQ(w4record(edit_menu)->leave_on_arrows, 1);

  // The File box opens at once; Right leaves it and the bar moves to Edit,
  // whose box opens; Esc there leaves the whole bar.
  std::int16_t caller = w4current(0);
  EXPECT_EQ(run(bar, {k::kRight, k::kEsc}), 27);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].text(0, 1, 4), "File");
  EXPECT_EQ(shots[0].attr(0, 1), 0x70);
  EXPECT_EQ(shots[0].text(0, 8, 4), "Edit");
  EXPECT_EQ(shots[0].ch(1, 1), 0332);
  EXPECT_EQ(shots[0].text(2, 3, 4), "Open");
  EXPECT_EQ(shots[0].depth, 2);
  EXPECT_EQ(shots[1].ch(1, 8), 0332);
  EXPECT_EQ(shots[1].text(2, 10, 3), "Cut");
  EXPECT_EQ(shots[1].ch(2, 3), 0);  // the File box was taken away
  EXPECT_EQ(shots[1].attr(0, 8), 0x70);
  EXPECT_EQ(w4current(-1), 0);
  EXPECT_NE(caller, 0);
}

TEST_F(MenuTest, LotusBarMovesTheMessageLineBelowIt) {
  static std::int16_t sub_bar;
  sub_bar = w4new(-1, -1, -1, -1);
  n4item_add("Sub");
  std::int16_t w = w4new(3, 5, 3, 60);
  n4item_add("Alpha");
  n4item_message("first message");
  n4item_add("Beta");
  n4item_action(n4open_submenu);
  n4item_submenu(&sub_bar);
  EXPECT_EQ(n4lotus(w), 5);
  // The submenu bar takes the bar's place.
  EXPECT_EQ(w4record(sub_bar)->first_row, 3);
  EXPECT_EQ(w4record(sub_bar)->first_col, 5);
  EXPECT_EQ(w4record(sub_bar)->leave_key2, 47);
  const W4Window* r = w4record(w);
  EXPECT_EQ(r->cols, 75);
  EXPECT_EQ(r->leave_key1, 27);
  EXPECT_EQ(r->leave_key2, 47);
  EXPECT_EQ(w4menu_message_row(), 4);
  EXPECT_EQ(w4menu_message_col(), 5);
  EXPECT_EQ(run(w, {k::kRight, '/'}), 47);
  EXPECT_EQ(shots[0].text(3, 5, 5), "Alpha");
  EXPECT_EQ(shots[0].text(3, 13, 4), "Beta");
  EXPECT_EQ(shots[0].text(4, 5, 13), "first message");
  EXPECT_EQ(shots[0].attr(4, 5), 0x0E);
  EXPECT_EQ(shots[1].text(4, 5, 13), std::string(13, ' '));
  EXPECT_EQ(shots[1].attr(3, 13), 0x70);
}

TEST_F(MenuTest, LayoutsReportAWindowThatIsNotDefined) {
  vp.set_errors_as_lines(true);
  w4new(1, 1, 2, 2);
  EXPECT_EQ(n4calc(42, 5, 5), -1);
  EXPECT_EQ(n4pulldown(42), -1);
  EXPECT_EQ(calc_lotus(-1, 0, 0), -1);
  EXPECT_EQ(n4lotus(7), -1);
  EXPECT_EQ(w4last_error(), 700);
  ASSERT_EQ(vp.error_lines().size(), 4u);
  const char* names[] = {"(n4calc)", "(n4pulldown)", "(calc_lotus)", "(n4lotus)"};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(vp.error_lines()[static_cast<std::size_t>(i)],
              std::string("error 700 Illegal Window Reference Number: ") + names[i]);
}

TEST_F(MenuTest, EmptyMenuReturnsZeroWithoutShowing) {
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4calc(w, 5, 20);
  EXPECT_EQ(run(w, {}), 0);
  EXPECT_TRUE(shots.empty());
  EXPECT_EQ(w4record(w)->shown, 0);
  EXPECT_EQ(w4top_window(), 0);
}

}  // namespace

// Submenus are laid out from their parent down to sixteen levels: a deeper
// chain is cut there (the menus below keep the place they were defined at)
// and a menu that is its own submenu is laid out once, not without end. The
// count of levels is back at zero afterwards: a second layout is the same.
TEST_F(MenuTest, SubmenusDeeperThanSixteenLevelsAreNotLaidOut) {
  static std::int16_t chain[20];
  for (int i = 0; i < 20; ++i) chain[i] = w4new(7, 7, 8, 8);
  for (int i = 0; i < 19; ++i) {
    w4current(chain[i]);
    n4item_add("Next");
    n4item_key_routine(n4open_submenu);
    n4item_submenu(&chain[i + 1]);
  }
  w4current(chain[19]);
  n4item_add("Last");
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(n4calc(chain[0], 0, 0), chain[0]);
    // Each level's box starts on the row below its parent's item.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(w4record(chain[i])->first_row, 1 + 2 * i) << i;
    for (int i = 16; i < 20; ++i) EXPECT_EQ(w4record(chain[i])->first_row, 7) << i;
  }

  static std::int16_t self;
  self = w4new(7, 7, 8, 8);
  n4item_add("Again");
  n4item_key_routine(n4open_submenu);
  n4item_submenu(&self);
  EXPECT_EQ(n4calc(self, 3, 3), self);
  EXPECT_EQ(w4record(self)->first_row, 4) << "the outermost layout is the one kept";
  std::int16_t bar = w4new(-1, -1, -1, -1);
  n4item_add("Bar");
  n4item_key_routine(n4open_submenu);
  n4item_submenu(&self);
  EXPECT_EQ(n4pulldown(bar), 0);
  EXPECT_EQ(w4record(self)->first_row, 2);
}
