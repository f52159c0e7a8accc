// What the browse/edit screen leaves behind: no window, field, menu item,
// index block or file descriptor after many runs, and indexes that agree
// with the table after a session of adds, modifies, deletes and a pack.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "browse_fixture.h"
#include "browse_session.h"
#include "dbkit/browse/browse.h"
#include "dbkit/menu/menu.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window_record.h"
#include "tests/support/resource_levels.h"

using namespace browse_test;
namespace k = dbkit::keys;

namespace {


using Levels = testlevels::ScreenLevel;
Levels levels() { return testlevels::screen_level(); }

void run_screen() { b4browse_edit(people_browse_line, people_edit_form); }

// The suite's own checker agrees (when it is built): every index block and
// key against the table's records.
void expect_dbktool_check_clean() {
  const std::string tool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  if (access(tool.c_str(), X_OK) != 0) return;
  const int status =
      std::system((tool + " check PEOPLE AMTS NAMES > check.txt 2>&1").c_str());
  std::ifstream in("check.txt");
  const std::string report((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(status, 0) << report;
}

}  // namespace

TEST(BrowseUpkeep, ThousandRunsLeaveNothingBehind) {
  Session s;
  write_people(ten_people());
  open_people({"NAMES", "AMTS"});
  // Enter and leave in several ways: at once, after paging in browse mode,
  // after both dialogs, from inside an open box.
  auto one_run = [&](int i) {
    switch (i % 4) {
      case 0: s.vp.script({'X'}); break;
      case 1: s.vp.script({'Z', k::kPgDn, 'X'}); break;
      case 2: s.vp.script({'R', k::kEsc, 'F', k::kEsc, 'X'}); break;
      default: s.vp.script({k::kRight, k::kEnter, k::alt('X')}); break;
    }
    run_screen();
  };
  // One round first, so that every table the screen uses exists and the
  // indexes' block caches hold what these runs read.
  for (int i = 0; i < 4; ++i) one_run(i);
  const Levels before = levels();
  for (int i = 0; i < 1000; ++i) one_run(i);
  EXPECT_EQ(s.vp.script_left(), 0u);
  const Levels after = levels();
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_EQ(after.fields, before.fields);
  EXPECT_EQ(after.items, before.items);
  EXPECT_EQ(after.blocks, before.blocks);
  EXPECT_EQ(after.descriptors, before.descriptors);
}

// Every stored record (marked ones too: an index keeps their keys until the
// pack) has its key with its record number in each index, in key order.
static void expect_indexes_match_table(std::size_t records) {
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), records);
  std::vector<std::pair<std::string, std::int32_t>> names;
  std::vector<std::pair<double, std::int32_t>> amounts;
  for (std::size_t r = 0; r < recs.size(); ++r) {
    const std::int32_t n = static_cast<std::int32_t>(r + 1);
    names.emplace_back(recs[r].substr(1, 10), n);
    amounts.emplace_back(std::atof(recs[r].substr(11, 8).c_str()), n);
  }
  std::sort(names.begin(), names.end());
  std::stable_sort(amounts.begin(), amounts.end(),
                   [](auto& a, auto& b) { return a.first < b.first; });
  const auto name_keys = index_entries("NAMES.NDX");
  ASSERT_EQ(name_keys.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(name_keys[i].key, names[i].first);
    EXPECT_EQ(name_keys[i].record, names[i].second);
  }
  const auto amount_keys = index_entries("AMTS.NDX");
  ASSERT_EQ(amount_keys.size(), amounts.size());
  for (std::size_t i = 0; i < amounts.size(); ++i)
    EXPECT_DOUBLE_EQ(amount_keys[i].number, amounts[i].first);
  // The modified and added names are all there.
  for (const char* n : {"ZOE       ", "KIM       ", "LEO       ", "AARON     "})
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [&](auto& p) { return p.first == n; }))
        << n;
}

// Adds, modifies that change both keys, deletes, then a pack: afterwards
// each index holds exactly the live records' keys with their numbers.
TEST(BrowseUpkeep, EditsFromTheScreenKeepEveryIndexCorrect) {
  Session s;
  write_people(ten_people());
  open_people({"AMTS", "NAMES"});
  s.vp.script({'Z'});
  // Modify the first record in name order (ANNA): new name and amount.
  s.vp.script({'M', 25});
  s.vp.script_text("ZOE");
  s.vp.script({k::kEnter, 25});
  s.vp.script_text("5");
  s.vp.script({k::kEnter, k::kEnter});
  // Add two records, one as a copy.
  s.vp.script({'A'});
  s.vp.script_text("KIM");
  s.vp.script({k::kEnter});
  s.vp.script_text("61");
  s.vp.script({k::kEnter, k::kEnter});
  s.vp.script({'C', 25});
  s.vp.script_text("LEO");
  s.vp.script({k::kEnter, k::kEnter, k::kEnter});
  // Delete two, then modify a third's name on another line.
  s.vp.script({'T', 'D', k::kDown, 'D', k::kDown, 'M', 25});
  s.vp.script_text("AARON");
  s.vp.script({k::kDown, k::kDown, k::kDown, 'X'});
  run_screen();
  EXPECT_EQ(s.vp.script_left(), 0u);
  d4close_every();
  {
    SCOPED_TRACE("after the session");
    expect_indexes_match_table(12);
    expect_dbktool_check_clean();
    const auto recs = stored_records("PEOPLE.DBF");
    EXPECT_EQ(std::count_if(recs.begin(), recs.end(),
                            [](auto& r) { return r[0] == '*'; }),
              2);
  }
  open_people({"AMTS", "NAMES"}, /*rebuild=*/false);
  s.vp.script({' '});  // for an error window, should one come up
  EXPECT_EQ(d4pack_deleted(), 0);
  d4close_every();
  {
    SCOPED_TRACE("after the pack");
    expect_indexes_match_table(10);  // 10 + 2 added - 2 deleted
    expect_dbktool_check_clean();
  }
}
