// Both programs with their books in use by another: after their own Reindex
// and Pack every table and index lock is free for another program at once;
// a copy that finds its books held shows whose they are while it waits,
// drops the keys typed meanwhile, comes up when they are let go, and ends
// with status 1 and a box naming the holder when Esc gives the wait up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/u4.h"
#include "fxcashbook/fxcashbook.h"
#include "invledger/ledger.h"
#include "tests/support/books_outside.h"
#include "tests/support/screen_text.h"
#include "tests/support/startup_fixture.h"

namespace {

namespace fio = dbkit::platform;
namespace k = dbkit::keys;

struct Books {
  const char* program;
  int (*main)();
  std::vector<std::string> tables, indexes;
};

const Books kLedger{"invledger",
                    invledger_main,
                    {"INVEST1.DBF", "INVEST2.DBF", "INVEST3.DBF", "INVEST4.DBF"},
                    {"INV1.NDX", "INV2.NDX", "INV3.NDX", "INV4.NDX", "INV5.NDX", "INV6.NDX",
                     "INV7.NDX", "INV8.NDX"}};
const Books kCashbook{"fxcashbook",
                      fxcashbook_main,
                      {"FCB1.DBF", "FCB2.DBF", "FCB3.DBF"},
                      {"FCBIND1.NDX", "FCBIND2.NDX", "FCBIND3.NDX", "FCBIND4.NDX", "FCBIND5.NDX",
                       "FCBIND6.NDX", "FCBIND7.NDX"}};

// The books' locks someone holds, as another program asking for them finds
// them (an open of its own: open-file-description locks of two opens
// exclude each other in one process too): each table's whole file, each
// index's header.
std::vector<std::string> held(const Books& b) {
  std::vector<std::string> out;
  auto probe = [&](const std::string& file, std::int64_t length) {
    const int fd = fio::file_open(file, fio::OpenHow::existing);
    if (fd < 0) {
      out.push_back(file + " (not opened)");
      return;
    }
    const fio::LockResult r = fio::file_lock(fd, kU4LockBase, length);
    if (r.outcome != fio::LockOutcome::granted) out.push_back(file);
    fio::file_close(fd);
  };
  for (const std::string& t : b.tables) probe(t, kU4LockWholeLength);
  for (const std::string& i : b.indexes) probe(i, 1);
  return out;
}

// Calls `at_read` at each key read, before the key is taken.
class ProbePlatform : public SnapPlatform {
 public:
  std::function<void(int)> at_read;
  int read_key() override {
    if (at_read) at_read(reads_++);
    return SnapPlatform::read_key();
  }
  void count_from_0() { reads_ = 0; }

 private:
  int reads_ = 0;
};

class BooksInUse : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    fio::set_platform(&probe_);
  }
  ProbePlatform probe_;
};

TEST_F(BooksInUse, ReindexAndPackFromTheMenuLeaveEveryLockFree) {
  struct Case {
    const Books& books;
    std::vector<int> keys;   // reindex, pack (with its key box), leave
    std::vector<int> menus;  // the key reads at the main menu after each
  };
  const Case cases[] = {
      {kLedger, {'R', 'R', k::kEnter, 'P', k::kEnter, ' ', k::kEsc}, {0, 3, 6}},
      {kCashbook, {'R', k::kEnter, 'P', k::kEnter, ' ', k::kEsc}, {0, 2, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.books.program);
    std::filesystem::create_directory(c.books.program);
    std::filesystem::current_path(c.books.program);
    testbooks::make_books(c.books.program, true);
    std::vector<std::vector<std::string>> at_menu;
    probe_.at_read = [&](int read) {
      for (int m : c.menus)
        if (m == read) at_menu.push_back(held(c.books));
    };
    probe_.push_keys(c.keys);
    probe_.count_from_0();
    w4reset_system();
    const ProgramOutcome o = run_to_end(c.books.main);
    probe_.at_read = nullptr;
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(probe_.keys_left(), 0u);
    ASSERT_EQ(at_menu.size(), 3u);
    // At the first menu the tables are still held whole from the start-up.
    EXPECT_EQ(at_menu[0], c.books.tables);
    EXPECT_EQ(at_menu[1], std::vector<std::string>{}) << "after the Reindex";
    EXPECT_EQ(at_menu[2], std::vector<std::string>{}) << "after the Pack";
    testbooks::expect_books_sound(c.books.program);
    testoutside::expect_books(".", c.books.program, testoutside::Want::sound);
    std::filesystem::current_path(dir_);
  }
}

TEST_F(BooksInUse, AStartUpWaitNamesTheHolderDropsKeysAndComesUpWhenLetGo) {
  testbooks::make_books("invledger", true);
  // Another program holds INVEST2 whole; it lets go at the wait's second
  // pause. Keys typed meanwhile (Q would quit at the menu) are dropped.
  const int other = fio::file_open("INVEST2.DBF", fio::OpenHow::existing);
  ASSERT_EQ(fio::file_lock(other, kU4LockBase, kU4LockWholeLength).outcome,
            fio::LockOutcome::granted);
  struct Waiting : ProbePlatform {
    int fd = -1, pauses = 0;
    std::string during;
    void sleep_seconds(int s) override {
      if (during.empty()) during = screen_text();
      ProbePlatform::sleep_seconds(s);
      if (++pauses == 2) fio::file_close(fd);
    }
  } vp;
  vp.fd = other;
  fio::set_platform(&vp);
  vp.push_keys({'Q', k::kEnter});
  std::string menu;
  // The wait's pauses take their keys through the keyboard too: the third
  // read is the menu's first.
  vp.at_read = [&](int read) {
    if (read == 2) menu = vp.screen_text();
  };
  vp.push_keys({k::kEsc});
  const ProgramOutcome o = run_to_end(invledger_main);
  fio::set_platform(&probe_);
  EXPECT_EQ(o.status, 0) << "ended by the leave key of its menu, not by the Q typed before";
  EXPECT_EQ(vp.keys_dropped_in_waits(), 2);
  EXPECT_EQ(vp.pauses, 2);
  const std::string holder = "INVEST2.DBF is in use by process " + std::to_string(::getpid());
  EXPECT_NE(vp.during.find(holder), std::string::npos) << vp.during;
  EXPECT_NE(vp.during.find("Esc gives up"), std::string::npos) << vp.during;
  EXPECT_NE(menu.find("Quit"), std::string::npos) << menu;
  EXPECT_EQ(menu.find("Esc gives up"), std::string::npos) << menu;
  testoutside::expect_books(".", "invledger", testoutside::Want::sound);
}

TEST_F(BooksInUse, EscGivesUpTheStartUpWaitAndTheProgramEndsNamingTheHolder) {
  // A table held whole, or an index's header; or the append area of the
  // table the cashbook opens shared, which its length is measured under.
  const struct {
    const Books* books;
    std::string file;
    std::int64_t length;
  } cases[] = {{&kLedger, "INVEST2.DBF", kU4LockWholeLength},
               {&kCashbook, "FCB2.DBF", kU4LockWholeLength},
               {&kLedger, "INV6.NDX", 1},
               {&kCashbook, "FCB3.DBF", 1}};
  for (const auto& c : cases) {
    const Books* b = c.books;
    SCOPED_TRACE(c.file);
    std::filesystem::create_directories("held-" + c.file);
    std::filesystem::current_path("held-" + c.file);
    testbooks::make_books(b->program, true);
    const std::string table = c.file;
    const int other = fio::file_open(table, fio::OpenHow::existing);
    ASSERT_EQ(fio::file_lock(other, kU4LockBase, c.length).outcome, fio::LockOutcome::granted);
    const std::string before = testbooks::undated(b->tables[0]);
    probe_.screens.clear();
    // Esc gives up; a key for the error window, one for the box.
    probe_.push_keys({k::kEsc, ' ', ' '});
    w4reset_system();
    const ProgramOutcome o = run_to_end(b->main);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(probe_.keys_left(), 0u);
    // The screen when Esc was read (the wait's notice), the error window,
    // the box.
    ASSERT_EQ(probe_.screens.size(), 3u);
    const std::string pid = std::to_string(::getpid());
    EXPECT_TRUE(screentext::has(probe_.screens[0], table + " is in use by process " + pid))
        << probe_.screens[0];
    EXPECT_TRUE(screentext::has(probe_.screens[1], "Locking a File")) << probe_.screens[1];
    EXPECT_TRUE(screentext::has(probe_.screens[1], "in use by process " + pid +
                                                       ": the wait was given up"))
        << probe_.screens[1];
    const std::string& box = probe_.screens[2];
    EXPECT_TRUE(screentext::has(box, "These files are in use by another copy of a program:"))
        << box;
    EXPECT_TRUE(screentext::has(box, table + ": in use by process " + pid)) << box;
    EXPECT_FALSE(screentext::has(box, "damaged")) << box;
    EXPECT_EQ(u4files_open(), 0) << "every table opened before is closed";
    EXPECT_EQ(testbooks::undated(b->tables[0]), before) << "and left untouched";
    fio::file_close(other);
    testoutside::expect_books(".", b->program, testoutside::Want::sound);
    std::filesystem::current_path(dir_);
  }
}

}  // namespace
