// What each command of the browse/edit screen gives back: every lock of the
// table at its end (also one the display hook took while lines were drawn),
// the screen itself after a Find chosen from its box, Add Copy from the Add
// box by its C, and nothing at all without an edit form.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "browse_fixture.h"
#include "browse_session.h"
#include "dbkit/browse/browse.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"

using namespace browse_test;
namespace k = dbkit::keys;

namespace {

// A key value no keyboard gives: records the locks the table holds then.
constexpr int kLocks = -4000000;

std::int16_t g_table = -1;

class LockWatch : public ScriptPlatform {
 public:
  int read_key() override {
    for (;;) {
      const int key = ScriptPlatform::read_key();
      if (key != kLocks) return key;
      const D4Table* t = d4table(g_table);
      seen.emplace_back(t->lock_state, t->locked_record);
    }
  }
  std::vector<std::pair<std::int16_t, std::int32_t>> seen;
};

void run_screen() { b4browse_edit(people_browse_line, people_edit_form); }

std::vector<int> typed(const std::string& text) {
  std::vector<int> out;
  for (unsigned char c : text) out.push_back(c);
  return out;
}

}  // namespace

// A hook that locks the whole file each time it is called: after every
// command that drew a line, no lock of the table is left.
TEST(BrowseRelease, EveryCommandEndsWithTheTablesLocksGivenBack) {
  Session s;
  LockWatch vp;
  dbkit::platform::Platform* previous = dbkit::platform::set_platform(&vp);
  write_people(ten_people());
  g_table = open_people({"NAMES"});
  b4set_hook([](std::int16_t, std::int16_t) { d4hold(-1, 1); });
  struct Command {
    const char* what;
    std::vector<int> keys;
  };
  std::vector<int> record = {'R', 25};
  for (int c : typed("6")) record.push_back(c);
  record.push_back(k::kEnter);
  std::vector<int> find = {'F'};
  for (int c : typed("CARL")) find.push_back(c);
  find.push_back(k::kEnter);
  std::vector<int> modify = {'M', 25};
  for (int c : typed("ZOE")) modify.push_back(c);
  modify.insert(modify.end(), {k::kEnter, k::kEnter, k::kEnter});
  const std::vector<Command> commands = {
      {"to browse mode", {'Z'}},
      {"Record Number", record},
      {"Bottom", {'B'}},
      {"Top", {'T'}},
      {"Down off the page", {k::kDown, k::kDown, k::kDown, k::kDown}},
      {"Page down a page", {k::kPgDn, k::kPgDn}},
      {"Page up a page", {k::kPgUp, k::kPgUp}},
      {"Delete", {'D'}},
      {"Undelete", {'U'}},
      {"Find", find},
      {"Record number ordering", {'S', 'R'}},
      {"Modify", modify},
      {"Add Copy", {'C', k::kEnter, k::kEnter, k::kEnter}},
      {"to edit mode", {'E'}},
  };
  for (const Command& c : commands) {
    vp.script(c.keys);
    vp.script({kLocks});
  }
  vp.script({'X'});
  run_screen();
  b4set_hook(nullptr);
  EXPECT_EQ(vp.script_left(), 0u);
  ASSERT_EQ(vp.seen.size(), commands.size());
  for (std::size_t i = 0; i < commands.size(); ++i) {
    SCOPED_TRACE(commands[i].what);
    EXPECT_EQ(vp.seen[i].first, kD4NoFileLock);
    EXPECT_EQ(vp.seen[i].second, 0);
  }
  d4close_every();
  dbkit::platform::set_platform(previous);
}

// Find chosen from the Find box: the record found is shown and the screen
// goes on (only a failed seek leaves the box).
TEST(BrowseRelease, AFindChosenFromItsBoxKeepsTheScreen) {
  Session s;
  write_people(ten_people());
  open_people({"NAMES"});
  s.vp.script({'Z', k::kRight, k::kRight, k::kRight, k::kRight, k::kEnter, 'F'});
  s.vp.script_text("EMIL");
  s.vp.script({k::kEnter, kSnap, k::kEsc, kSnap, 'X'});
  run_screen();
  EXPECT_EQ(s.vp.script_left(), 0u);
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_EQ(line_name(s.vp.snaps[0], 0), "EMIL");
  EXPECT_NE(s.vp.snaps[0].screen.find("Select Record Ordering Index"), std::string::npos);
  EXPECT_EQ(line_name(s.vp.snaps[1], 0), "EMIL");
}

// In the Add box C chooses Add Copy at once (A would choose Add Blank, the
// first item with that letter).
TEST(BrowseRelease, CInTheAddBoxAddsACopy) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'Z', k::kDown, k::kRight, k::kRight, k::kEnter, kSnap, 'C', kSnap,
               k::kEnter, k::kEnter, k::kEnter, k::kEsc, 'X'});
  run_screen();
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  EXPECT_NE(s.vp.snaps[0].screen.find("Add Copy"), std::string::npos);
  // The copy of BEN is typed on the line after the page's last.
  EXPECT_EQ(line_name(s.vp.snaps[1], 3), "BEN");
  d4close_every();
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), 11u);
  EXPECT_EQ(recs[10], recs[1]);
}

// Without an edit form the screen does not start: 0, no key read, nothing
// drawn.
TEST(BrowseRelease, WithoutAnEditFormNothingHappens) {
  Session s;
  write_people(ten_people());
  open_people({});
  s.vp.script({'X'});
  const std::string before = s.vp.screen_text();
  EXPECT_EQ(b4browse_edit(people_browse_line, nullptr), 0);
  EXPECT_EQ(s.vp.script_left(), 1u);
  EXPECT_EQ(s.vp.screen_text(), before);
}
