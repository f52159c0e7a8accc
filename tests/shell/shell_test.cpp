// The program shell on a small program of two menus: the layout it is given
// (frame place, backdrop rows, the padded highlight bar, the notice), what
// each kind of item does to the menu's windows around its routine, a routine
// that closes the windows itself, the leave key of each menu and Quit.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dbkit/platform/keys.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/shell/shell.h"
#include "dbkit/system/system.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "tests/support/resource_levels.h"
#include "tests/support/screen_cells.h"

namespace {

namespace k = dbkit::keys;

// Keeps the screen at every key read.
class ShotPlatform : public dbkit::platform::VirtualPlatform {
 public:
  std::vector<ScreenCells> shots;
  int read_key() override {
    shots.push_back(ScreenCells{cells()});
    return VirtualPlatform::read_key();
  }
};

// What a routine saw of the shell's windows while it ran.
struct Seen {
  char which;
  void* context;
  bool menu_live, menu_shown, backdrop_shown, backdrop_current;
  bool frame_on_screen;  // the menu's top left corner is on the screen
  bool screen_blank;     // only blanks above the message line
  int attr_below;        // the attribute of a cell below the backdrop
};
std::vector<Seen> g_seen;

bool live(std::int16_t w) { return w >= 0 && w4is_window(w); }

template <char Which>
void note(void* context) {
  const std::int16_t m = shell_menu_window(), b = shell_backdrop_window();
  std::array<std::uint8_t, dbkit::platform::kScreenBytes> cells{};
  dbkit::platform::platform().read_cells(0, cells);
  bool blank = true;
  for (std::size_t i = 0; i < 24 * 80 * 2; i += 2) blank = blank && cells[i] == ' ';
  g_seen.push_back({Which, context, live(m), live(m) && w4record(m)->shown,
                    live(b) && w4record(b)->shown, live(b) && w4current(-1) == b,
                    cells[(3 * 80 + 10) * 2] == 0325, blank, cells[(22 * 80 + 40) * 2 + 1]});
}

// Closes both windows itself, as a routine that needs the whole screen does.
void close_both(void* context) {
  note<'C'>(context);
  shell_close_menu_window();
  shell_close_backdrop();
}

constexpr ShellItem kMainItems[] = {
    shell_caption(nullptr),
    shell_caption("Pick:"),
    shell_routine_item("A first", 'A', "runs A", note<'A'>),
    shell_keeping_menu(shell_routine_item("B kept", 'B', nullptr, note<'B'>, 1)),
    shell_menu_item("M more", 'M', nullptr, 1),
    shell_quit_item("Q quit", 'Q', nullptr),
};
constexpr ShellItem kMoreItems[] = {
    shell_caption("More:"),
    shell_routine_item("C closes", 'C', nullptr, close_both, 1),
    shell_menu_item("X back", 'X', nullptr, 0),
};
constexpr ShellMenu kMenus[] = {{" Main ", kMainItems}, {" More ", kMoreItems}};

constexpr ShellProgram kProgram = {
    .menus = kMenus,
    .notice = "The notice",
    .item_width = 12,
    .backdrop_last_row = 20,
    .menu_row = 3,
    .menu_col = 10,
    .routines_on_backdrop = true,
    .clear_after_closing_books = false,
    .start = note<'S'>,
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    dbkit_reset();
    previous_ = dbkit::platform::set_platform(&vp);
  }
  void TearDown() override {
    dbkit::platform::set_platform(previous_);
    dbkit_reset();
  }

  // Runs the program with the keys; the status when it ended the process,
  // -1 when shell_run returned.
  int run(const std::vector<int>& keys) {
    vp.push_keys(keys);
    int status = -1;
    try {
      shell_run(kProgram, &context);
    } catch (const dbkit::platform::ProcessExit& e) {
      status = e.status;
    }
    EXPECT_EQ(vp.keys_left(), 0u) << "keys were not read";
    return status;
  }
  // The title on the frame's top line of a screen ("" when no menu shows).
  static std::string title(const ScreenCells& s) {
    const std::string top = s.text(3, 10, 14);
    if (top.front() != '\325') return "";
    const std::size_t from = top.find(' '), to = top.find(' ', from + 1);
    return top.substr(from, to - from + 1);
  }

  int context = 0;
  ShotPlatform vp;

 private:
  dbkit::platform::Platform* previous_ = nullptr;
};

TEST_F(ShellTest, TheMenuStandsWhereTheProgramSaysWithTheBarAcrossTheItemWidth) {
  EXPECT_EQ(run({k::kEsc}), 0);
  ASSERT_EQ(vp.shots.size(), 1u);
  const ScreenCells& s = vp.shots[0];
  // The backdrop: rows 1 to 20, columns 1 to 78.
  EXPECT_EQ(s.attr(1, 1), 0x1E);
  EXPECT_EQ(s.attr(20, 78), 0x1E);
  EXPECT_EQ(s.attr(21, 40), 7);
  EXPECT_EQ(s.attr(20, 79), 7);
  // The frame's corners around six items twelve wide, a blank column
  // inside each side; the title centred on the top line.
  EXPECT_EQ(s.ch(3, 10), 0325);
  EXPECT_EQ(s.ch(3, 25), 0270);
  EXPECT_EQ(s.ch(10, 10), 0324);
  EXPECT_EQ(s.ch(10, 25), 0276);
  EXPECT_EQ(title(s), " Main ");
  EXPECT_EQ(s.attr(3, 16), 15);
  // The notice and the caption as stored, the items from row 4, column 12.
  EXPECT_EQ(s.text(4, 12, 10), "The notice");
  EXPECT_EQ(s.text(5, 12, 5), "Pick:");
  EXPECT_EQ(s.text(6, 12, 7), "A first");
  // The bar on the first selectable item spans the whole item width.
  for (int c = 12; c < 24; ++c) EXPECT_EQ(s.attr(6, c), 0x70) << c;
  EXPECT_NE(s.attr(6, 24), 0x70);
  EXPECT_NE(s.attr(5, 12), 0x70);
  EXPECT_EQ(s.text(24, 0, 6), "runs A");
  // The start routine ran first, with the context.
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].which, 'S');
  EXPECT_EQ(g_seen[0].context, &context);
}

TEST_F(ShellTest, EachItemKindTreatsTheWindowsAsItsContractSays) {
  // What was on the screen before the program is gone when it starts.
  for (int i = 0; i < 25 * 80; ++i) {
    const std::uint8_t cell[2] = {'x', 0x4F};
    vp.write_cells(i * 2, cell);
  }
  // A, then B (to the second menu), C there (which closes the windows
  // itself), the leave key back to the main menu, M, X back, then Quit.
  EXPECT_EQ(run({'A', k::kEnter, 'B', k::kEnter, 'C', k::kEnter, k::kEsc, 'M', k::kEnter, 'X',
                 k::kEnter, 'Q', k::kEnter}),
            -1);
  ASSERT_EQ(g_seen.size(), 4u);
  const struct {
    char which;
    bool menu_live, menu_shown, backdrop_current, frame_on_screen, screen_blank;
  } want[] = {{'S', false, false, false, false, true},
              {'A', false, false, true, false, true},
              {'B', true, true, false, true, false},
              {'C', false, false, true, false, true}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(want[i].which);
    EXPECT_EQ(g_seen[i].which, want[i].which);
    EXPECT_EQ(g_seen[i].context, &context);
    EXPECT_EQ(g_seen[i].menu_live, want[i].menu_live);
    EXPECT_EQ(g_seen[i].menu_shown, want[i].menu_shown);
    // A routine that does not keep the menu runs with it off the screen.
    EXPECT_EQ(g_seen[i].frame_on_screen, want[i].frame_on_screen);
    EXPECT_EQ(g_seen[i].screen_blank, want[i].screen_blank);
    EXPECT_EQ(g_seen[i].attr_below, 7);  // the whole screen was cleared to 7
    if (i > 0) {
      EXPECT_TRUE(g_seen[i].backdrop_shown);
    }
    if (want[i].backdrop_current) {
      EXPECT_TRUE(g_seen[i].backdrop_current);
    }
  }
  // The menu shown at each key read: A runs and the main menu comes back;
  // B leads to the second menu, and so does C; the leave key there and X
  // lead to the main menu.
  std::vector<std::string> titles;
  for (const ScreenCells& s : vp.shots) titles.push_back(title(s));
  const std::vector<std::string> shown = {" Main ", " Main ", " Main ", " Main ", " More ",
                                          " More ", " More ", " Main ", " Main ", " More ",
                                          " More ", " Main ", " Main "};
  EXPECT_EQ(titles, shown);
  // Quit: only the whole-screen window is left, the screen is clear and the
  // cursor is at the top left.
  EXPECT_EQ(testlevels::records_in_use(w4window_table()), 1);
  EXPECT_EQ(vp.screen_text().find_first_not_of(" \n"), std::string::npos);
  EXPECT_EQ(vp.cursor_row(), 0);
  EXPECT_EQ(vp.cursor_col(), 0);
}

TEST_F(ShellTest, TheLeaveKeyOfTheMainMenuEndsTheProcessWithStatus0) {
  EXPECT_EQ(run({'M', k::kEnter, k::kEsc, k::kEsc}), 0);
  ASSERT_EQ(vp.shots.size(), 4u);
  EXPECT_EQ(title(vp.shots[2]), " More ");
  EXPECT_EQ(title(vp.shots[3]), " Main ");
}

}  // namespace
