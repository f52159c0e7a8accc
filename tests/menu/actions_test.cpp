// What ends a menu and what its items run: Enter's return values, leave keys
// and the leave range, choose-at-once hot keys, action and key-routine
// results, submenus, redraw requests, actions that close their own menu, and
// the release of a window's items.
#include <string>
#include <vector>

#include "dbkit/platform/keys.h"
#include "menu_fixture.h"

namespace k = dbkit::keys;

namespace {

std::vector<int> g_calls;       // return values the routines were called with
std::vector<int> g_results;     // what the next calls give back (popped in order)

std::int16_t recording_routine(std::int16_t value) {
  g_calls.push_back(value);
  int r = 0;
  if (!g_results.empty()) {
    r = g_results.front();
    g_results.erase(g_results.begin());
  }
  return static_cast<std::int16_t>(r);
}

class ActionTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    g_calls.clear();
    g_results.clear();
  }
};

TEST_F(ActionTest, EnterReturnsTheItemsReturnValue) {
  std::int16_t w = w4new(-1, -1, -1, -1);
  std::int16_t first = n4item_add("First");
  n4item_add("Second");
  n4item_return(-1);
  n4item_add("Third");
  n4item_return(512);
  n4calc(w, 2, 2);
  EXPECT_EQ(run(w, {k::kEnter}), first);
  EXPECT_EQ(run(w, {k::kDown, k::kEnter}), -1);
  EXPECT_EQ(run(w, {k::kEnd, k::kEnter}), 512);
  EXPECT_EQ(run(w, {k::ctrl('C')}), 3);
  EXPECT_EQ(run(w, {k::kEsc}), 27);
}

TEST_F(ActionTest, LeaveRangeEndsTheMenuOnlyForKeysThatAreNoHotKeys) {
  n4set_leave_keys(27, 3, '0', '9');
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4item_add("1st");
  n4item_add("Two");
  n4calc(w, 2, 2);
  EXPECT_EQ(run(w, {'5'}), '5');
  // "1" is the first item's hot key and chooses it at once.
  EXPECT_EQ(run(w, {k::kDown, '1'}), w4record(w)->first_item);
  // Windows defined before the change keep their range.
  n4set_leave_keys(27, 3, 0, 0);
  EXPECT_EQ(run(w, {'7'}), '7');
  std::int16_t v = w4new(-1, -1, -1, -1);
  n4item_add("Two");
  n4calc(v, 2, 30);
  EXPECT_EQ(run(v, {'7', 'x', k::kF1, k::kEsc}), 27);
}

TEST_F(ActionTest, ChooseAtOnceRunsTheActionOnItsKey) {
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4item_add("Alpha");
  n4item_action(recording_routine);
  n4item_return(11);
  std::int16_t beta = n4item_add("Beta");
  n4item_action(recording_routine);
  n4item_key('B', 0, 0);
  n4calc(w, 2, 2);
  g_results = {-7};
  EXPECT_EQ(run(w, {k::kDown, 'a'}), -7);
  EXPECT_EQ(g_calls, std::vector<int>{11});
  g_calls.clear();
  EXPECT_EQ(run(w, {'b', k::kEsc}), 27);  // only moves
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(shots[1].row_with_attr(4, 0x70), 4);
  g_results = {-2};
  EXPECT_EQ(run(w, {'b', k::kEnter}), -2);
  EXPECT_EQ(g_calls, std::vector<int>{beta});
}

TEST_F(ActionTest, ActionResultsStayGoOnOrLeave) {
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4item_add("Alpha");
  n4item_action(recording_routine);
  n4item_add("Beta");
  n4item_action(recording_routine);
  n4item_add("Gamma");
  n4calc(w, 2, 2);
  // Alpha's action gives Down: the highlight moves on without a key read.
  // Beta's gives 27, which counts as nothing; then 0 (stay); Esc leaves.
  g_results = {k::kDown, 27, 0};
  EXPECT_EQ(run(w, {k::kEnter, k::kEnter, k::kEnter, k::kEsc}), 27);
  EXPECT_EQ(g_calls.size(), 3u);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[1].row_with_attr(4, 0x70), 4);
  EXPECT_EQ(shots[2].row_with_attr(4, 0x70), 4);
  EXPECT_EQ(shots[3].row_with_attr(4, 0x70), 4);
  EXPECT_EQ(shots[1].depth, 1);
}

TEST_F(ActionTest, KeyRoutineReplacesTheKeyRead) {
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4item_add("Alpha");
  n4item_key_routine(recording_routine);
  n4item_return(40);
  n4item_message("alpha");
  n4item_add("Beta");
  n4calc(w, 2, 2);
  // First call: Down (no key read, no message); Up comes back; then 0 falls
  // through to a read (message shown); Enter with only a key routine is an
  // ordinary key; then -3 leaves.
  g_results = {k::kDown, 0, -3};
  EXPECT_EQ(run(w, {k::kUp, k::kEnter}), -3);
  EXPECT_EQ(g_calls, (std::vector<int>{40, 40, 40}));
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].row_with_attr(4, 0x70), 4);  // on Beta after the routine's Down
  EXPECT_EQ(shots[1].text(24, 0, 5), "alpha");
}

std::int16_t g_sub = -1;

TEST_F(ActionTest, SubmenuOpensBelowItsItemAndPassesResultsUp) {
  std::int16_t sub = w4new(-1, -1, -1, -1);
  n4item_add("Open");
  n4item_add("Save");
  n4item_action(recording_routine);
  std::int16_t parent = w4new(-1, -1, -1, -1);
  n4item_add("Plain");
  n4item_add("File");
  n4item_action(n4open_submenu);
  n4item_submenu(&g_sub);
  g_sub = sub;  // filled in after the item, before the layout
  n4calc(parent, 5, 20);
  // File is on screen row 7: the submenu's frame starts on row 8, column 22.
  EXPECT_EQ(w4record(sub)->first_row, 9);
  EXPECT_EQ(w4record(sub)->first_col, 23);
  EXPECT_EQ(n4item_submenu_of(w4record(parent)->last_item), &g_sub);

  g_results = {-5};
  EXPECT_EQ(run(parent, {k::kDown, k::kEnter, k::kEsc, k::kEnter, k::kDown, k::kEnter}), -5);
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_EQ(shots[2].ch(8, 22), 0332);
  EXPECT_EQ(shots[2].text(9, 24, 4), "Open");
  EXPECT_EQ(shots[2].depth, 2);
  // Esc in the submenu came back as 27: the parent stayed open.
  EXPECT_EQ(shots[3].depth, 1);
  EXPECT_EQ(shots[3].ch(8, 22), 0304);  // the parent's own frame again
  EXPECT_EQ(shots[3].ch(9, 24), 0);
  EXPECT_EQ(shots[3].row_with_attr(22, 0x70), 7);
  EXPECT_EQ(shots[5].attr(10, 24), 0x70);  // Save
  EXPECT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(w4record(sub)->shown, 0);
  EXPECT_EQ(w4record(parent)->shown, 0);
}

std::int16_t g_grow_window = -1;
std::int16_t add_an_item(std::int16_t) {
  n4item_add_at(3, 1, "Added");
  n4redraw(g_grow_window);
  return 0;
}

TEST_F(ActionTest, RedrawRequestShowsItemsAnActionAdded) {
  std::int16_t w = w4new(2, 2, 10, 40);
  g_grow_window = w;
  n4item_add_at(0, 1, "Grow");
  n4item_action(add_an_item);
  n4item_add_at(1, 1, "Stay");
  EXPECT_EQ(run(w, {k::kEnter, k::kEnd, k::kEnter}), w4record(w)->last_item);
  EXPECT_EQ(shots[0].text(5, 3, 5), std::string(5, ' '));
  EXPECT_EQ(shots[1].text(5, 3, 5), "Added");
  EXPECT_EQ(shots[2].attr(5, 3), 0x70);
}

std::int16_t close_own_menu(std::int16_t) {
  w4hide(-1);
  w4close_window(-1);
  return 0;
}

TEST_F(ActionTest, ActionThatClosesItsMenuEndsTheRun) {
  std::int16_t keep = w4new(0, 0, 0, 5);
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4item_add("Close me");
  n4item_action(close_own_menu);
  n4calc(w, 2, 2);
  w4current(keep);
  EXPECT_EQ(run(w, {k::kEnter}), 0);
  EXPECT_FALSE(w4is_window(w));
  EXPECT_EQ(w4current(-1), keep);
  EXPECT_EQ(n4items_in_use(), 0);
}

// The message of the item whose action closed the menu is cleared when the
// run ends, like on any other way out, so the line holds no text and no
// remembered length that a later message would blank out.
TEST_F(ActionTest, MessageLineIsClearedWhenAnActionClosedItsMenu) {
  std::int16_t keep = w4new(0, 0, 0, 5);
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4item_add("Close me");
  n4item_message("Closing now");
  n4item_action(close_own_menu);
  n4calc(w, 2, 2);
  w4current(keep);
  EXPECT_EQ(run(w, {k::kEnter}), 0);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(24, 0, 11), "Closing now");
  EXPECT_EQ(vp.row_text(24, 0, 11), std::string(11, ' '));
  EXPECT_EQ(vp.attr(24, 0), 0x0E);
  // Nothing is left to blank out: a cleared screen stays as it is.
  w4clear_rows(-1);
  w4menu_message(nullptr);
  for (int c = 0; c < 80; ++c) ASSERT_EQ(vp.attr(24, c), 7) << c;
}

TEST_F(ActionTest, ClosingAWindowReleasesItsItems) {
  std::int16_t a = w4new(-1, -1, -1, -1);
  for (int i = 0; i < 25; ++i) n4item_add("x");  // grows the table past 20
  std::int16_t b = w4new(-1, -1, -1, -1);
  n4item_add("y");
  EXPECT_EQ(n4items_in_use(), 26);
  w4close_window(a);
  EXPECT_EQ(n4items_in_use(), 1);
  EXPECT_STREQ(n4item_text_of(w4record(b)->first_item), "y");
  std::int16_t c = w4new(-1, -1, -1, -1);
  std::int16_t reused = n4item_add("z");
  EXPECT_LT(reused, 26);  // a released record, not a new one
  w4close_window(b);
  w4close_window(c);
  EXPECT_EQ(n4items_in_use(), 0);
}

TEST_F(ActionTest, ItemFieldsAndLookup) {
  // Setters on a window without items do nothing.
  w4new(-1, -1, -1, -1);
  n4item_message("nothing");
  n4item_tag(3);
  EXPECT_EQ(n4item_skip(-1, 1), -1);
  std::int16_t names = n4item_add("Names    ");
  n4item_tag(9);
  std::int16_t cap = n4item_add("Namesake");
  n4item_skip(cap, 1);
  std::int16_t sake = n4item_add("Namesake");
  EXPECT_EQ(n4item_tag_of(names), 9);
  EXPECT_EQ(n4item_skip(cap, 1), 1);
  EXPECT_EQ(n4item_colour(names, 0x4F), 0x4F);
  EXPECT_EQ(n4find_item("Names  "), names);
  EXPECT_EQ(n4find_item("Names"), names);
  EXPECT_EQ(n4find_item("Namesa"), sake);  // the caption is passed over
  EXPECT_EQ(n4find_item("Names    and more"), -1);
  EXPECT_EQ(n4find_item("Zoo"), -1);
}

TEST_F(ActionTest, StartItemIsHighlightedFirstAndShownAsHighAsPossible) {
  std::vector<std::string> texts;
  for (int i = 1; i <= 30; ++i) texts.push_back("Item " + std::to_string(i));
  std::int16_t w = w4new(-1, -1, -1, -1);
  std::int16_t h25 = -1;
  for (int i = 0; i < 30; ++i) {
    std::int16_t h = n4item_add(texts[static_cast<std::size_t>(i)].c_str());
    if (i == 24) h25 = h;
  }
  n4item_start(h25);
  // A handle that is no item changes nothing.
  n4item_start(-1);
  n4item_start(999);
  n4calc(w, 5, 20);  // 18 rows
  EXPECT_EQ(run(w, {k::kEnter}), h25);
  // Items 25..30 fill the last six rows; the page stays full.
  EXPECT_EQ(shots[0].row_with_attr(22, 0x70), 6 + 12);
  EXPECT_EQ(shots[0].text(6, 22, 7), "Item 13");
}

}  // namespace
