// The cashbook's pack and reindex on demo books through the virtual
// platform: the progress lines on the backdrop, the key box, the records
// marked for deletion gone with every index sound, a table with none left
// as it was, and stale indexes rebuilt.
#include <cstdio>
#include <string>
#include <vector>

#include "dbkit/table/d4.h"
#include "dbkit/window/window.h"
#include "fxcashbook/books/fx_books.h"
#include "fxcashbook/maintenance/fx_maintenance.h"
#include "tests/support/books_marks.h"
#include "tests/support/startup_fixture.h"

namespace {

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

std::string screen_row(const std::string& screen, int row) {
  std::size_t at = 0;
  for (int r = 0; r < row; ++r) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

std::string undated(const std::string& file) {
  std::string bytes = testfiles::read_file(file);
  if (bytes.size() > 4) bytes.replace(1, 3, "---");
  return bytes;
}

FxBooks g_books;
void (*g_action)(FxBooks&) = nullptr;
std::string g_after;

// Start-up, the main menu's backdrop on the screen and current, the action,
// the screen it leaves; then every table closed.
int start_and_run() {
  d4start();
  w4clear_rows(-1);
  g_books = FxBooks{};
  fx_open_books(g_books);
  std::int16_t backdrop = w4new(1, 1, 23, 78);
  w4show(backdrop);
  g_action(g_books);
  d4close_every();
  return 0;
}

class FxMaintenance : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    testbooks::make_books("fxcashbook", true);
  }
};

void expect_sound() {
  for (std::vector<std::string> args : {std::vector<std::string>{"check", "FCB1", "FCBIND1"},
                                        {"check", "FCB2", "FCBIND2", "FCBIND3", "FCBIND4"},
                                        {"check", "FCB3", "FCBIND5", "FCBIND6", "FCBIND7"}}) {
    testbooks::InitResult r = testbooks::dbktool(args);
    EXPECT_EQ(r.status, 0) << r.out;
  }
}

TEST_F(FxMaintenance, PackRemovesTheMarkedRecordsAndKeepsEveryIndexSound) {
  testbooks::mark_deleted("FCB2", {1, 10, 51});
  testbooks::mark_deleted("FCB3", {9});
  const std::string fcb1 = undated("FCB1.DBF");
  g_action = fx_pack;
  Outcome o = run(start_and_run, {' '});
  EXPECT_FALSE(o.exited);
  ASSERT_EQ(vp.screens.size(), 1u);
  const std::string& box = vp.screens[0];
  EXPECT_EQ(screen_row(box, 2).substr(2, 15), "Packing options");
  EXPECT_EQ(screen_row(box, 4).substr(2, 16), "Packing accounts");
  EXPECT_EQ(screen_row(box, 6).substr(2, 13), "Packing names");
  EXPECT_TRUE(has(box, "Press a key to continue...!")) << box;

  const std::string fcb2 = testbooks::dbktool({"dump", "FCB2"}).out;
  EXPECT_FALSE(has(fcb2, "OPEN01")) << fcb2;
  EXPECT_FALSE(has(fcb2, "MISC09")) << fcb2;
  EXPECT_TRUE(has(fcb2, "    48   TFR07")) << fcb2;
  EXPECT_FALSE(has(testbooks::dbktool({"dump", "FCB3"}).out, "Transfers"));
  EXPECT_EQ(undated("FCB1.DBF"), fcb1) << "nothing to pack: the table stays as it was";
  expect_sound();
}

TEST_F(FxMaintenance, ReindexWritesTwoProgressLinesAndRebuildsStaleIndexes) {
  // A name added behind the indexes' back leaves them out of step.
  testfiles::write_file("more.csv", "ALLNAMES,CASHB_NO,NOMINAL_NO\nPetty Cash,3,0\n");
  ASSERT_EQ(testbooks::dbktool({"import", "FCB3", "more.csv"}).status, 0);
  ASSERT_NE(testbooks::dbktool({"check", "FCB3", "FCBIND5"}).status, 0);
  g_action = [](FxBooks& b) {
    fx_reindex(b);
    g_after = static_cast<SnapPlatform&>(dbkit::platform::platform()).screen_text();
  };
  Outcome o = run(start_and_run, {});
  EXPECT_FALSE(o.exited);
  int lines = 0;
  for (int r = 0; r < 25; ++r)
    if (screen_row(g_after, r).find_first_not_of(' ') != std::string::npos) ++lines;
  EXPECT_EQ(lines, 2) << g_after;
  EXPECT_EQ(screen_row(g_after, 2).substr(0, 33), "  Reindexing Cashbook please wait");
  EXPECT_EQ(screen_row(g_after, 3).substr(0, 30), "  Reindexing Names please wait");
  std::remove("more.csv");
  expect_sound();
}

}  // namespace
