// The ledger's pack and reindex run from the main menu on demo books: the
// progress lines where they belong, the key box, the records marked for
// deletion gone with every index still sound, a table with none left as it
// was, and the indexes current after a reindex.
#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "invledger/books/ledger_books.h"
#include "invledger/ledger.h"
#include "invledger/maintenance/ledger_maintenance.h"
#include "tests/support/books_files.h"
#include "tests/support/books_marks.h"
#include "tests/support/screen_text.h"
#include "tests/support/startup_fixture.h"

namespace {

using screentext::has;
using screentext::screen_row;

namespace k = dbkit::keys;

class LedgerMaintenance : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    ledger_actions() = ledger_default_actions();
    testbooks::make_books("invledger", true);
  }
  void TearDown() override {
    ledger_actions() = ledger_default_actions();
    StartupTest::TearDown();
  }
};

TEST_F(LedgerMaintenance, PackRemovesTheMarkedRecordsAndKeepsEveryIndexSound) {
  testbooks::mark_deleted("INVEST2", {2, 5, 32});
  testbooks::mark_deleted("INVEST4", {1});
  const std::string invest3 = testbooks::undated("INVEST3.DBF");
  const std::string before = testbooks::dbktool({"dump", "INVEST2"}).out;
  // P highlights the pack, Enter runs it, a key for its box, Esc ends.
  Outcome o = run(invledger_main, {'P', k::kEnter, ' ', k::kEsc});
  EXPECT_EQ(o.status, 0);
  ASSERT_EQ(vp.screens.size(), 4u);
  const std::string& box = vp.screens[2];
  EXPECT_EQ(screen_row(box, 2).substr(2, 15), "Packing options");
  EXPECT_EQ(screen_row(box, 3).substr(2, 30), "Packing investments & cashbook");
  EXPECT_EQ(screen_row(box, 4).substr(2, 13), "Packing names");
  EXPECT_EQ(screen_row(box, 5).substr(2, 13), "Packing names");
  EXPECT_TRUE(has(box, "Press a key to continue")) << box;
  EXPECT_FALSE(has(box, "Kestrow")) << "the menu window is closed";
  EXPECT_TRUE(has(vp.screens[3], "Kestrow Investment Ledger v6a"));

  const std::string after = testbooks::dbktool({"dump", "INVEST2"}).out;
  EXPECT_FALSE(has(after, "OB002")) << after;
  EXPECT_FALSE(has(after, "CHQ102")) << after;
  EXPECT_FALSE(has(after, "SAL002")) << after;
  EXPECT_TRUE(has(after, "    29   WDL001")) << after;
  EXPECT_TRUE(has(before, "    32 * SAL002")) << before;
  EXPECT_TRUE(has(testbooks::dbktool({"info", "INVEST4"}).out, "records        3"));
  EXPECT_EQ(testbooks::undated("INVEST3.DBF"), invest3) << "nothing to pack: the table stays as it was";
  testbooks::expect_books_sound("invledger");
}

std::vector<std::string> g_current;
std::string g_progress;

void reindex_and_note(LedgerBooks& books) {
  ledger_reindex(books);
  g_progress = static_cast<SnapPlatform&>(dbkit::platform::platform()).screen_text();
  g_current.clear();
  for (std::int16_t t : {books.invest1, books.invest2, books.invest3, books.invest4}) {
    d4current(t);
    g_current.push_back(i4name_of(i4seek_index()));
  }
}

TEST_F(LedgerMaintenance, ReindexWritesThreeProgressLinesAndLeavesItsIndexesCurrent) {
  // A stock added behind its index's back (the table opened without it)
  // leaves it out of step.
  ASSERT_GE(d4open_table("INVEST4"), 0);
  ASSERT_EQ(f4put_text(f4ref("STNAME"), "Canal Holdings"), 0);
  ASSERT_EQ(f4put_double(f4ref("STOCKNO"), 6), 0);
  ASSERT_EQ(d4add_record(), 0);
  ASSERT_EQ(d4close_current(), 0);
  ASSERT_NE(testbooks::dbktool({"check", "INVEST4", "INV8"}).status, 0);
  ledger_actions().reindex = reindex_and_note;
  // R, R highlights the reindex, Enter runs it, Esc ends.
  Outcome o = run(invledger_main, {'R', 'R', k::kEnter, k::kEsc});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(g_current, (std::vector<std::string>{"INV1.NDX", "INV5.NDX", "INV7.NDX", "INV8.NDX"}));
  // Each line at column 1 of the menu window (screen column 22), the first
  // on the row below the window's output row (the highlighted item's, where
  // the menu last wrote); the window's rows wrap round, so the later ones
  // come out near its top.
  int lines = 0;
  for (int r = 0; r < 25; ++r) {
    const std::string line = screen_row(g_progress, r);
    if (line.find("Reindexing") == std::string::npos) continue;
    ++lines;
    EXPECT_EQ(line.find("Reindexing"), 22u) << line;
  }
  EXPECT_EQ(lines, 3) << g_progress;
  EXPECT_EQ(screen_row(g_progress, 20).substr(22, 31), "Reindexing Cashbook please wait");
  EXPECT_TRUE(has(g_progress, "Reindexing Names please wait")) << g_progress;
  EXPECT_TRUE(has(g_progress, "Reindexing Investment Ledger Names")) << g_progress;
  testbooks::expect_books_sound("invledger");
}

TEST_F(LedgerMaintenance, ReindexRepairsAnIndexAnotherProgramLeftHalfChanged) {
  // The program is running when another one, killed while changing INV8,
  // leaves its mark: the stocks screen's seeks are then refused.
  ledger_actions().reindex = [](LedgerBooks& books) {
    testbooks::set_change_mark("INV8.NDX");
    d4current(books.invest4);
    i4current(books.inv8);
    EXPECT_LT(d4seek_number(1), 0) << "refused before the reindex";
    ledger_reindex(books);
    d4current(books.invest4);
    i4current(books.inv8);
    EXPECT_EQ(d4seek_number(1), 0) << "usable again after it";
  };
  // A key for the refusal's error window.
  Outcome o = run(invledger_main, {'R', 'R', k::kEnter, ' ', k::kEsc});
  EXPECT_EQ(o.status, 0);
  ASSERT_EQ(vp.screens.size(), 5u);
  EXPECT_TRUE(has(vp.screens[3], "Left half-changed: the index must be rebuilt")) << vp.screens[3];
  testbooks::expect_books_sound("invledger");
}

}  // namespace

namespace {

// A terminal shows only what is presented to it: each progress line must be
// presented before the table work it announces, not only at the next key.
// The pack of the last table and the last rebuild each rewrite INVEST4's
// files, so their bytes at the present that first shows a line tell
// whether that work had started.
TEST_F(LedgerMaintenance, ProgressLinesArePresentedBeforeTheWorkTheyAnnounce) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    const char* line;
    const char* file;  // rewritten by the work after the line
  } cases[] = {
      {"pack", {'P', k::kEnter, ' ', k::kEsc}, "Packing names", "INVEST4.DBF"},
      {"reindex", {'R', 'R', k::kEnter, k::kEsc}, "Reindexing Investment Ledger Names", "INV8.NDX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A record to pack away, and a stock added behind its index's back so
    // that the rebuild changes the index.
    testbooks::mark_deleted("INVEST4", {1});
    testfiles::write_file("more.csv", "STNAME,STOCKNO\nCanal Holdings,6\n");
    ASSERT_EQ(testbooks::dbktool({"import", "INVEST4", "more.csv"}).status, 0);
    std::filesystem::remove("more.csv");
    const std::string before = testfiles::read_file(c.file);
    std::string at_line;  // the file when the line was first presented
    bool seen = false;
    vp.on_present = [&] {
      if (!seen && has(vp.screen_text(), c.line)) {
        seen = true;
        at_line = testfiles::read_file(c.file);
      }
    };
    Outcome o = run(invledger_main, c.keys);
    vp.on_present = nullptr;
    EXPECT_EQ(o.status, 0);
    ASSERT_TRUE(seen) << c.line << " never presented";
    EXPECT_EQ(at_line, before) << "presented only after the work";
    EXPECT_NE(testfiles::read_file(c.file), before) << "the work changed the file";
    d4close_every();
    for (const char* f : {"INVEST1.DBF", "INVEST2.DBF", "INVEST3.DBF", "INVEST4.DBF", "INV1.NDX",
                          "INV2.NDX", "INV3.NDX", "INV4.NDX", "INV5.NDX", "INV6.NDX", "INV7.NDX",
                          "INV8.NDX"})
      std::filesystem::remove(f);
    testbooks::make_books("invledger", true);
  }
}

}  // namespace
