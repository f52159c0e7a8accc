// The choice list of a field: its layout below the field, opening it with
// F1 or Ctrl-L, choosing an item into the field, and the keys that end it.
#include <string>
#include <vector>

#include "dbkit/menu/menu.h"
#include "get_fixture.h"

using namespace dbkit::keys;

namespace {

class ChoiceTest : public GetTest {
 protected:
  void SetUp() override {
    GetTest::SetUp();
    menu = w4new(-1, -1, -1, -1);
    // Handle 0: its return value cannot be minus its handle.
    EXPECT_EQ(n4item_add("Apple"), 0);
    n4item_add("Banana");
    n4item_add("Cherry");
    w4current(win);
    std::string(10, ' ').copy(text, 10);
    std::string(4, ' ').copy(other, 4);
  }
  // A field of ten characters at row 1, column 2 with the list on it, and a
  // second plain field below.
  void place(G4KeyRoutine routine) {
    g4add_text(1, 2, text);
    g4set_width(10, 10);
    g4set_key_routine(routine, menu);
    g4add_text(2, 2, other);
    g4menu_layout(win);
  }
  std::string field() const { return std::string(text, 10); }

  std::int16_t menu = -1;
  char text[11] = {};
  char other[5] = {};
};

TEST_F(ChoiceTest, LayoutPutsTheListBelowTheField) {
  place(g4menu_key);
  W4Window* m = w4record(menu);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->first_row, kTop + 1 + 1 + 1);  // frame on the row below the field
  EXPECT_EQ(m->first_col, kLeft + 2 + 1);
  EXPECT_EQ(m->leave_key1, kEsc);
  EXPECT_EQ(m->leave_key2, kShiftTab);
  EXPECT_EQ(m->leave_low, 0);
  EXPECT_EQ(m->leave_high, 127);
  std::string box;
  screen.on_key = [&](int reads) {
    if (reads == 1) box = screen.text(kTop + 3, kLeft + 4, 5);
  };
  keys({kF1, kDown, kEnter, kEsc});
  EXPECT_EQ(g4read_form(), kEsc);
  EXPECT_EQ(box, "Apple");
  EXPECT_EQ(field(), "Banana    ");
  EXPECT_EQ(shown(4, 2, 10), std::string(10, ' '));  // the list's cells restored
  EXPECT_EQ(shown(1, 2, 10), "Banana    ");
}

TEST_F(ChoiceTest, KeysInsideTheList) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string stored;
    int end_key;
  } cases[] = {
      {"first item, handle 0", {ctrl('l'), kEnter, kEsc}, "Apple     ", kEsc},
      {"hot key chooses at once", {kF1, 'c', kEsc}, "Cherry    ", kEsc},
      {"Esc goes back to the field", {kF1, kEsc, 'x', kEsc}, "x         ", kEsc},
      {"Ctrl-Q goes back to the field", {kF1, ctrl('q'), 'y', kEsc}, "y         ", kEsc},
      {"another key is Enter", {kF1, 'q', kEsc}, "          ", kEsc},
      {"Ctrl-B moves on", {kF1, ctrl('b'), kEsc}, "          ", kEsc},
      {"Shift-Tab goes back", {kF1, kShiftTab, 'z', kEsc}, "z         ", kEsc},
      {"Ctrl-Z goes back", {kF1, ctrl('z'), 'z', kEsc}, "z         ", kEsc},
      {"keys other than F1 reach the field", {'w', kF2}, "w         ", kF2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string(10, ' ').copy(text, 10);
    place(g4menu_key);
    keys(c.keys);
    EXPECT_EQ(g4read_form(), c.end_key);
    EXPECT_EQ(field(), c.stored);
    EXPECT_EQ(screen.keys_left(), 0u);
    EXPECT_EQ(w4current(-1), win);
  }
}

TEST_F(ChoiceTest, ListStartsOnTheItemOfTheFieldsText) {
  std::string("Cherry    ").copy(text, 10);
  place(g4menu_key);
  keys({kF1, kEnter, kEsc});
  g4read_form();
  EXPECT_EQ(field(), "Cherry    ");
  std::string("Banana    ").copy(text, 10);
  place(g4menu_key);
  keys({kF1, kUp, kEnter, kEsc});
  g4read_form();
  EXPECT_EQ(field(), "Apple     ");
}

TEST_F(ChoiceTest, ListAsTheKeyRoutineOpensAtOnce) {
  place(g4menu);
  // The list opens on entering the field (also when coming back to it); Esc
  // in it ends the form.
  keys({'b', kShiftTab, kEsc});
  EXPECT_EQ(g4read_form(), kEsc);
  EXPECT_EQ(field(), "Banana    ");
}

TEST_F(ChoiceTest, MessageShownAgainAfterTheChoice) {
  static const char kMessage[] = "Pick a fruit";
  g4add_text(1, 2, text);
  g4set_message(kMessage);
  g4set_key_routine(g4menu_key, menu);
  g4menu_layout(win);
  std::vector<std::string> lines;
  screen.on_key = [&](int) { lines.push_back(screen.text(24, 0, 12)); };
  keys({kF1, kDown, kEnter});
  g4read_form();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], kMessage);
  EXPECT_EQ(lines[1], std::string(12, ' '));  // cleared while the list is open
  EXPECT_EQ(field(), "Banana    ");
}

TEST_F(ChoiceTest, EmptyListGoesBackToTheField) {
  std::int16_t empty = w4new(-1, -1, -1, -1);
  w4current(win);
  g4add_text(1, 2, text);
  g4set_key_routine(g4menu, empty);
  g4menu_layout(win);
  // Nothing to choose: the key read next is the field's.
  keys({'k', kEsc});
  EXPECT_EQ(g4read_form(), kEsc);
  EXPECT_EQ(field(), "k         ");
}

TEST_F(ChoiceTest, WidthOutOfRangeEndsTheProgram) {
  std::vector<char> big(301, ' ');
  g4add_text(1, 2, big.data());
  g4set_width(300, 10);
  g4set_key_routine(g4menu_key, menu);
  keys({kF1, ' '});
  try {
    g4read_form();
    FAIL() << "g4menu went on";
  } catch (const dbkit::platform::ProcessExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_NE(screen.screen_text().find("g4menu"), std::string::npos);
}

}  // namespace
