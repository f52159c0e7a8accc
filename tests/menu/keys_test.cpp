// The menu key loop's moves: next and previous with wrapping and scrolling,
// first and last, paging, captions passed over, hot keys in both modes and
// the typed prefix, and the message line.
#include <string>
#include <vector>

#include "dbkit/platform/keys.h"
#include "menu_fixture.h"

namespace k = dbkit::keys;

namespace {

class ThirtyItems : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    for (int i = 1; i <= 30; ++i) texts.push_back("Item " + std::to_string(i) + (i < 10 ? " " : ""));
    w = w4new(-1, -1, -1, -1);
    for (const auto& t : texts) n4item_add(t.c_str());
    n4calc(w, 5, 20);  // 18 rows: screen rows 6 to 23
  }
  // The highlighted item's text and the text on the top row of the page.
  std::string highlighted(const Snapshot& s) const {
    int row = s.row_with_attr(22, 0x70);
    return row < 0 ? "" : s.text(row, 22, 7);
  }
  std::vector<std::string> texts;
  std::int16_t w = -1;
};

TEST_F(ThirtyItems, DownScrollsAtTheBottomAndWrapsAtTheEnds) {
  std::vector<int> keys(17, k::kDown);
  keys.insert(keys.end(), {k::kDown, k::kEnd, k::kDown, k::kUp, k::kEsc});
  EXPECT_EQ(w4record(w)->rows, 18);
  EXPECT_EQ(run(w, keys), 27);
  EXPECT_EQ(shots[17].row_with_attr(22, 0x70), 23);
  EXPECT_EQ(shots[17].text(6, 22, 7), "Item 1 ");
  EXPECT_EQ(highlighted(shots[17]), "Item 18");
  // One more Down scrolls the page by one.
  EXPECT_EQ(shots[18].text(6, 22, 7), "Item 2 ");
  EXPECT_EQ(shots[18].row_with_attr(22, 0x70), 23);
  EXPECT_EQ(highlighted(shots[18]), "Item 19");
  // End: the last item on the bottom row.
  EXPECT_EQ(highlighted(shots[19]), "Item 30");
  EXPECT_EQ(shots[19].text(6, 22, 7), "Item 13");
  // Down on the last item wraps to the first, Up on the first to the last.
  EXPECT_EQ(highlighted(shots[20]), "Item 1 ");
  EXPECT_EQ(shots[20].row_with_attr(22, 0x70), 6);
  EXPECT_EQ(highlighted(shots[21]), "Item 30");
  EXPECT_EQ(shots[21].row_with_attr(22, 0x70), 23);
}

TEST_F(ThirtyItems, PagesGoToTheEdgeFirstThenAPageFurther) {
  EXPECT_EQ(run(w, {k::kPgDn, k::kPgDn, k::kPgUp, k::kPgUp, k::ctrl('N'), k::kHome, k::kEsc}), 27);
  EXPECT_EQ(highlighted(shots[1]), "Item 18");
  EXPECT_EQ(shots[1].text(6, 22, 7), "Item 1 ");
  EXPECT_EQ(highlighted(shots[2]), "Item 30");
  EXPECT_EQ(shots[2].text(6, 22, 7), "Item 13");
  EXPECT_EQ(highlighted(shots[3]), "Item 13");
  EXPECT_EQ(shots[3].row_with_attr(22, 0x70), 6);
  EXPECT_EQ(highlighted(shots[4]), "Item 1 ");
  EXPECT_EQ(highlighted(shots[5]), "Item 18");
  EXPECT_EQ(highlighted(shots[6]), "Item 1 ");
}

TEST_F(MenuTest, CaptionsAreNeverHighlighted) {
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4set_colours(0x06, 0x70);  // a dim item colour shows the bright letter
  n4item_skip(n4item_add("Title"), 1);
  n4item_skip(n4item_add(""), 1);
  std::int16_t alpha = n4item_add("Alpha");
  std::int16_t beta = n4item_add("Beta ");
  n4item_skip(n4item_add(""), 1);
  std::int16_t gamma = n4item_add("Gamma");
  n4calc(w, 2, 2);
  // Items on screen rows 3 to 8, from column 4.
  auto current = [](const Snapshot& s) { return s.row_with_attr(4, 0x70); };
  EXPECT_EQ(run(w, {k::kDown, k::kDown, k::kDown, k::kUp, k::kEnd, k::kHome, 'T', k::kEnter}),
            alpha);
  EXPECT_EQ(current(shots[0]), 5);  // Alpha: Home passed the captions
  EXPECT_EQ(current(shots[1]), 6);  // Beta
  EXPECT_EQ(current(shots[2]), 8);  // Gamma, past the empty caption
  EXPECT_EQ(current(shots[3]), 5);  // wrapped to Alpha
  EXPECT_EQ(current(shots[4]), 8);  // Up wrapped to Gamma
  EXPECT_EQ(current(shots[5]), 8);  // End
  EXPECT_EQ(current(shots[6]), 5);  // Home
  EXPECT_EQ(current(shots[7]), 5);  // the caption's letter matches nothing
  // A caption shows no bright letter.
  EXPECT_EQ(shots[0].attr(3, 4), 0x06);
  EXPECT_EQ(shots[0].attr(6, 4), 0x0E);
  (void)beta;
  (void)gamma;
}

TEST_F(MenuTest, HotKeysMoveToTheNextItemWithTheLetter) {
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4set_colours(0x06, 0x70);
  const char* texts[] = {"Names", "Reports Menu", "Other", "Reindex", "Quit"};
  std::int16_t h[5];
  for (int i = 0; i < 5; ++i) {
    h[i] = n4item_add(texts[i]);
    n4item_key(texts[i][0], 0, 0);
  }
  n4calc(w, 2, 2);
  auto current = [](const Snapshot& s) { return s.row_with_attr(4, 0x70) - 3; };
  EXPECT_EQ(run(w, {'r', 'R', 'r', 'q', 'q', 'Q', k::kEnter}), h[4]);
  EXPECT_EQ(current(shots[1]), 1);
  EXPECT_EQ(current(shots[2]), 3);
  EXPECT_EQ(current(shots[3]), 1);
  EXPECT_EQ(current(shots[4]), 4);
  EXPECT_EQ(current(shots[5]), 4);  // the only Q stays current
  EXPECT_EQ(current(shots[6]), 4);
  // The old item is redrawn plain with its bright letter.
  EXPECT_EQ(shots[4].attr(4, 4), 0x0E);
  EXPECT_EQ(shots[4].attr(4, 5), 0x06);
}

TEST_F(MenuTest, HotKeyPlaceAndModeZero) {
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4set_colours(0x13, 0x70);
  n4item_add("Alpha");
  n4item_add("Beta");
  n4item_key('T', 0, 2);  // bright "t"
  n4item_add("Gamma");
  n4item_key('G', 0, -1);
  n4calc(w, 2, 2);
  EXPECT_EQ(run(w, {k::kEsc}), 27);
  EXPECT_EQ(shots[0].attr(4, 6), 0x1B);
  EXPECT_EQ(shots[0].attr(4, 4), 0x13);
  EXPECT_EQ(shots[0].attr(5, 4), 0x13);

  w4current(w);
  n4hotkey_mode(0, 1);
  EXPECT_EQ(run(w, {'t', 'g', k::kEsc}), 27);
  EXPECT_EQ(shots[2].row_with_attr(4, 0x70), 3);  // no hot keys at all
  EXPECT_EQ(shots[0].attr(4, 6), 0x13);           // and no bright letters
}

TEST_F(MenuTest, TypedPrefixSelectsAndIsMarked) {
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4item_add("Apple  ");
  n4item_add("Apricot");
  n4item_add("Banana ");
  std::int16_t cherry = n4item_add("Cherry ");
  n4hotkey_mode(2, 1);
  n4calc(w, 2, 2);
  EXPECT_EQ(run(w, {'a', 'P', 'r', k::kBackspace, 'z', k::kDown, 'c', k::kEnter}), cherry);
  auto marked = [](const Snapshot& s, int row) {
    int n = 0;
    while (n < 7 && s.attr(row, 4 + n) == 0xF8) ++n;
    return n;
  };
  EXPECT_EQ(shots[0].attr(4, 4), 0x0E);  // no bright letter in this mode
  EXPECT_EQ(marked(shots[1], 3), 1);     // "a": Apple matches at once
  EXPECT_EQ(marked(shots[2], 3), 2);
  EXPECT_EQ(marked(shots[3], 4), 3);     // "apr": Apricot
  EXPECT_EQ(shots[3].attr(4, 7), 0x70);
  EXPECT_EQ(shots[3].attr(3, 4), 0x0E);
  EXPECT_EQ(marked(shots[4], 4), 2);     // Backspace
  EXPECT_EQ(marked(shots[5], 4), 2);     // "z" matched nothing and was dropped
  EXPECT_EQ(shots[6].row_with_attr(4, 0x70), 5);  // Down cleared the prefix
  EXPECT_EQ(marked(shots[6], 5), 0);
  EXPECT_EQ(marked(shots[7], 6), 1);     // "c": Cherry
}

TEST_F(MenuTest, MessageLineFollowsTheHighlight) {
  w4clear_rows(-1);
  std::int16_t w = w4new(-1, -1, -1, -1);
  n4item_add("One");
  n4item_message("A message for one");
  n4item_add("Two");
  n4item_add("Six");
  n4item_message("Six!");
  n4calc(w, 2, 2);
  EXPECT_EQ(run(w, {k::kDown, k::kDown, k::kEsc}), 27);
  EXPECT_EQ(shots[0].text(24, 0, 20), "A message for one   ");
  EXPECT_EQ(shots[0].attr(24, 0), 0x0E);
  EXPECT_EQ(shots[1].text(24, 0, 17), std::string(17, ' '));
  EXPECT_EQ(shots[2].text(24, 0, 6), "Six!  ");
  EXPECT_EQ(vp.row_text(24, 0, 4), "    ");  // cleared on leaving
}

}  // namespace

namespace {

// Captions at the end of a scrolling menu: Down from the last item that can
// be chosen passes them (wrapping to the first) and End comes back up
// over them, the highlight always on the row of the item it names.
TEST_F(MenuTest, CaptionsAtTheEndArePassedAndTheHighlightStaysOnItsItem) {
  std::int16_t w = w4new(-1, -1, -1, -1);
  static const char* const texts[] = {"Item 0", "Item 1", "Item 2", "Item 3", "Item 4", "Item 5"};
  std::vector<std::int16_t> h;
  for (const char* t : texts) h.push_back(n4item_add(t));  // kept by pointer
  n4item_skip(n4item_add("-- end"), 1);
  n4item_skip(n4item_add(""), 1);
  n4calc(w, 19, 2);  // a page of four rows: screen rows 20 to 23
  ASSERT_EQ(w4record(w)->rows, 4);
  auto row = [](const Snapshot& s) { return s.row_with_attr(4, 0x70); };
  EXPECT_EQ(run(w, {k::kEnd, k::kDown, k::kUp, k::kEnter}), h[5]);
  ASSERT_EQ(shots.size(), 4u);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const int r = row(shots[i]);
    ASSERT_GE(r, 20) << i;
    EXPECT_EQ(shots[i].text(r, 4, 5), "Item ") << i;
  }
  EXPECT_EQ(shots[1].text(row(shots[1]), 4, 6), "Item 5");
  EXPECT_EQ(shots[2].text(row(shots[2]), 4, 6), "Item 0");
  EXPECT_EQ(shots[3].text(row(shots[3]), 4, 6), "Item 5");
}

}  // namespace
