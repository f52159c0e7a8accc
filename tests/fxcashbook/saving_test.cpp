// An Add on the cashbook's entry screen is never shown as stored when it is
// not: one that must wait for a lock another program holds says so on the
// screen, naming the holder, and Esc there stores nothing and says so; one
// whose file writes fail (the fault seam, at each write in turn) ends
// either with nothing stored and "not stored" said, or with the record
// stored and the index that lost its keys named for a rebuild.
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/u4.h"
#include "fx_fixture.h"
#include "tests/support/books_files.h"
#include "tests/support/books_outside.h"

namespace k = dbkit::keys;
namespace fio = dbkit::platform;

namespace fxtest {
namespace {

std::vector<int> text(const std::string& t) {
  std::vector<int> out;
  for (unsigned char c : t) out.push_back(c);
  return out;
}

// The entry screen, Add, and the form of one transaction up to (not with)
// the Enter that ends it.
std::vector<int> add_form() {
  std::vector<int> keys = {'2', k::kEnter, 'A'};
  for (const std::vector<int>& part :
       {text("000005"), text("2"), {k::kEnter}, text("200226"), text("2"), {k::kEnter},
        text("Ferry"), {k::kEnter}, text("0"), {k::kEnter}, text("0"), {k::kEnter},
        text("80.00"), text("69.57"), text("200"), text("0")})
    keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// The small books made afresh.
void fresh_books() {
  for (const auto& e : std::filesystem::directory_iterator("."))
    if (e.is_regular_file()) std::filesystem::remove(e.path());
  write_books(sample_books());
}

bool has(const Shot& s, const std::string& part) {
  for (int r = 0; r < 25; ++r)
    if (s.text(r, 0, 80).find(part) != std::string::npos) return true;
  return false;
}
bool any_shot_has(const std::vector<Shot>& shots, const std::string& part) {
  for (const Shot& s : shots)
    if (has(s, part)) return true;
  return false;
}

class Saving : public FxTest {
 protected:
  void TearDown() override {
    fio::file_fault_clear();
    vp.before_key = nullptr;
    FxTest::TearDown();
  }
};

TEST_F(Saving, AnAddThatMustWaitSaysSoAndStoresOnlyOnceItHasTheLock) {
  for (const bool give_up : {true, false}) {
    SCOPED_TRACE(give_up ? "Esc gives the wait up" : "the other lets go");
    std::vector<int> keys = add_form();
    const std::size_t last = keys.size();
    keys.push_back(k::kEnter);  // ends the form
    // Read by the wait: Esc, or a key that is dropped (the other lets go
    // while it is read).
    const std::size_t in_wait = keys.size();
    if (give_up) {
      // Esc, a key for the error window, one for the box that says so.
      keys.insert(keys.end(), {k::kEsc, ' ', ' '});
    } else {
      keys.push_back('Z');
    }
    keys.insert(keys.end(), {'X', k::kEsc});
    // Another program takes FCB2 whole while the form is read.
    int other = -1;
    vp.before_key = [&](std::size_t n) {
      if (n == last) {
        other = fio::file_open("FCB2.DBF", fio::OpenHow::existing);
        ASSERT_EQ(fio::file_lock(other, kU4LockBase, kU4LockWholeLength).outcome,
                  fio::LockOutcome::granted);
      }
      // The other lets go while the wait reads its key, or (after Esc) before
      // the program ends, whose close must stamp the table.
      if ((n == in_wait && !give_up) || (n == keys.size() - 2 && other >= 0)) {
        fio::file_close(other);
        other = -1;
      }
    };
    run(keys);
    vp.before_key = nullptr;
    ASSERT_GT(shots().size(), in_wait);
    const Shot& waiting = shots()[in_wait];
    EXPECT_TRUE(has(waiting, "FCB2.DBF is in use by process " + std::to_string(::getpid())))
        << waiting.text(11, 0, 80);
    EXPECT_TRUE(has(waiting, "Esc gives up"));
    // The form is not left as though stored: the notice is over it.
    const std::vector<std::string> stored = stored_records("FCB2.DBF");
    if (give_up) {
      EXPECT_TRUE(any_shot_has(shots(), "the wait was given up"));
      EXPECT_TRUE(any_shot_has(shots(), "The record was not stored"));
      EXPECT_EQ(stored.size(), 4u);
    } else {
      EXPECT_FALSE(any_shot_has(shots(), "not stored"));
      ASSERT_EQ(stored.size(), 5u);
      EXPECT_EQ(fields_of("FCB2", stored[4])[0], "000005");
    }
    EXPECT_EQ(testbooks::dbktool({"check", "FCB2", "FCBIND2", "FCBIND3", "FCBIND4"}).status, 0);
    testoutside::expect_books(".", "fxcashbook", testoutside::Want::sound);
    fresh_books();
  }
}

TEST_F(Saving, AModifyWhoseWaitIsGivenUpChangesNothingAndShowsTheRecordAsStored) {
  const std::vector<std::string> before = stored_records("FCB2.DBF");
  // The shown record's cash book number and nominal account changed.
  std::vector<int> keys = {'2', k::kEnter, 'M', k::kEnter, k::ctrl('Y'), '2', k::kEnter};
  for (int i = 0; i < 7; ++i) keys.push_back(k::kEnter);
  keys.insert(keys.end(), {k::ctrl('Y'), '3', '0', '0'});
  const std::size_t last = keys.size();
  keys.push_back(k::kEnter);
  const std::size_t in_wait = keys.size();
  // Esc in the wait, a key for the error window and one for the box.
  keys.insert(keys.end(), {k::kEsc, ' ', ' '});
  const std::size_t back = keys.size();
  keys.insert(keys.end(), {'X', k::kEsc});
  int other = -1;
  vp.before_key = [&](std::size_t n) {
    if (n == last) {
      other = fio::file_open("FCB2.DBF", fio::OpenHow::existing);
      ASSERT_EQ(fio::file_lock(other, kU4LockBase, kU4LockWholeLength).outcome,
                fio::LockOutcome::granted);
    }
    if (n == back) fio::file_close(other);
  };
  run(keys);
  EXPECT_TRUE(has(shots().at(in_wait), "FCB2.DBF is in use by process"));
  EXPECT_TRUE(any_shot_has(shots(), "The change was not stored"));
  EXPECT_EQ(stored_records("FCB2.DBF"), before);
  // Back on the bar, the form shows the record as stored.
  EXPECT_EQ(shots().at(back).text(5, 21, 2), " 1");
  EXPECT_EQ(shots().at(back).text(14, 23, 3), "100");
  testoutside::expect_books(".", "fxcashbook", testoutside::Want::sound);
}

TEST_F(Saving, WhateverWriteFailsTheMessageSaysWhetherTheRecordIsStored) {
  int stored_told = 0, not_stored_told = 0, clean = 0;
  // Past the add's writes come those of the program's end: the last ones
  // leave the run clean.
  for (long long nth = 1; nth <= 20; ++nth) {
    SCOPED_TRACE("write " + std::to_string(nth) + " fails");
    fresh_books();
    std::vector<int> keys = add_form();
    const std::size_t last = keys.size();
    keys.push_back(k::kEnter);
    // After the form, keys as the screen asks for them: one for each error
    // window and box, X on the bar, Esc at the menu.
    int added = 0;
    vp.before_key = [&](std::size_t n) {
      if (n == last) fio::file_fault_arm(fio::FileCall::write, nth, ENOSPC);
      if (n < vp.script.size() || ++added > 12) return;
      const std::string screen = vp.screen_text();
      if (screen.find("Press a key") != std::string::npos ||
          screen.find(" stored") != std::string::npos)
        vp.script.push_back(' ');
      else if (vp.row_text(0).find(" Help ") != std::string::npos)
        vp.script.push_back('X');
      else
        vp.script.push_back(k::kEsc);
    };
    run(keys);
    vp.before_key = nullptr;
    fio::file_fault_clear();
    const std::size_t records = stored_records("FCB2.DBF").size();
    const bool said_stored = any_shot_has(shots(), "The record was stored");
    const bool said_not = any_shot_has(shots(), "The record was not stored");
    const bool failed = any_shot_has(shots(), "Writing to File");
    // Which indexes another program now refuses (left marked).
    std::vector<std::string> marked;
    for (const char* ndx : {"FCBIND2", "FCBIND3", "FCBIND4"}) {
      const testbooks::InitResult c = testbooks::dbktool({"check", "FCB2", ndx});
      if (c.out.find("half-changed") != std::string::npos) {
        marked.push_back(ndx);
      } else {
        EXPECT_EQ(c.status, 0) << c.out;
      }
    }
    if (said_not) {
      ++not_stored_told;
      EXPECT_TRUE(failed);
      EXPECT_EQ(records, 4u) << "said not stored: nothing of it is there";
    } else if (said_stored) {
      ++stored_told;
      EXPECT_EQ(records, 5u) << "said stored: it is there";
      // Either an index lost its keys and is named, or the table's header
      // could not be written then.
      if (marked.empty()) {
        EXPECT_TRUE(any_shot_has(shots(), "could not all be brought up to date"));
      }
      for (const std::string& m : marked)
        EXPECT_TRUE(any_shot_has(shots(), "Rebuild " + m + ".NDX")) << m;
    } else {
      ++clean;
      EXPECT_EQ(records, 5u);
    }
    for (const std::string& m : marked)
      EXPECT_TRUE(any_shot_has(shots(), m + ".NDX")) << m << " lost changes without a word";
    testoutside::expect_books(".", "fxcashbook", testoutside::Want::sound_or_marked);
  }
  EXPECT_GT(not_stored_told, 0);
  EXPECT_GT(stored_told, 0);
  EXPECT_GT(clean, 0);
}

}  // namespace
}  // namespace fxtest
