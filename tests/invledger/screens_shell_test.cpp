// The data screens reached from the ledger's main menu: the menu window is
// gone while a screen runs and the backdrop goes after it, the main menu
// comes back afresh, and a thousand visits to each screen leave windows,
// fields, menu items, index blocks and file descriptors where they were.
#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/shell/shell.h"
#include "invledger/ledger.h"
#include "ledger_books_fixture.h"

namespace k = dbkit::keys;
using namespace ledger_test;

namespace {

class LedgerScreensFromMenu : public LedgerBooksTest {
 protected:
  void SetUp() override {
    LedgerBooksTest::SetUp();
    // The program opens the books itself, with its own start-up.
    d4close_every();
    ledger_actions() = ledger_default_actions();
  }
  void TearDown() override {
    ledger_actions() = ledger_default_actions();
    LedgerBooksTest::TearDown();
  }
  int run() {
    try {
      return invledger_main();
    } catch (const dbkit::platform::ProcessExit& e) {
      ADD_FAILURE() << "the program ended with status " << e.status;
      return e.status;
    }
  }
};

struct MenuScreen {
  const char* item;
  std::vector<int> choose;  // keys at the main menu that run it
  // Its form's first line (screen row 4 from column 2): the first label and
  // the first record of the screen's order after start-up.
  std::string label;
};

const std::vector<MenuScreen>& menu_screens() {
  static const std::vector<MenuScreen> s = {
      {"Names", {k::kEnter}, "Cashbook Number     1"},
      {"Cashbook & Investments", {'C', k::kEnter}, "Reference          A00100"},
      {"Stock Names & User Valuations", {'S', k::kEnter}, "Stock Name    ALPHA MINES"},
      {"Options", {'O', k::kEnter}, "Option             1"},
  };
  return s;
}

TEST_F(LedgerScreensFromMenu, EachScreenRunsBetweenTheMenuWindows) {
  std::vector<std::int16_t> menu_during, backdrop_during;
  std::vector<Step> keys;
  for (const MenuScreen& m : menu_screens()) {
    keys.push_back(vp.snap());  // the main menu
    for (int key : m.choose) keys.push_back(key);
    keys.push_back(Step([&] {
      menu_during.push_back(shell_menu_window());
      backdrop_during.push_back(shell_backdrop_window());
    }));
    keys.push_back(vp.snap());  // the screen
    keys.push_back('X');
  }
  keys.push_back(vp.snap());
  keys.push_back('Q');
  keys.push_back(k::kEnter);
  vp.script(keys);
  EXPECT_EQ(run(), 0);

  ASSERT_EQ(vp.shots.size(), 2 * menu_screens().size() + 1);
  for (std::size_t i = 0; i < menu_screens().size(); ++i) {
    const MenuScreen& m = menu_screens()[i];
    SCOPED_TRACE(m.item);
    const Shot& menu = vp.shots[2 * i];
    const Shot& screen = vp.shots[2 * i + 1];
    EXPECT_NE(menu.row(5).find("Kestrow Investment Ledger v6a"), std::string::npos) << menu.row(5);
    EXPECT_EQ(screen.text(4, 2, static_cast<int>(m.label.size())), m.label) << screen.row(4);
    EXPECT_EQ(screen.row(0).substr(0, 8), " Help   ");
    EXPECT_EQ(menu_during[i], -1) << "the menu window is closed before the screen";
    EXPECT_GE(backdrop_during[i], 0) << "the backdrop stays until the screen ends";
  }
  // Back at the main menu after the last screen, built afresh.
  EXPECT_NE(vp.shots.back().row(5).find("Kestrow Investment Ledger v6a"), std::string::npos);
}

// After the reindex the transactions open in stock-number order (INV5, the
// last of their indexes it rebuilt), in the form and in the list.
TEST_F(LedgerScreensFromMenu, TransactionsAfterTheReindexInStockOrder) {
  vp.script({'R', 'R', k::kEnter, 'C', k::kEnter, vp.snap(), 'Z', vp.snap(), 'X', 'Q', k::kEnter});
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(vp.shots.size(), 2u);
  EXPECT_EQ(vp.shots[0].text(4, 21, 6), "C00300");
  const char* const by_stock[] = {"C00300", "B00200", "D00400", "A00100"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vp.shots[1].text(5 + i, 1, 6), by_stock[i]) << i;
}

// A report leaves the index it walked current for the transactions, which
// then open in its order: the cashbook analysis in cashbook order (INV3),
// the nominal analysis in nominal order (INV4).
TEST_F(LedgerScreensFromMenu, TransactionsAfterAReportInItsOrder) {
  // Reports to the screen without a pause or a page break.
  BookRecords records = sample_records();
  records.invest1[0][6] = "2";
  for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
  write_books(records);
  struct Case {
    const char* report;
    int hot_key;  // from the first item of the reports menu, pressed once
    std::vector<std::string> refs;
  };
  const std::vector<Case> cases = {
      {"Cashbook Analysis", 'C', {"C00300", "B00200", "A00100", "D00400"}},
      {"Nominal  Ledger Analysis", 'N', {"A00100", "D00400", "B00200", "C00300"}},
  };
  std::vector<std::string> reported;
  std::vector<Step> keys;
  for (const Case& c : cases) {
    // The report from the reports menu, its option screen left with X;
    // back to the main menu and on to the transactions.
    for (int key : {int('R'), k::kEnter, c.hot_key, k::kEnter, int('X')}) keys.push_back(key);
    keys.push_back(Step([&] {
      reported.push_back(vp.output(1));
      vp.clear_output();
    }));
    for (int key : {int('Q'), k::kEnter, int('C'), k::kEnter}) keys.push_back(key);
    keys.push_back(vp.snap());
    keys.push_back('Z');
    keys.push_back(vp.snap());
    keys.push_back('X');
  }
  keys.push_back('Q');
  keys.push_back(k::kEnter);
  vp.script(keys);
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(vp.shots.size(), 2 * cases.size());
  ASSERT_EQ(reported.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.report);
    for (const std::string& ref : c.refs)
      EXPECT_NE(reported[i].find(ref), std::string::npos) << "the report ran\n" << reported[i];
    EXPECT_EQ(vp.shots[2 * i].text(4, 21, 6), c.refs.front()) << "the form's record";
    for (std::size_t n = 0; n < c.refs.size(); ++n)
      EXPECT_EQ(vp.shots[2 * i + 1].text(5 + static_cast<int>(n), 1, 6), c.refs[n]) << n;
  }
}

TEST_F(LedgerScreensFromMenu, AThousandVisitsOfEachScreenLeaveTheLevelsAlone) {
  constexpr int kVisits = 1000;
  std::vector<Step> keys;
  for (int round = 0; round <= kVisits; ++round) {
    for (const MenuScreen& m : menu_screens()) {
      keys.push_back(vp.note_levels());
      for (int key : m.choose) keys.push_back(key);
      // Both layouts: the form, then the list.
      keys.push_back('Z');
      keys.push_back('X');
    }
  }
  keys.push_back(vp.note_levels());
  keys.push_back('Q');
  keys.push_back(k::kEnter);
  vp.script(keys);
  EXPECT_EQ(run(), 0);

  const std::size_t screens = menu_screens().size();
  ASSERT_EQ(vp.noted.size(), (kVisits + 1) * screens + 1);
  // After the first round every table the screens use exists and the
  // indexes' block caches hold what they read.
  const Levels settled = vp.noted[screens];
  for (std::size_t i = screens; i < vp.noted.size(); ++i) {
    const Levels& l = vp.noted[i];
    ASSERT_EQ(l.windows, settled.windows) << "at visit " << i;
    ASSERT_EQ(l.fields, settled.fields) << "at visit " << i;
    ASSERT_EQ(l.items, settled.items) << "at visit " << i;
    ASSERT_EQ(l.blocks, settled.blocks) << "at visit " << i;
    ASSERT_EQ(l.descriptors, settled.descriptors) << "at visit " << i;
  }
  EXPECT_EQ(settled.fields, 0) << "no field outlives its screen";
}

}  // namespace
