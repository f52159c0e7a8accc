// The browse/edit screen when storage fails under it (the file layer's fault
// seam): a write or append that fails stores nothing, says so and leaves the
// screen on the record as stored; a key that could not reach an index is
// named for a rebuild while the record is kept; a Find whose seek fails
// ends the command.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "browse_fixture.h"
#include "browse_session.h"
#include "dbkit/browse/browse.h"
#include "dbkit/platform/file_io.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"

using namespace browse_test;
namespace k = dbkit::keys;
namespace fio = dbkit::platform;

namespace {

// Key values no keyboard gives, each arming one fault of the file layer
// when it is read: the nth call of that kind from then on fails with EIO.
constexpr int kFaultBase = -3000000;
int fail(fio::FileCall call, int nth) {
  return kFaultBase - static_cast<int>(call) * 100 - nth;
}

// A key value no keyboard gives: records whether table `watched` holds a
// lock at that moment.
constexpr int kLocks = -4000000;

class FaultPlatform : public ScriptPlatform {
 public:
  std::int16_t watched = -1;
  std::vector<bool> locked;
  int read_key() override {
    for (;;) {
      const int key = ScriptPlatform::read_key();
      if (key == kLocks) {
        const D4Table* t = d4table(watched);
        locked.push_back(t->lock_state != kD4NoFileLock || t->locked_record != 0);
        continue;
      }
      if (key > kFaultBase || key <= kFaultBase - 10000) return key;
      const int code = kFaultBase - key;
      fio::file_fault_arm(static_cast<fio::FileCall>(code / 100), code % 100, EIO);
    }
  }
};

// A session whose keyboard arms faults; every fault is cleared at the end.
struct FaultSession {
  Session base;
  FaultPlatform vp;
  dbkit::platform::Platform* previous = dbkit::platform::set_platform(&vp);
  ~FaultSession() {
    fio::file_fault_clear();
    d4close_every();
    dbkit::platform::set_platform(previous);
  }
};

bool has(const Snapshot& s, const std::string& text) {
  return s.screen.find(text) != std::string::npos;
}

void run_screen() { b4browse_edit(people_browse_line, people_edit_form); }


std::vector<std::string> page_names(const Snapshot& s) {
  std::vector<std::string> out;
  for (int i = 0; i < 4; ++i) out.push_back(line_name(s, i));
  return out;
}

}  // namespace

// A Modify or Add whose lock or write fails stores nothing: the storage
// layer's report, then the screen's own word, then the page as stored, with
// the key that ended the form (PgDn) dropped.
TEST(BrowseFailures, AFailedLockOrWriteStoresNothingAndShowsTheRecordsAsStored) {
  struct Case {
    const char* what;
    int command;
    fio::FileCall call;
    const char* report;  // a line of the storage layer's error window
    const char* said;
  };
  const Case cases[] = {
      {"Modify, the record's write", 'M', fio::FileCall::write, "Writing to File",
       "The change was not stored"},
      {"Modify, the record's lock", 'M', fio::FileCall::lock, "Locking a File",
       "The change was not stored"},
      {"Add, the append", 'A', fio::FileCall::write, "Writing to File",
       "The record was not stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultSession f;
    write_people(ten_people());
    open_people({});
    f.vp.script({'Z', c.command, 25});
    f.vp.script_text("ZED");
    f.vp.script({fail(c.call, 1), k::kPgDn, kSnap, ' ', kSnap, ' ', kSnap, 'X'});
    run_screen();
    ASSERT_EQ(f.vp.snaps.size(), 3u);
    EXPECT_TRUE(has(f.vp.snaps[0], c.report)) << f.vp.snaps[0].screen;
    EXPECT_TRUE(has(f.vp.snaps[1], c.said)) << f.vp.snaps[1].screen;
    EXPECT_FALSE(has(f.vp.snaps[2], c.said));
    EXPECT_EQ(page_names(f.vp.snaps[2]),
              (std::vector<std::string>{"ANNA", "BEN", "CARL", "DORA"}));
    EXPECT_EQ(f.vp.snaps[2].cursor_row, kFirstLineRow);
    d4close_every();
    const auto recs = stored_records("PEOPLE.DBF");
    ASSERT_EQ(recs.size(), 10u);
    EXPECT_EQ(recs[0].substr(0, 11), " ANNA      ");
  }
}

// An Add whose index write fails: before the record's append nothing is
// stored and the index is named for a rebuild; the page, which that index
// can no longer order, shows blank lines below the shown record rather than
// copies of it. After the append (the header's count failing) the record
// is kept and the user told that not every file is up to date.
TEST(BrowseFailures, AnAddWhoseIndexOrHeaderWriteFailsSaysWhatWasKept) {
  {
    SCOPED_TRACE("the index's write");
    FaultSession f;
    write_people(ten_people());
    open_people({"NAMES"});
    f.vp.script({'Z', 'A'});
    f.vp.script_text("ZED");
    f.vp.script({fail(fio::FileCall::write, 1), k::kEnter, k::kEnter, k::kEnter});
    f.vp.script({' ', kSnap, ' ', kSnap, ' ', kSnap, 'X'});
    run_screen();
    ASSERT_EQ(f.vp.snaps.size(), 3u);
    EXPECT_TRUE(has(f.vp.snaps[0], "The record was not stored"));
    EXPECT_TRUE(has(f.vp.snaps[0], "Rebuild NAMES.NDX before using it again."));
    EXPECT_TRUE(has(f.vp.snaps[1], "Index File is out of Date"));
    EXPECT_EQ(page_names(f.vp.snaps[2]), (std::vector<std::string>{"ANNA", "", "", ""}));
    d4close_every();
    EXPECT_EQ(stored_records("PEOPLE.DBF").size(), 10u);
  }
  {
    SCOPED_TRACE("the header's write");
    FaultSession f;
    write_people(ten_people());
    open_people({"NAMES"});
    f.vp.script({'Z', 'A'});
    f.vp.script_text("ZED");
    f.vp.script({fail(fio::FileCall::write, 3), k::kEnter, k::kEnter, k::kEnter});
    f.vp.script({' ', kSnap, ' ', kSnap, 'X'});
    run_screen();
    ASSERT_EQ(f.vp.snaps.size(), 2u);
    EXPECT_TRUE(has(f.vp.snaps[0], " The record was stored "));
    EXPECT_TRUE(has(f.vp.snaps[0], "but the table's files could not all be brought up to date."));
    EXPECT_EQ(page_names(f.vp.snaps[1]),
              (std::vector<std::string>{"HAL", "IDA", "JOHN", "ZED"}));
    d4close_every();
    const auto recs = stored_records("PEOPLE.DBF");
    ASSERT_EQ(recs.size(), 11u);
    EXPECT_EQ(recs[10].substr(0, 11), " ZED       ");
  }
}

// A Find whose seek fails (the index's lock refused under it) changes
// nothing on the page. Chosen from the Find box the failure leaves the box
// and the bar, so the screen ends; given with F the screen stays, the
// cursor back on the shown record's line.
TEST(BrowseFailures, AFindWhoseSeekFailsMovesNothing) {
  for (const bool from_box : {true, false}) {
    SCOPED_TRACE(from_box ? "from the Find box" : "with F");
    FaultSession f;
    write_people(ten_people());
    open_people({"NAMES"});
    f.vp.script({'Z', k::kDown});
    if (from_box) {
      f.vp.script({k::kRight, k::kRight, k::kRight, k::kRight, k::kEnter, 'F'});
    } else {
      f.vp.script({'F'});
    }
    f.vp.script_text("HAL");
    f.vp.script({fail(fio::FileCall::lock, 1), k::kEnter, kSnap, ' ', kSnap, 'X'});
    run_screen();
    EXPECT_TRUE(has(f.vp.snaps.at(0), "Error Number:")) << f.vp.snaps[0].screen;
    if (from_box) {
      // The screen ended at the failure: the snapshot and X were not read.
      EXPECT_EQ(f.vp.script_left(), 2u);
      EXPECT_EQ(f.vp.snaps.size(), 1u);
    } else {
      ASSERT_EQ(f.vp.snaps.size(), 2u);
      EXPECT_EQ(f.vp.script_left(), 0u);
      EXPECT_EQ(page_names(f.vp.snaps[1]),
                (std::vector<std::string>{"ANNA", "BEN", "CARL", "DORA"}));
      EXPECT_EQ(f.vp.snaps[1].cursor_row, kFirstLineRow + 1);
    }
  }
}

// While the box that says nothing was stored waits for its key, the table
// holds no lock, also when the display hook took the whole file before the
// write: other users are not kept waiting on a message.
TEST(BrowseFailures, NoLockIsHeldWhileTheFailureIsTold) {
  for (const int command : {'M', 'A'}) {
    SCOPED_TRACE(command == 'M' ? "Modify" : "Add");
    FaultSession f;
    write_people(ten_people());
    f.vp.watched = open_people({});
    b4set_hook([](std::int16_t, std::int16_t) { d4hold(-1, 1); });
    f.vp.script({'Z', command, 25});
    f.vp.script_text("ZED");
    f.vp.script({fail(fio::FileCall::write, 1), k::kEnter, k::kEnter, k::kEnter, ' ',
                 kSnap, kLocks, ' ', 'X'});
    run_screen();
    b4set_hook(nullptr);
    ASSERT_EQ(f.vp.snaps.size(), 1u);
    EXPECT_TRUE(has(f.vp.snaps[0], "not stored")) << f.vp.snaps[0].screen;
    EXPECT_EQ(f.vp.locked, std::vector<bool>{false});
  }
}
