// The ledger's start-up on its books through the virtual platform: with
// every file the current indexes are INV1, INV2, INV7 and INV8 and nothing
// is reported; with a table, an index or a field missing, an index of
// another table, or no books at all, each failure is reported, the
// missing-books box names what was not opened and how to mend it, the
// program ends with status 1, and no file is changed.
#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "invledger/books/ledger_books.h"
#include "invledger/ledger.h"
#include "tests/support/books_marks.h"
#include "tests/support/books_outside.h"
#include "tests/support/other_user.h"
#include "tests/support/startup_fixture.h"
#include "tests/support/stopped_import.h"

namespace {

namespace k = dbkit::keys;

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

class LedgerStartup : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    ledger_actions() = ledger_default_actions();
  }
  void TearDown() override {
    ledger_actions() = ledger_default_actions();
    StartupTest::TearDown();
  }
};

// The selected index of each table once start-up is done.
std::vector<std::string> g_current;

void open_and_note(LedgerBooks& books) {
  ledger_open_books(books);
  g_current.clear();
  for (std::int16_t t : {books.invest1, books.invest2, books.invest3, books.invest4}) {
    d4current(t);
    const char* name = i4name_of(i4seek_index());
    g_current.push_back(name ? name : "");
  }
}

// Both the demo books and the new (empty) books that dbktool init makes.
TEST_F(LedgerStartup, AllBooksOpenWithTheirCurrentIndexesAndNoReport) {
  for (bool demo : {true, false}) {
    SCOPED_TRACE(demo ? "demo books" : "new books");
    for (const auto& e : std::filesystem::directory_iterator("."))
      std::filesystem::remove(e.path());
    testbooks::make_books("invledger", demo);
    w4reset_system();
    g_current.clear();
    ledger_actions().open_files = open_and_note;
    Outcome o = run(invledger_main, {k::kEsc});
    EXPECT_EQ(o.status, 0);
    ASSERT_EQ(vp.screens.size(), 1u) << "only the menu read a key";
    EXPECT_TRUE(has(vp.screens[0], "Kestrow Investment Ledger v6a"));
    EXPECT_EQ(g_current,
              (std::vector<std::string>{"INV1.NDX", "INV2.NDX", "INV7.NDX", "INV8.NDX"}));
    d4close_every();
  }
}

// A table of INVEST4 without PRICEB (and its index built on it).
void make_invest4_without_priceb() {
  std::filesystem::remove("INVEST4.DBF");
  std::filesystem::remove("INV8.NDX");
  testbooks::InitResult r = testbooks::dbktool(
      {"create", "INVEST4", "STNAME:C:20", "STOCKNO:N:2:0", "PRICEA:N:9:4"});
  ASSERT_EQ(r.status, 0);
  // Not by init, which names the missing field and fails.
  ASSERT_EQ(testbooks::dbktool({"index", "INV8", "INVEST4", "STOCKNO"}).status, 0);
}

TEST_F(LedgerStartup, MissingBooksAreReportedThenNamedInTheBoxAndTheProgramEnds) {
  struct Case {
    const char* what;
    void (*spoil)();
    // What each error window shows, in order.
    std::vector<std::vector<std::string>> reports;
    // What the box shows.
    std::vector<std::string> box;
    // Doing what the box says, after which the ledger starts: files to
    // delete ("rm FILE") and dbktool commands, each of which must succeed
    // but the last-but-one of a table made anew (it names the reindex).
    // None: the box sends the user to a backup copy.
    std::vector<std::vector<std::string>> mend;
  } cases[] = {
      // Its indexes are there but not tried: they are named apart, to be
      // rebuilt once the table is made again.
      {"a table missing: its indexes are not tried",
       [] { std::filesystem::remove("INVEST3.DBF"); },
       {{"120", "Opening File", "INVEST3.DBF"}},
       {"These files are missing:", "  INVEST3.DBF  ", "Make them with:  dbktool init invledger",
        "These indexes were not opened, as their table was not:", "  INV6.NDX INV7.NDX  ",
        "When their table is back, rebuild them with:", "  dbktool reindex INVEST3 INV6 INV7  "},
       {{"init", "invledger", "!"}, {"reindex", "INVEST3", "INV6", "INV7"}}},
      {"a table and its indexes missing",
       [] {
         for (const char* f : {"INVEST3.DBF", "INV6.NDX", "INV7.NDX"}) std::filesystem::remove(f);
       },
       {{"INVEST3.DBF"}},
       {"These files are missing:", "  INVEST3.DBF INV6.NDX INV7.NDX  ",
        "Make them with:  dbktool init invledger"},
       {{"init", "invledger"}}},
      {"a damaged table",
       [] { testfiles::write_file("INVEST2.DBF", std::string(40, '\x7f')); },
       {{"INVEST2.DBF"}},
       {"These tables are damaged or not tables:", "  INVEST2.DBF  ",
        "Restore those tables from a backup copy.",
        "These indexes were not opened, as their table was not:",
        "  INV3.NDX INV4.NDX INV5.NDX INV2.NDX  ", "  dbktool reindex INVEST2 INV3 INV4 INV5 INV2  "},
       {}},
      {"an index missing", [] { std::filesystem::remove("INV4.NDX"); },
       {{"120", "Opening File", "INV4.NDX"}},
       {"These files are missing:", "  INV4.NDX  ", "dbktool init invledger"},
       {{"init", "invledger"}}},
      {"an index the system will not open",
       [] {
         std::filesystem::remove("INV4.NDX");
         std::filesystem::create_directory("INV4.NDX");
       },
       {{"120", "Opening File", "INV4.NDX"}},
       {"These files cannot be opened:", "  INV4.NDX: is a directory",
        "Mend their permissions, or remove them and run:  dbktool init invledger"},
       {{"rm", "INV4.NDX"}, {"init", "invledger"}}},
      // A table is never to be removed: only the index may be.
      {"a table and an index the system will not open",
       [] {
         for (const char* f : {"INVEST4.DBF", "INV4.NDX"}) {
           std::filesystem::remove(f);
           std::filesystem::create_directory(f);
         }
       },
       {{"120", "Opening File", "INV4.NDX"}, {"120", "Opening File", "INVEST4.DBF"}},
       {"These files cannot be opened:", "  INV4.NDX: is a directory",
        "  INVEST4.DBF: is a directory",
        "Mend the tables' permissions: the program reads and writes them.",
        "Mend the indexes' permissions, or remove them and make them with:",
        "  dbktool init invledger"},
       {}},
      {"a field missing", make_invest4_without_priceb,
       {{"270", "Unrecognized Field", "PRICEB"}},
       {"These fields are missing:", "INVEST4.DBF: PRICEB"},
       {}},
      {"an index of another table",
       [] { std::filesystem::copy_file("INV2.NDX", "INV6.NDX",
                                       std::filesystem::copy_options::overwrite_existing); },
       // Its key names a field INVEST3 does not have.
       {{"Unrecognized Field", "REF"}, {"Unrecognized Value in Expression"}},
       {"These indexes are damaged or do not fit their table:", "  INV6.NDX  ",
        "Delete each and make it again with:  dbktool init invledger"},
       {{"rm", "INV6.NDX"}, {"init", "invledger"}}},
      {"an index file that is not an index",
       [] { testfiles::write_file("INV8.NDX", std::string(1024, 'x')); },
       {{"File is not an Index File", "INV8.NDX"}},
       {"These indexes are damaged or do not fit their table:", "  INV8.NDX  ",
        "Delete each and make it again with:  dbktool init invledger"},
       {{"rm", "INV8.NDX"}, {"init", "invledger"}}},
      {"an index a stopped program left half-changed",
       [] { testbooks::set_change_mark("INV7.NDX"); },
       {{"330", "Left half-changed: the index must be rebuilt"}},
       {"These indexes were left half-changed by a program that stopped:", "  INV7.NDX  ",
        "Rebuild them with:", "  dbktool reindex INVEST3 INV7  "},
       {{"reindex", "INVEST3", "INV7"}}},
      // A report on it would print what lies in the file before the cut as
      // a finished report.
      {"an index cut short", [] { std::filesystem::resize_file("INV3.NDX", 700); },
       {},
       {"These indexes are cut short or damaged:", "  INV3.NDX: 700 bytes, its header needs 2048",
        "Rebuild them with:", "  dbktool reindex INVEST2 INV3  "},
       {{"reindex", "INVEST2", "INV3"}}},
      // Its records past the cut would be missing from every figure; and
      // the count in its header, the one witness of the loss, stays.
      {"a table cut short", [] { std::filesystem::resize_file("INVEST2.DBF", 1000); },
       {},
       {"These tables do not fit the record count of their header:",
        "  INVEST2.DBF: 9 whole records, its header counts 34",
        "Restore them from a backup copy, or keep the whole records with:",
        "  dbktool check --repair INVEST2  "},
       {{"check", "--repair", "INVEST2"}, {"reindex", "INVEST2", "INV3", "INV4", "INV5", "INV2"}}},
      {"a table with records past its count",
       [] {
         std::string t = testfiles::read_file("INVEST2.DBF");
         t[4] = 30;
         testfiles::write_file("INVEST2.DBF", t);
       },
       {},
       {"  INVEST2.DBF: 34 whole records, its header counts 30", "dbktool check --repair INVEST2"},
       {{"check", "--repair", "INVEST2"}, {"reindex", "INVEST2", "INV3", "INV4", "INV5", "INV2"}}},
      // Not taken back behind the user's back: the box names the check
      // that takes it back and says how many records it cut off.
      {"an import stopped part-way", [] { ASSERT_TRUE(testbooks::stop_import("INVEST2", 2)); },
       {},
       {"An import into these tables stopped part-way:", "  INVEST2.DBF  ",
        "Take its records back (the table is then as before it) with:",
        "  dbktool check INVEST2 INV3 INV4 INV5 INV2  "},
       {{"check", "INVEST2", "INV3", "INV4", "INV5", "INV2"}}},
      {"an empty folder",
       [] {
         for (const auto& e : std::filesystem::directory_iterator("."))
           std::filesystem::remove(e.path());
       },
       {{"INVEST1.DBF"}, {"INVEST2.DBF"}, {"INVEST3.DBF"}, {"INVEST4.DBF"}},
       {"INVEST1.DBF INV1.NDX INVEST2.DBF INV3.NDX INV4.NDX",
        "INV5.NDX INV2.NDX INVEST3.DBF INV6.NDX INV7.NDX", "INVEST4.DBF INV8.NDX",
        "dbktool init invledger"},
       {{"init", "invledger"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : std::filesystem::directory_iterator("."))
      std::filesystem::remove(e.path());
    testbooks::make_books("invledger", true);
    c.spoil();
    const auto before = testbooks::folder_files();
    w4reset_system();
    // A key for each report and one for the box.
    std::vector<int> keys(c.reports.size() + 1, ' ');
    Outcome o = run(invledger_main, keys);
    EXPECT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    ASSERT_EQ(vp.screens.size(), c.reports.size() + 1);
    for (std::size_t i = 0; i < c.reports.size(); ++i) {
      EXPECT_TRUE(has(vp.screens[i], "Error Number:")) << vp.screens[i];
      for (const std::string& text : c.reports[i])
        EXPECT_TRUE(has(vp.screens[i], text)) << text << "\n" << vp.screens[i];
    }
    const std::string& box = vp.screens.back();
    EXPECT_TRUE(has(box, "The books cannot be opened")) << box;
    for (const std::string& line : c.box) EXPECT_TRUE(has(box, line)) << line << "\n" << box;
    EXPECT_FALSE(has(box, "Kestrow")) << "no menu is shown";
    EXPECT_TRUE(testbooks::folder_files() == before) << "a file was changed";
    d4close_every();

    if (c.mend.empty()) continue;
    for (std::vector<std::string> step : c.mend) {
      if (step[0] == "rm") {
        std::filesystem::remove(step[1]);
        continue;
      }
      const bool fails = step.back() == "!";
      if (fails) step.pop_back();
      testbooks::InitResult r = testbooks::dbktool(step);
      EXPECT_EQ(r.status != 0, fails) << step[0] << "\n" << r.out;
    }
    w4reset_system();
    o = run(invledger_main, {k::kEsc});
    EXPECT_EQ(o.status, 0) << "mended as the box says";
    ASSERT_EQ(vp.screens.size(), 1u) << vp.screens[0];
    EXPECT_TRUE(has(vp.screens[0], "Kestrow Investment Ledger v6a")) << vp.screens[0];
    d4close_every();
    testoutside::expect_books(".", "invledger", testoutside::Want::sound);
  }
}

// A transaction table its user may only read (mode 444, the ledger run by
// a user who is not its owner): the box says to mend its permissions, and
// nothing it says would have the user remove a table that holds records.
TEST_F(LedgerStartup, ATableTheUserCannotWriteIsNamedWithItsPermissionsToMend) {
  testbooks::make_books("invledger", true);
  namespace fs = std::filesystem;
  fs::permissions(".", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  for (const auto& e : fs::directory_iterator("."))
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::group_write |
                                  fs::perms::others_read | fs::perms::others_write);
  fs::permissions("INVEST2.DBF", fs::perms::owner_read | fs::perms::group_read |
                                     fs::perms::others_read);
  const auto before = testbooks::folder_files();
  const std::optional<std::string> got = testfiles::as_other_user([&] {
    w4reset_system();
    // The report of the open, then the box.
    const Outcome o = run(invledger_main, {' ', ' '});
    return std::to_string(o.status) + "\n" + (vp.screens.empty() ? "" : vp.screens.back());
  });
  if (!got) GTEST_SKIP() << "no other user to run the ledger as";
  EXPECT_EQ(got->substr(0, 2), "1\n") << *got;
  const std::string& box = *got;
  for (const char* line : {"These files cannot be opened:", "  INVEST2.DBF: permission denied",
                           "Mend the tables' permissions: the program reads and writes them."})
    EXPECT_TRUE(has(box, line)) << line << "\n" << box;
  for (const char* word : {"remove", "Remove", "Delete", "delete", "init"})
    EXPECT_FALSE(has(box, word)) << word << "\n" << box;
  EXPECT_TRUE(testbooks::folder_files() == before) << "a file was changed";
  testoutside::expect_books(".", "invledger", testoutside::Want::sound);
}

}  // namespace
