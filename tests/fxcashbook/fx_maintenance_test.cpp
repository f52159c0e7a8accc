// The cashbook's pack and reindex on demo books through the virtual
// platform: the progress lines on the backdrop, the key box, the records
// marked for deletion gone with every index sound, a table with none left
// as it was, stale indexes rebuilt, and each progress line shown between the
// tables it comes between.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dbkit/table/d4.h"
#include "dbkit/window/window.h"
#include "fxcashbook/books/fx_books.h"
#include "fxcashbook/maintenance/fx_maintenance.h"
#include "tests/support/books_files.h"
#include "tests/support/books_marks.h"
#include "tests/support/screen_text.h"
#include "tests/support/startup_fixture.h"

namespace {

using screentext::has;
using screentext::screen_row;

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

TEST_F(FxMaintenance, PackRemovesTheMarkedRecordsAndKeepsEveryIndexSound) {
  testbooks::mark_deleted("FCB2", {1, 10, 51});
  testbooks::mark_deleted("FCB3", {9});
  const std::string fcb1 = testbooks::undated("FCB1.DBF");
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
  EXPECT_EQ(testbooks::undated("FCB1.DBF"), fcb1) << "nothing to pack: the table stays as it was";
  testbooks::expect_books_sound("fxcashbook");
}

TEST_F(FxMaintenance, ReindexWritesTwoProgressLinesAndRebuildsStaleIndexes) {
  // A name added behind the indexes' back (the table opened without them)
  // leaves them out of step.
  ASSERT_GE(d4open_table("FCB3"), 0);
  ASSERT_EQ(f4put_text(f4ref("ALLNAMES"), "Petty Cash"), 0);
  ASSERT_EQ(f4put_double(f4ref("CASHB_NO"), 3), 0);
  ASSERT_EQ(f4put_double(f4ref("NOMINAL_NO"), 0), 0);
  ASSERT_EQ(d4add_record(), 0);
  ASSERT_EQ(d4close_current(), 0);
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
  testbooks::expect_books_sound("fxcashbook");
}

}  // namespace

namespace {

// Notes, when each watched line first shows on the screen, which index
// files have been rewritten by then.
class WatchPlatform : public SnapPlatform {
 public:
  std::vector<std::string> files;                  // watched, in order
  std::map<std::string, std::string> before;       // their bytes at the start
  std::vector<std::string> lines;                  // watched texts
  std::map<std::string, std::string> changed_at;   // line: the files changed then
  std::map<std::string, std::string> presented_at; // the same when first sent to the terminal

  std::string changed() const {
    std::string out;
    for (const std::string& f : files)
      if (testfiles::read_file(f) != before.at(f)) out += (out.empty() ? "" : " ") + f;
    return out;
  }

 protected:
  void display_changed() override {
    SnapPlatform::display_changed();
    for (const std::string& line : lines)
      if (!changed_at.count(line) && has(screen_text(), line)) changed_at[line] = changed();
  }
  // The terminal presents before it reads a key.
  int read_key() override {
    present();
    return SnapPlatform::read_key();
  }
  // A terminal shows display memory only when it is presented: a line
  // written before a long rebuild must be presented before the rebuild.
  void present() override {
    SnapPlatform::present();
    for (const std::string& line : lines)
      if (!presented_at.count(line) && has(screen_text(), line)) presented_at[line] = changed();
  }
};

// Each progress line comes after the tables before it are done and before
// the next is touched, and is presented then (not only at the next key): every rebuild rewrites its index file, so the files
// rewritten when a line appears tell how far the action had gone.
TEST_F(FxMaintenance, ProgressLinesComeBetweenTheTables) {
  const std::string fcb1 = "FCBIND1.NDX", fcb2 = "FCBIND2.NDX FCBIND3.NDX FCBIND4.NDX",
                    fcb3 = "FCBIND5.NDX FCBIND6.NDX FCBIND7.NDX";
  const struct {
    void (*action)(FxBooks&);
    std::vector<int> keys;
    std::vector<std::pair<std::string, std::string>> lines;  // line, files changed by then
  } cases[] = {
      {fx_pack,
       {' '},
       {{"Packing options", fcb1},
        {"Packing accounts", fcb1},
        {"Packing names", fcb1 + " " + fcb2},
        {"Press a key to continue...!", fcb1 + " " + fcb2 + " " + fcb3}}},
      {fx_reindex,
       {},
       {{"Reindexing Cashbook please wait", fcb1},
        {"Reindexing Names please wait", fcb1 + " " + fcb2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines[0].first);
    WatchPlatform watch;
    for (int i = 1; i <= 7; ++i) {
      const std::string f = "FCBIND" + std::to_string(i) + ".NDX";
      watch.files.push_back(f);
      watch.before[f] = testfiles::read_file(f);
    }
    for (const auto& [line, files] : c.lines) watch.lines.push_back(line);
    watch.push_keys(c.keys);
    dbkit::platform::Platform* previous = dbkit::platform::set_platform(&watch);
    w4reset_system();
    g_action = c.action;
    start_and_run();
    dbkit::platform::set_platform(previous);
    EXPECT_EQ(watch.keys_left(), 0u);
    for (const auto& [line, files] : c.lines) {
      ASSERT_TRUE(watch.changed_at.count(line)) << line << " never shown";
      EXPECT_EQ(watch.changed_at[line], files) << line;
      ASSERT_TRUE(watch.presented_at.count(line)) << line << " never presented";
      EXPECT_EQ(watch.presented_at[line], files) << line << " presented";
    }
    EXPECT_EQ(watch.changed(), fcb1 + " " + fcb2 + " " + fcb3) << "every index rebuilt";
  }
}

}  // namespace
