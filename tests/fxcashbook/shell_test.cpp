// The cashbook shell driven in-process: both menus as shown, cell by cell,
// hot keys, captions and messages, switching between the menus, what each
// item runs and which windows are open meanwhile, Esc and Quit, and the
// program staying at the same level however often the menus are switched.
#include <string>
#include <vector>

#include "dbkit/shell/shell.h"
#include "fx_fixture.h"

namespace k = dbkit::keys;

namespace fxtest {
namespace {

constexpr const char* kTitle = " Kestrow Foreign Cashbook  v1 ";
constexpr const char* kWait = "Please wait a few minutes .Depends on number of entries";
constexpr const char* kBackup =
    "......................Remember to make a backup copy of your data today!";

std::string padded(const std::string& s) { return s + std::string(35 - s.size(), ' '); }

struct Row {
  const char* text;  // nullptr: the notice
  bool selectable;
};

const Row kMainRows[] = {
    {nullptr, false},
    {"Use cursor keys and press enter    ", false},
    {"", false},
    {"Enter or Browse:-", false},
    {"1 Names", true},
    {"2 Enter Cashbook", true},
    {"3 Enter & Browse Cashbook", true},
    {"4 Options & Setup  etc", true},
    {"", false},
    {"5 Reports Menu", true},
    {"", false},
    {"Other:-", false},
    {"R Reindex Options,Cashbook & Names", true},
    {"P Pack items awaiting deletion", true},
    {"Q Quit", true},
};

const Row kReportRows[] = {
    {nullptr, false},
    {"Use cursor keys and press enter  ", false},
    {"", false},
    {"Reports:-", false},
    {"1 Cash Book Analysed by Cash Book", true},
    {"2 Cash Book Summary", true},
    {"3 Nominal Ledger Analysis", true},
    {"4 Nominal Ledger Summary", true},
    {"5 Outstanding Cheques & Receipts", true},
    {"6 Transactions by Reference", true},
    {"7 Names", true},
    {"8 Trial Balance", true},
    {"", false},
    {"Q Quit Reports Menu", true},
};

// The screen row of the highlighted item (the bar starts at column 22).
int highlight_row(const Shot& s) {
  for (int r = 0; r < 25; ++r)
    if (s.attr(r, 22) == 0x70) return r;
  return -1;
}

// Everything both menus share on screen: the backdrop, the frame from row
// 2, column 20 to `bottom`, column 58, the title, and the rows of items.
template <std::size_t N>
void expect_menu(const Shot& s, const Row (&rows)[N], int bottom) {
  // The backdrop: rows 1 to 23, columns 1 to 78, in the window colour.
  EXPECT_EQ(s.attr(0, 0), 7);
  EXPECT_EQ(s.attr(0, 40), 7);
  EXPECT_EQ(s.attr(1, 0), 7);
  EXPECT_EQ(s.attr(1, 1), 0x1E);
  EXPECT_EQ(s.attr(23, 78), 0x1E);
  EXPECT_EQ(s.attr(23, 79), 7);
  // The frame: double lines across, single lines down, attribute 7.
  EXPECT_EQ(s.ch(2, 20), 0325);
  EXPECT_EQ(s.ch(2, 58), 0270);
  EXPECT_EQ(s.ch(bottom, 20), 0324);
  EXPECT_EQ(s.ch(bottom, 58), 0276);
  EXPECT_EQ(s.ch(bottom, 40), 0315);
  EXPECT_EQ(s.ch(2, 21), 0315);
  EXPECT_EQ(s.ch(8, 20), 0263);
  EXPECT_EQ(s.ch(8, 58), 0263);
  EXPECT_EQ(s.attr(2, 20), 7);
  EXPECT_EQ(s.attr(bottom, 58), 7);
  EXPECT_EQ(s.ch(2, 59), ' ');
  EXPECT_EQ(s.attr(2, 59), 0x1E);
  EXPECT_EQ(s.ch(bottom + 1, 40), ' ');
  // The title, centred on the top line, bright white.
  EXPECT_EQ(s.text(2, 24, 30), kTitle);
  EXPECT_EQ(s.ch(2, 23), 0315);
  EXPECT_EQ(s.ch(2, 54), 0315);
  EXPECT_EQ(s.attr(2, 25), 15);
  // The items, one a row from row 3, column 22; a blank column on each side.
  ASSERT_EQ(static_cast<int>(N), bottom - 3);
  for (std::size_t i = 0; i < N; ++i) {
    const int r = 3 + static_cast<int>(i);
    std::string want = rows[i].text ? rows[i].text : kFxNotice;
    if (rows[i].selectable) want = padded(want);
    EXPECT_EQ(s.text(r, 21, 1), " ") << i;
    EXPECT_EQ(s.text(r, 22, static_cast<int>(want.size())), want) << i;
    EXPECT_EQ(s.text(r, 22 + static_cast<int>(want.size()),
                     35 - static_cast<int>(want.size()) + 1),
              std::string(36 - want.size(), ' '))
        << i;
  }
  EXPECT_LE(std::string(kFxNotice).size(), 35u);
}

TEST_F(FxTest, MainMenuAsShown) {
  Outcome o = run({k::kEsc});
  EXPECT_EQ(o.status, 0);
  const Shot& s = shots().at(0);
  expect_menu(s, kMainRows, 18);
  // "1 Names" is highlighted across the whole 35 columns.
  EXPECT_EQ(highlight_row(s), 7);
  EXPECT_EQ(s.attr(7, 56), 0x70);
  EXPECT_EQ(s.attr(7, 57), 0x1E);
  // No cursor, no message for "1 Names".
  EXPECT_FALSE(s.cursor_visible);
  EXPECT_EQ(s.text(24, 0, 80), std::string(80, ' '));
}

TEST_F(FxTest, ReportsMenuAsShownAndEscReturnsToAFreshMainMenu) {
  Outcome o = run({'5', k::kEnter, k::kEnd, k::kEsc, k::kEsc});
  EXPECT_EQ(o.status, 0);
  ASSERT_EQ(shots().size(), 5u);
  const Shot& s = shots()[2];
  expect_menu(s, kReportRows, 17);
  EXPECT_EQ(highlight_row(s), 7);  // "1 Cash Book Analysed by Cash Book"
  EXPECT_EQ(s.text(24, 0, 25), "In cashbook number order ");
  EXPECT_EQ(highlight_row(shots()[3]), 16);
  EXPECT_EQ(shots()[3].text(24, 0, 72), kBackup);
  // Esc: the main menu again, built afresh, on "1 Names", no message left.
  expect_menu(shots()[4], kMainRows, 18);
  EXPECT_EQ(highlight_row(shots()[4]), 7);
  EXPECT_EQ(shots()[4].text(24, 0, 80), std::string(80, ' '));
  // Ctrl-C, the other leave key, does the same.
  o = run({'5', k::kEnter, k::kEnd, k::ctrl('C'), k::kEsc});
  EXPECT_EQ(o.status, 0);
  ASSERT_EQ(shots().size(), 5u);
  expect_menu(shots()[4], kMainRows, 18);
  EXPECT_EQ(highlight_row(shots()[4]), 7);
}

// Each hot key moves the highlight straight to its item and runs nothing;
// the item's message (or none) is on the message line.
TEST_F(FxTest, HotKeysMoveToTheirItemsWithTheirMessages) {
  int runs = 0;
  static int* counter = nullptr;
  counter = &runs;
  FxActions& a = fx_actions();
  for (FxRoutine FxActions::*r :
       {&FxActions::names_screen, &FxActions::cashbook_entry_screen,
        &FxActions::cashbook_browse_screen, &FxActions::option_screen, &FxActions::reindex,
        &FxActions::pack, &FxActions::cashbook_analysis_report, &FxActions::cashbook_summary_report,
        &FxActions::nominal_analysis_report, &FxActions::nominal_summary_report,
        &FxActions::outstanding_report, &FxActions::reference_report, &FxActions::names_report,
        &FxActions::trial_balance_report})
    a.*r = [](FxBooks&) { ++*counter; };

  struct Case {
    int key;
    int row;
    const char* message;
  };
  const Case main_cases[] = {
      {'2', 8, ""},   {'3', 9, ""},    {'4', 10, "Modify option before reviewing reports"},
      {'5', 12, ""},  {'r', 15, kWait}, {'R', 15, kWait},
      {'p', 16, kWait}, {'q', 17, kBackup}, {'1', 7, ""},
  };
  const Case report_cases[] = {
      {'2', 8, "In cashbook number order"},
      {'3', 9, "Print report for VAT. Screen report truncates VAT analysis !"},
      {'4', 10, ""},
      {'5', 11, ""},
      {'6', 12, "Print report for full analysis."},
      {'7', 13, "Reports in Names order,Cashbook No order & nominal No order."},
      {'8', 14, ""},
      {'q', 16, kBackup},
      {'1', 7, "In cashbook number order"},
  };
  std::vector<int> keys;
  for (const Case& c : main_cases) keys.push_back(c.key);
  keys.insert(keys.end(), {'5', k::kEnter});
  for (const Case& c : report_cases) keys.push_back(c.key);
  keys.insert(keys.end(), {k::kEsc, k::kEsc});
  run(keys);
  EXPECT_EQ(runs, 0);
  std::size_t shot = 1;
  for (const Case& c : main_cases) {
    const Shot& s = shots().at(shot++);
    EXPECT_EQ(highlight_row(s), c.row) << char(c.key);
    const std::string m = c.message;
    EXPECT_EQ(s.text(24, 0, 80), m + std::string(80 - m.size(), ' ')) << char(c.key);
  }
  shot += 2;  // '5' and Enter: the reports menu
  for (const Case& c : report_cases) {
    const Shot& s = shots().at(shot++);
    EXPECT_EQ(highlight_row(s), c.row) << "reports " << char(c.key);
    const std::string m = c.message;
    EXPECT_EQ(s.text(24, 0, 80), m + std::string(80 - m.size(), ' ')) << "reports " << char(c.key);
  }
}

TEST_F(FxTest, ArrowsPassOverCaptionsAndEmptyLines) {
  run({k::kUp, k::kDown, k::kDown, k::kDown, k::kDown, k::kDown, k::kDown, k::kHome, k::kEsc});
  EXPECT_EQ(highlight_row(shots()[1]), 17);  // Up from "1 Names" wraps to "Q Quit"
  EXPECT_EQ(highlight_row(shots()[2]), 7);   // Down from "Q Quit" wraps to "1 Names"
  EXPECT_EQ(highlight_row(shots()[5]), 10);  // "4 Options & Setup  etc"
  EXPECT_EQ(highlight_row(shots()[6]), 12);  // past the empty line
  EXPECT_EQ(highlight_row(shots()[7]), 15);  // past the empty line and "Other:-"
  EXPECT_EQ(highlight_row(shots()[8]), 7);   // Home
}

TEST_F(FxTest, LeaveKeyEndsAtOnceLeavingTheScreenAndTheCursorOnRow23) {
  for (int leave : {int(k::kEsc), k::ctrl('C')}) {
    Outcome o = run({leave});
    EXPECT_TRUE(o.exited) << leave;
    EXPECT_EQ(o.status, 0) << leave;
    EXPECT_EQ(vp.cursor_row(), 23);
    EXPECT_EQ(vp.cursor_col(), 0);
    EXPECT_TRUE(vp.cursor_visible());
    // The menu box is taken away; the backdrop stays as it was.
    EXPECT_EQ(vp.ch(2, 20), ' ');
    EXPECT_EQ(vp.attr(7, 22), 0x1E);
    EXPECT_EQ(vp.attr(1, 1), 0x1E);
    EXPECT_EQ(vp.attr(23, 78), 0x1E);
    EXPECT_EQ(vp.attr(0, 0), 7);
    // Every table closed.
    EXPECT_EQ(figures_now().tables, 0);
  }
}

TEST_F(FxTest, QuitClearsTheScreenAndClosesTheBooks) {
  Outcome o = run({'Q', k::kEnter});
  EXPECT_FALSE(o.exited);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(highlight_row(shots().at(1)), 17);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(vp.ch(r, c), ' ') << r << "," << c;
      ASSERT_EQ(vp.attr(r, c), 7) << r << "," << c;
    }
  EXPECT_EQ(vp.console_row(), 0);
  EXPECT_EQ(vp.console_col(), 0);
  EXPECT_EQ(vp.cursor_row(), 0);
  EXPECT_EQ(vp.cursor_col(), 0);
  EXPECT_EQ(figures_now().windows, 1);  // only the whole screen
  EXPECT_EQ(figures_now().tables, 0);
}

// What each action saw of the menu's windows while it ran.
struct Seen {
  int which;
  bool menu_open, backdrop_open, backdrop_shown, backdrop_current;
};
std::vector<Seen> g_seen;

bool is_open(std::int16_t w) { return w >= 0 && w4is_window(w); }

template <int N>
void record_action(FxBooks&) {
  const std::int16_t m = shell_menu_window(), b = shell_backdrop_window();
  g_seen.push_back(Seen{N, is_open(m), is_open(b), is_open(b) && w4record(b)->shown,
                        is_open(b) && w4current(-1) == b});
}

TEST_F(FxTest, EveryItemRunsItsRoutineWithTheMenuWindowClosedAndTheBackdropCurrent) {
  FxActions& a = fx_actions();
  FxRoutine FxActions::*main_routines[] = {
      &FxActions::names_screen, &FxActions::cashbook_entry_screen,
      &FxActions::cashbook_browse_screen, &FxActions::option_screen, &FxActions::reindex,
      &FxActions::pack};
  FxRoutine FxActions::*report_routines[] = {
      &FxActions::cashbook_analysis_report, &FxActions::cashbook_summary_report,
      &FxActions::nominal_analysis_report,  &FxActions::nominal_summary_report,
      &FxActions::outstanding_report,       &FxActions::reference_report,
      &FxActions::names_report,             &FxActions::trial_balance_report};
  FxRoutine recorders[] = {record_action<0>,  record_action<1>,  record_action<2>,
                           record_action<3>,  record_action<4>,  record_action<5>,
                           record_action<10>, record_action<11>, record_action<12>,
                           record_action<13>, record_action<14>, record_action<15>,
                           record_action<16>, record_action<17>};
  for (int i = 0; i < 6; ++i) a.*main_routines[i] = recorders[i];
  for (int i = 0; i < 8; ++i) a.*report_routines[i] = recorders[6 + i];

  const struct {
    int key;
    int which;
  } main_steps[] = {{'1', 0}, {'2', 1}, {'3', 2}, {'4', 3}, {'R', 4}, {'P', 5}};
  for (const auto& st : main_steps) {
    g_seen.clear();
    EXPECT_EQ(run({st.key, k::kEnter, k::kEsc}).status, 0);
    ASSERT_EQ(g_seen.size(), 1u) << st.which;
    EXPECT_EQ(g_seen[0].which, st.which);
    EXPECT_FALSE(g_seen[0].menu_open) << st.which;
    EXPECT_TRUE(g_seen[0].backdrop_shown) << st.which;
    EXPECT_TRUE(g_seen[0].backdrop_current) << st.which;
    // Back at the main menu, afresh.
    EXPECT_EQ(shots().back().text(3, 22, 35), padded(kFxNotice)) << st.which;
    EXPECT_EQ(highlight_row(shots().back()), 7) << st.which;
  }
  for (int i = 0; i < 8; ++i) {
    g_seen.clear();
    EXPECT_EQ(run({'5', k::kEnter, '1' + i, k::kEnter, k::kEsc, k::kEsc}).status, 0);
    ASSERT_EQ(g_seen.size(), 1u) << i;
    EXPECT_EQ(g_seen[0].which, 10 + i);
    EXPECT_FALSE(g_seen[0].menu_open) << i;
    EXPECT_TRUE(g_seen[0].backdrop_shown) << i;
    // Back at the reports menu, afresh.
    const Shot& back = shots()[shots().size() - 2];
    EXPECT_EQ(back.text(6, 22, 9), "Reports:-") << i;
    EXPECT_EQ(highlight_row(back), 7) << i;
  }
  // "Q Quit Reports Menu" shows the main menu.
  run({'5', k::kEnter, 'Q', k::kEnter, k::kEsc});
  EXPECT_EQ(shots().back().text(6, 22, 17), "Enter or Browse:-");
  EXPECT_EQ(highlight_row(shots().back()), 7);
}

TEST_F(FxTest, AThousandMenuSwitchesLeaveTheProgramAtTheSameLevel) {
  vp.keep_screens = false;
  std::vector<int> keys;
  for (int i = 0; i < 1000; ++i) {
    // Esc and "Q Quit Reports Menu" in turn.
    if (i % 2)
      keys.insert(keys.end(), {'5', k::kEnter, k::kEsc});
    else
      keys.insert(keys.end(), {'5', k::kEnter, 'Q', k::kEnter});
  }
  keys.push_back(k::kEsc);
  EXPECT_EQ(run(keys).status, 0);
  const std::vector<Figures>& f = vp.figures;
  ASSERT_EQ(f.size(), keys.size());
  EXPECT_EQ(f[0].depth, 1);
  EXPECT_EQ(f[0].windows, 3);  // the whole screen, backdrop, menu
  EXPECT_EQ(f[0].items, 15);
  EXPECT_EQ(f[2].items, 14);
  // The level once both ways back have run (the first runs make what the
  // library keeps for the rest of the program).
  const Figures main_menu = f[7], reports_menu = f[9];
  Figures first = f[0];
  first.heap = main_menu.heap;
  EXPECT_EQ(first, main_menu);
  std::size_t at = 7;
  for (int i = 2; i < 1000; ++i) {
    ASSERT_EQ(f[at], main_menu) << "main menu, switch " << i;
    ASSERT_EQ(f[at + 2], reports_menu) << "reports menu, switch " << i;
    at += i % 2 ? 3 : 4;
  }
  ASSERT_EQ(f[at], main_menu);
}

}  // namespace
}  // namespace fxtest

namespace fxtest {
namespace {

// Pack and reindex from the main menu: pack writes its lines on the
// backdrop and waits for a key; both come back to a fresh main menu with
// no window left behind, however often they run.
TEST_F(FxTest, PackAndReindexFromTheMenuComeBackToTheSameLevel) {
  std::vector<int> keys;
  for (int i = 0; i < 50; ++i) keys.insert(keys.end(), {'P', k::kEnter, k::kEnter, 'R', k::kEnter});
  keys.push_back(k::kEsc);
  EXPECT_EQ(run(keys).status, 0);
  const Shot& box = shots().at(2);  // the key box of the first pack
  EXPECT_EQ(box.text(2, 2, 15), "Packing options");
  EXPECT_EQ(box.text(4, 2, 16), "Packing accounts");
  EXPECT_EQ(box.text(6, 2, 13), "Packing names");
  EXPECT_EQ(box.ch(2, 20), ' ');  // the menu window is gone
  // The level from the second round on (the first may leave what the
  // library keeps for the rest of the program).
  const std::vector<Figures>& f = vp.figures;
  for (std::size_t at = 10; at < f.size(); at += 5) {
    ASSERT_EQ(f[at], f[10]) << "round " << at / 5;
    if (at + 2 < f.size()) {
      ASSERT_EQ(f[at + 2], f[12]) << "pack box, round " << at / 5;
    }
  }
  EXPECT_EQ(f[5].windows, 3);
  EXPECT_EQ(f[10].windows, 3);
  EXPECT_EQ(highlight_row(shots().back()), 7);
  EXPECT_EQ(shots().back().text(6, 22, 17), "Enter or Browse:-");
}

}  // namespace
}  // namespace fxtest
