// The ledger shell driven in-process: the main and reports menus as shown,
// hot keys and captions, switching between the menus, what each item runs
// and which windows are open meanwhile, Esc and Quit, and the program
// staying at the same level however often the menus are switched.
#include <string>
#include <vector>

#include "dbkit/shell/shell.h"
#include "shell_fixture.h"

namespace k = dbkit::keys;

namespace {

std::string padded(const std::string& s) { return s + std::string(33 - s.size(), ' '); }

const char* const kMainRows[] = {
    nullptr,  // the notice
    "Use cursor keys and press enter. ",
    "",
    "Enter or Browse :-",
    "Names",
    "Cashbook & Investments",
    "Stock Names & User Valuations",
    "Options",
    "",
    "Reports Menu",
    "",
    "Other :-",
    "Pack items awiting deletion",
    "Reindex Options,Accounts & Names",
    "Quit",
};
const bool kMainSelectable[] = {false, false, false, false, true, true, true, true,
                                false, true,  false, false, true, true, true};

const char* const kReportRows[] = {
    "Use cursor keys and press enter. ",
    "",
    "Outstanding Cheques & Receipts",
    "Cashbook Analysis",
    "Cashbook Balances",
    "Nominal  Ledger Analysis",
    "Nominal  Ledger Summary",
    "Transactions by Reference",
    "Names",
    "Investment Names",
    "Investment Stock Analysis",
    "Investment Stock Summary",
    "",
    "Quit Reports menu",
};

// The screen row of the highlighted item (the bar starts at column 22).
int highlight_row(const Shot& s) {
  for (int r = 0; r < 25; ++r)
    if (s.attr(r, 22) == 0x70) return r;
  return -1;
}

TEST_F(ShellTest, MainMenuAsShown) {
  Outcome o = run({k::kEsc});
  EXPECT_EQ(o.status, 0);
  const Shot& s = shots.at(0);
  // The backdrop: rows 1 to 22, columns 1 to 78, in the window colour.
  EXPECT_EQ(s.attr(0, 0), 7);
  EXPECT_EQ(s.attr(1, 1), 0x1E);
  EXPECT_EQ(s.attr(22, 78), 0x1E);
  EXPECT_EQ(s.attr(22, 79), 7);
  EXPECT_EQ(s.attr(23, 1), 7);
  // The frame: rows 5 to 21, columns 20 to 56, double across, single down.
  EXPECT_EQ(s.ch(5, 20), 0325);
  EXPECT_EQ(s.ch(5, 56), 0270);
  EXPECT_EQ(s.ch(21, 20), 0324);
  EXPECT_EQ(s.ch(21, 56), 0276);
  EXPECT_EQ(s.ch(21, 40), 0315);
  EXPECT_EQ(s.ch(12, 56), 0263);
  EXPECT_EQ(s.attr(5, 20), 7);
  EXPECT_EQ(s.ch(5, 57), ' ');
  EXPECT_EQ(s.attr(5, 57), 0x1E);
  // The title, centred on the top line in bright white.
  EXPECT_EQ(s.text(5, 23, 31), " Kestrow Investment Ledger v6a ");
  EXPECT_EQ(s.attr(5, 24), 15);
  EXPECT_EQ(s.ch(5, 22), 0315);
  // The items, one a row from row 6, column 22.
  for (int i = 0; i < 15; ++i) {
    std::string want = kMainRows[i] ? kMainRows[i] : kLedgerNotice;
    if (kMainSelectable[i]) want = padded(want);
    EXPECT_EQ(s.text(6 + i, 22, static_cast<int>(want.size())), want) << i;
    EXPECT_EQ(s.ch(6 + i, 22 + static_cast<int>(want.size())), ' ') << i;
  }
  EXPECT_LE(std::string(kLedgerNotice).size(), 33u);
  // "Names" is highlighted across the whole 33 columns.
  EXPECT_EQ(highlight_row(s), 10);
  EXPECT_EQ(s.attr(10, 54), 0x70);
  EXPECT_EQ(s.attr(10, 55), 0x1E);
  EXPECT_EQ(s.attr(11, 22), 0x0E);
  // No cursor, no message for "Names".
  EXPECT_EQ(s.text(24, 0, 80), std::string(80, ' '));
}

TEST_F(ShellTest, EscEndsAtOnceLeavingTheScreenAndTheCursorOnRow23) {
  Outcome o = run({k::kEsc});
  EXPECT_TRUE(o.exited);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(vp.cursor_row(), 23);
  EXPECT_EQ(vp.cursor_col(), 0);
  EXPECT_TRUE(vp.cursor_visible());
  // The menu box is taken away; the backdrop stays as it was.
  EXPECT_EQ(vp.attr(10, 22), 0x1E);
  EXPECT_EQ(vp.ch(5, 20), ' ');
  EXPECT_EQ(vp.attr(1, 1), 0x1E);
  EXPECT_EQ(vp.attr(0, 0), 7);

  Outcome c = run({k::ctrl('C')});
  EXPECT_TRUE(c.exited);
  EXPECT_EQ(c.status, 0);
}

TEST_F(ShellTest, QuitClearsTheScreenFirst) {
  Outcome o = run({'Q', k::kEnter});
  EXPECT_FALSE(o.exited);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(highlight_row(shots.at(1)), 20);
  EXPECT_EQ(shots[1].text(24, 0, 72),
            "......................Remember to make a backup copy of your data today!");
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(vp.ch(r, c), ' ') << r << "," << c;
      ASSERT_EQ(vp.attr(r, c), 7) << r << "," << c;
    }
  EXPECT_EQ(records_in_use(w4window_table()), 1);  // only the whole screen
}

TEST_F(ShellTest, HotKeyRMovesBetweenTheTwoRItemsAndRunsNothing) {
  int runs = 0;
  static int* counter = nullptr;
  counter = &runs;
  ledger_actions().reindex = [](LedgerBooks&) { ++*counter; };
  run({'R', 'r', 'R', k::kEsc});
  EXPECT_EQ(highlight_row(shots[1]), 15);  // Reports Menu
  EXPECT_EQ(highlight_row(shots[2]), 19);  // Reindex Options,Accounts & Names
  EXPECT_EQ(highlight_row(shots[3]), 15);
  EXPECT_EQ(shots[2].text(24, 0, 56),
            "Please wait a few minutes .Depends on number of entries ");
  EXPECT_EQ(runs, 0);
}

TEST_F(ShellTest, ArrowsPassOverCaptions) {
  run({k::kUp, k::kDown, k::kDown, k::kDown, k::kDown, k::kDown, k::kDown, k::kHome, k::kEsc});
  EXPECT_EQ(highlight_row(shots[1]), 20);  // Up from Names wraps to Quit
  EXPECT_EQ(highlight_row(shots[2]), 10);  // Down from Quit wraps to Names
  EXPECT_EQ(highlight_row(shots[5]), 13);  // Options
  EXPECT_EQ(shots[5].text(24, 0, 39), "Modify option before reviewing reports ");
  EXPECT_EQ(highlight_row(shots[6]), 15);  // past the empty line
  EXPECT_EQ(highlight_row(shots[7]), 18);  // past "Other :-"
  EXPECT_EQ(highlight_row(shots[8]), 10);  // Home
  EXPECT_EQ(shots[7].text(24, 0, 65),
            "Program removes items awaiting deletion,Backup data before using ");
}

TEST_F(ShellTest, ReportsMenuAsShownAndEscReturnsToAFreshMainMenu) {
  Outcome o = run({'R', k::kEnter, k::kEnd, k::kEsc, k::kEsc});
  EXPECT_EQ(o.status, 0);
  ASSERT_EQ(shots.size(), 5u);
  const Shot& s = shots[2];
  EXPECT_EQ(s.text(5, 21, 39), " Kestrow Investment Ledger v6a Reports ");
  EXPECT_EQ(s.attr(5, 22), 15);
  // Wider than the main menu: the title sets the width.
  EXPECT_EQ(s.ch(5, 20), 0325);
  EXPECT_EQ(s.ch(5, 60), 0270);
  EXPECT_EQ(s.ch(20, 20), 0324);
  EXPECT_EQ(s.ch(20, 60), 0276);
  for (int i = 0; i < 14; ++i) {
    std::string want = kReportRows[i];
    if (i >= 2 && i != 12) want = padded(want);
    EXPECT_EQ(s.text(6 + i, 22, static_cast<int>(want.size())), want) << i;
  }
  EXPECT_EQ(highlight_row(s), 8);  // Outstanding Cheques & Receipts
  EXPECT_EQ(s.attr(1, 1), 0x1E);   // on its own backdrop
  EXPECT_EQ(highlight_row(shots[3]), 19);
  EXPECT_EQ(shots[3].text(24, 0, 72),
            "......................Remember to make a backup copy of your data today!");
  // Esc: the main menu again, built afresh, on "Names".
  EXPECT_EQ(shots[4].text(5, 23, 31), " Kestrow Investment Ledger v6a ");
  EXPECT_EQ(shots[4].ch(5, 60), ' ');
  EXPECT_EQ(highlight_row(shots[4]), 10);
  EXPECT_EQ(shots[4].text(24, 0, 72), std::string(72, ' '));
}

// An item with a message that is chosen: the next menu is shown on a cleared
// screen, and its message line stays as cleared (blank, attribute 7) while
// its highlighted item has no message of its own.
TEST_F(ShellTest, MessageLineOfTheChosenItemDoesNotOutliveItsMenu) {
  // The option screen itself is not what this is about (and takes its keys
  // from the keyboard, not from the menus' script): it returns at once.
  ledger_actions().option_screen = [](LedgerBooks&) {};
  run({'O', k::kEnter, 'R', k::kEnter, 'Q', k::kEnter, k::kEsc});
  ASSERT_EQ(shots.size(), 7u);
  EXPECT_EQ(shots[1].text(24, 0, 38), "Modify option before reviewing reports");
  EXPECT_EQ(shots[5].text(24, 0, 72),
            "......................Remember to make a backup copy of your data today!");
  for (std::size_t i : {2u, 6u}) {  // the main menu after Options, after "Quit Reports menu"
    EXPECT_EQ(highlight_row(shots[i]), 10) << i;
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(shots[i].ch(24, c), ' ') << i << "," << c;
      ASSERT_EQ(shots[i].attr(24, c), 7) << i << "," << c;
    }
  }
}

TEST_F(ShellTest, ReportHotKeysCycleThroughTheirLetters) {
  run({'R', k::kEnter, 'i', 'I', 'i', 'i', 'n', 'c', 'q', k::kEnter, k::kEsc});
  EXPECT_EQ(highlight_row(shots[3]), 15);  // Investment Names
  EXPECT_EQ(highlight_row(shots[4]), 16);  // Investment Stock Analysis
  EXPECT_EQ(highlight_row(shots[5]), 17);  // Investment Stock Summary
  EXPECT_EQ(shots[5].text(24, 0, 31), "Print report for full analysis.");
  EXPECT_EQ(highlight_row(shots[6]), 15);  // round again
  EXPECT_EQ(highlight_row(shots[7]), 11);  // N after Investment Names: Nominal
  EXPECT_EQ(highlight_row(shots[8]), 9);   // C: Cashbook Analysis
  EXPECT_EQ(highlight_row(shots[9]), 19);  // Quit Reports menu
  // "Quit Reports menu" shows the main menu.
  EXPECT_EQ(shots[10].text(5, 23, 31), " Kestrow Investment Ledger v6a ");
  EXPECT_EQ(highlight_row(shots[10]), 10);
}

// What each action saw of the menu's windows while it ran.
struct Seen {
  int which;
  bool menu_open, menu_shown, backdrop_open, backdrop_shown;
};
std::vector<Seen> g_seen;

bool is_shown(std::int16_t w) {
  return w >= 0 && w4is_window(w) && w4record(w)->shown;
}

template <int N>
void record_action(LedgerBooks&) {
  std::int16_t m = shell_menu_window(), b = shell_backdrop_window();
  g_seen.push_back(Seen{N, m >= 0 && w4is_window(m), is_shown(m), b >= 0 && w4is_window(b),
                        is_shown(b)});
}

TEST_F(ShellTest, EveryItemRunsItsRoutineWithTheWindowsAsRequired) {
  LedgerActions& a = ledger_actions();
  a.names_screen = record_action<0>;
  a.cashbook_screen = record_action<1>;
  a.stock_names_screen = record_action<2>;
  a.option_screen = record_action<3>;
  a.pack = record_action<4>;
  a.reindex = record_action<5>;
  LedgerRoutine LedgerActions::*reports[] = {
      &LedgerActions::outstanding_report,     &LedgerActions::cashbook_analysis_report,
      &LedgerActions::cashbook_balances_report, &LedgerActions::nominal_analysis_report,
      &LedgerActions::nominal_summary_report, &LedgerActions::reference_report,
      &LedgerActions::names_report,           &LedgerActions::investment_names_report,
      &LedgerActions::stock_analysis_report,  &LedgerActions::stock_summary_report};
  LedgerRoutine recorders[] = {record_action<10>, record_action<11>, record_action<12>,
                               record_action<13>, record_action<14>, record_action<15>,
                               record_action<16>, record_action<17>, record_action<18>,
                               record_action<19>};
  for (int i = 0; i < 10; ++i) a.*reports[i] = recorders[i];

  // Main menu: Names, Cashbook, Stock Names, Options, then Pack and Reindex.
  struct Step {
    int downs;
    int which;
    bool menu_open;
  } main_steps[] = {{0, 0, false}, {1, 1, false}, {2, 2, false},
                    {3, 3, false}, {5, 4, false}, {6, 5, true}};
  for (const Step& st : main_steps) {
    g_seen.clear();
    std::vector<int> keys(static_cast<std::size_t>(st.downs), k::kDown);
    keys.insert(keys.end(), {k::kEnter, k::kEsc});
    EXPECT_EQ(run(keys).status, 0);
    ASSERT_EQ(g_seen.size(), 1u) << st.which;
    EXPECT_EQ(g_seen[0].which, st.which);
    EXPECT_EQ(g_seen[0].menu_open, st.menu_open) << st.which;
    EXPECT_EQ(g_seen[0].menu_shown, st.menu_open) << st.which;
    EXPECT_TRUE(g_seen[0].backdrop_open) << st.which;
    EXPECT_TRUE(g_seen[0].backdrop_shown) << st.which;
    // Back at the main menu, afresh.
    EXPECT_EQ(shots.back().text(5, 23, 31), " Kestrow Investment Ledger v6a ") << st.which;
    EXPECT_EQ(highlight_row(shots.back()), 10) << st.which;
  }
  // Reports menu: each report, then back to the reports menu.
  for (int i = 0; i < 10; ++i) {
    g_seen.clear();
    std::vector<int> keys = {'R', k::kEnter};
    keys.insert(keys.end(), static_cast<std::size_t>(i), k::kDown);
    keys.insert(keys.end(), {k::kEnter, k::kEsc, k::kEsc});
    EXPECT_EQ(run(keys).status, 0);
    ASSERT_EQ(g_seen.size(), 1u) << i;
    EXPECT_EQ(g_seen[0].which, 10 + i);
    EXPECT_FALSE(g_seen[0].menu_open) << i;
    EXPECT_TRUE(g_seen[0].backdrop_shown) << i;
    const Shot& back = shots[shots.size() - 2];
    EXPECT_EQ(back.text(5, 21, 39), " Kestrow Investment Ledger v6a Reports ") << i;
    EXPECT_EQ(highlight_row(back), 8) << i;
  }
}

TEST_F(ShellTest, AThousandMenuSwitchesLeaveTheProgramAtTheSameLevel) {
  keep_screens = false;
  std::vector<int> keys;
  for (int i = 0; i < 1000; ++i) keys.insert(keys.end(), {'R', k::kEnter, k::kEsc});
  keys.push_back(k::kEsc);
  EXPECT_EQ(run(keys).status, 0);
  ASSERT_EQ(shots.size(), 3001u);
  const Figures main_menu = shots[0].figures;
  const Figures reports_menu = shots[2].figures;
  EXPECT_EQ(main_menu.depth, 1);
  EXPECT_EQ(main_menu.windows, 3);  // the whole screen, backdrop, menu
  EXPECT_EQ(main_menu.items, 15);
  EXPECT_EQ(reports_menu.items, 14);
  for (std::size_t i = 0; i < shots.size(); i += 3) {
    ASSERT_EQ(shots[i].figures, main_menu) << "main menu, switch " << i / 3;
    if (i + 2 < shots.size()) {
      ASSERT_EQ(shots[i + 2].figures, reports_menu) << "reports menu, switch " << i / 3;
    }
  }
}

TEST_F(ShellTest, AThousandRunsOfAnActionLeaveTheProgramAtTheSameLevel) {
  keep_screens = false;
  ledger_actions().names_screen = [](LedgerBooks&) {
    // A screen of its own, as a data screen would make.
    std::int16_t w = w4new(2, 2, 20, 70);
    w4show(w);
    w4hide(w);
    w4close_window(w);
  };
  std::vector<int> keys(1000, k::kEnter);
  keys.push_back(k::kEsc);
  EXPECT_EQ(run(keys).status, 0);
  ASSERT_EQ(shots.size(), 1001u);
  for (const Shot& s : shots) ASSERT_EQ(s.figures, shots[0].figures);
}

}  // namespace
