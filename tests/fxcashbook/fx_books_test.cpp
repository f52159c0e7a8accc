// The cashbook's start-up opening through the virtual platform: with every
// file the references are kept and the current indexes are FCBIND1, FCBIND2
// and FCBIND5 with nothing reported; with a table, an index or a field
// missing each failure is reported, the missing-books box names it with
// the mending command, the program ends with status 1 and no file changes.
// A pack of FCB3 (opened without the whole-file lock) killed half-way is
// named with the command that finishes it. A table or an index whose
// length does not fit its header is named with its mending commands before
// any report can run, and a table its user may not write is named with its
// permissions to mend, never to be removed.
#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window.h"
#include "fxcashbook/books/fx_books.h"
#include "tests/support/books_files.h"
#include "tests/support/books_marks.h"
#include "tests/support/books_outside.h"
#include "tests/support/other_user.h"
#include "tests/support/startup_fixture.h"
#include "tests/support/stopped_import.h"

namespace {

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The screen with each run of blanks and line ends made one blank.
std::string squeezed(const std::string& screen) {
  // Leading blanks are dropped because out is still empty, and a run at the end leaves one blank.
  // A number and its text set apart on the screen, such as "120", spaces and "Opening File",
  // become "120 Opening File", so a search does not depend on the layout.
  std::string out;
  for (char ch : screen) {
    const bool blank = ch == ' ' || ch == '\n';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : ch;
  }
  return out;
}

// start_up takes no arguments and returns only a status, so the references it fills are handed to
// the test through this variable.
FxBooks g_books;

// Start-up up to the menus: storage, cleared screen, the books.
int start_up() {
  d4start();
  w4clear_rows(-1);
  // One test may run start-up several times in one process. Without this reset, references from an
  // earlier run could pass for ones the current run had set.
  g_books = FxBooks{};
  // A start-up that ends the program never reaches the return below; the tests then see exited set
  // and a status of 1 instead of 0.
  fx_open_books(g_books);
  return 0;
}

using FxStartup = StartupTest;

// The record count in the table's header.
int header_count(const std::string& table) {
  // The count is a four-byte little-endian number at offset 4 of a dBase header, so the loop goes
  // from byte 7 down to byte 4: 3D 00 00 00 gives 61. The cast keeps bytes of 80 hex and above
  // from counting as negative. A file too short to hold the field gives -1, which matches no real
  // count.
  const std::string bytes = testfiles::read_file(table + ".DBF");
  if (bytes.size() < 8) return -1;
  int n = 0;
  for (int i = 7; i >= 4; --i) n = n * 256 + static_cast<unsigned char>(bytes[i]);
  return n;
}

// Leaves the given table current and does not put the former one back. A null name becomes an
// empty string, since building a std::string from null is undefined, and the comparison with an
// expected name then simply fails.
std::string current_index(std::int16_t table) {
  d4current(table);
  const char* name = i4name_of(i4seek_index());
  return name ? name : "";
}

// On the books dbktool init makes, empty and demo alike.
TEST_F(FxStartup, AllBooksOpenWithTheirReferencesAndCurrentIndexes) {
  for (bool demo : {false, true}) {
    SCOPED_TRACE(demo ? "demo books" : "new books");
    // Whatever lies in the current directory is deleted, so this may only run inside the test's
    // own directory. It clears away the first pass's books before the second set is made.
    for (const auto& e : std::filesystem::directory_iterator("."))
      std::filesystem::remove(e.path());
    testbooks::make_books("fxcashbook", demo);
    w4reset_system();
    Outcome o = run(start_up, {});
    EXPECT_FALSE(o.exited);
    EXPECT_TRUE(vp.screens.empty()) << "nothing reported";
    const FxBooks& b = g_books;
    // A negative reference means that the table, or below the field, was not found.
    for (std::int16_t t : {b.fcb1, b.fcb2, b.fcb3}) EXPECT_GE(t, 0);
    const std::int16_t indexes[] = {b.fcbind1, b.fcbind2, b.fcbind3, b.fcbind4,
                                    b.fcbind5, b.fcbind6, b.fcbind7};
    // The array must stay in number order, as the expected name comes from the position: element 0
    // must be FCBIND1.NDX and element 6 FCBIND7.NDX.
    for (int i = 0; i < 7; ++i) {
      const char* name = i4name_of(indexes[i]);
      EXPECT_EQ(std::string(name ? name : ""), "FCBIND" + std::to_string(i + 1) + ".NDX");
    }
    for (std::int32_t f : {b.option, b.yourn, b.from_acc, b.to_acc, b.from_per, b.to_per, b.page,
                           b.pause, b.reptype, b.reference, b.cb_no, b.date, b.period, b.details,
                           b.recdcurr, b.recd, b.paidcurr, b.paid, b.nl_no, b.bank_rec, b.allnames,
                           b.cashb_no, b.nominal_no})
      EXPECT_GE(f, 0);
    EXPECT_EQ(current_index(b.fcb1), "FCBIND1.NDX");
    EXPECT_EQ(current_index(b.fcb2), "FCBIND2.NDX");
    EXPECT_EQ(current_index(b.fcb3), "FCBIND5.NDX");
    // The tables must be closed before the next pass deletes their files and starts the library
    // again.
    d4close_every();
  }
}

// Each case expects one screen for each report and then the box. In the commands the box gives,
// the index that is to be current comes last: FCBIND2 for FCB2, and FCBIND5 for FCB3 in the tests
// below.
TEST_F(FxStartup, MissingBooksAreReportedThenNamedInTheBoxAndTheProgramEnds) {
  struct Case {
    const char* what;
    void (*spoil)();
    std::vector<std::string> reports;  // the name each report gives
    const char* error;                 // the number and text of every report
    std::vector<std::string> box;
  } cases[] = {
      {"a table missing: its indexes are not tried", [] { std::filesystem::remove("FCB2.DBF"); },
       {"FCB2.DBF"},
       "120 Opening File",
       {"These files are missing:", "  FCB2.DBF  ", "dbktool init fxcashbook",
        "These indexes were not opened, as their table was not:",
        "  FCBIND3.NDX FCBIND4.NDX FCBIND2.NDX  ", "  dbktool reindex FCB2 FCBIND3 FCBIND4 FCBIND2  "}},
      {"an index missing", [] { std::filesystem::remove("FCBIND6.NDX"); },
       {"FCBIND6.NDX"},
       "120 Opening File",
       {"These files are missing:", "FCBIND6.NDX", "dbktool init fxcashbook"}},
      {"a field missing",
       [] {
         // The table is made again with NOMINAL in place of NOMINAL_NO, and its three indexes with
         // it, so that the field is the one thing start-up can miss.
         std::filesystem::remove("FCB3.DBF");
         for (const char* i : {"FCBIND5.NDX", "FCBIND6.NDX", "FCBIND7.NDX"})
           std::filesystem::remove(i);
         // A failed ASSERT here returns from the lambda only; the test body goes on and fails at
         // its later checks.
         ASSERT_EQ(testbooks::dbktool({"create", "FCB3", "ALLNAMES:C:15", "CASHB_NO:N:2:0",
                                       "NOMINAL:N:3:0"}).status, 0);
         // Its indexes as they were, but NOMINAL_NO's on the wrong field.
         ASSERT_EQ(testbooks::dbktool({"index", "FCBIND5", "FCB3", "ALLNAMES"}).status, 0);
         ASSERT_EQ(testbooks::dbktool({"index", "FCBIND6", "FCB3", "CASHB_NO"}).status, 0);
         // The index file has to exist, although on another field: a missing one would bring an
         // "Opening File" report of its own and a screen more than the case expects.
         ASSERT_EQ(testbooks::dbktool({"index", "FCBIND7", "FCB3", "NOMINAL"}).status, 0);
       },
       {"NOMINAL_NO"},
       "270 Unrecognized Field",
       {"These fields are missing:", "FCB3.DBF: NOMINAL_NO", "Restore those tables"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : std::filesystem::directory_iterator("."))
      std::filesystem::remove(e.path());
    testbooks::make_books("fxcashbook", true);
    c.spoil();
    // Taken after the spoiling, so that only changes made by start-up itself can show up as a
    // difference.
    const auto before = testbooks::folder_files();
    w4reset_system();
    // One key dismisses each report and one more the box: a single report needs two keys and
    // leaves two screens.
    Outcome o = run(start_up, std::vector<int>(c.reports.size() + 1, ' '));
    EXPECT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    // This must stop the test on a mismatch, because the loop below indexes the screens by report
    // number.
    ASSERT_EQ(vp.screens.size(), c.reports.size() + 1);
    for (std::size_t i = 0; i < c.reports.size(); ++i) {
      EXPECT_TRUE(has(squeezed(vp.screens[i]), c.error)) << vp.screens[i];
      EXPECT_TRUE(has(vp.screens[i], c.reports[i])) << vp.screens[i];
    }
    const std::string& box = vp.screens.back();
    for (const std::string& line : c.box) EXPECT_TRUE(has(box, line)) << line << "\n" << box;
    EXPECT_TRUE(testbooks::folder_files() == before) << "a file was changed";
    d4close_every();
  }
}

TEST_F(FxStartup, APackKilledHalfWayIsNamedWithTheCommandThatFinishesIt) {
  testbooks::make_books("fxcashbook", true);
  // Read before the pack is interrupted, as the count to compare with once the pack has been
  // finished.
  const int records = header_count("FCB3");
  ASSERT_TRUE(testbooks::interrupt_pack("FCB3", {"FCBIND5", "FCBIND6", "FCBIND7"}));
  const auto before = testbooks::folder_files();
  Outcome o = run(start_up, {' ', ' '});
  EXPECT_TRUE(o.exited);
  EXPECT_EQ(o.status, 1);
  ASSERT_EQ(vp.screens.size(), 2u);
  EXPECT_TRUE(has(vp.screens[0], "Pack not finished")) << vp.screens[0];
  const std::string& box = vp.screens[1];
  for (const char* line : {"These tables were left half-way through a pack:", "FCB3.DBF",
                           "Finish each with:", "dbktool reindex FCB3 FCBIND6 FCBIND7 FCBIND5"})
    EXPECT_TRUE(has(box, line)) << line << "\n" << box;
  // The table is still there and can be finished from what is on the disk, so the box must suggest
  // neither a missing file nor a restore.
  EXPECT_FALSE(has(box, "missing")) << box;
  EXPECT_FALSE(has(box, "backup")) << box;
  EXPECT_TRUE(testbooks::folder_files() == before) << "a file was changed";
  d4close_every();

  // The command it names finishes the pack and repairs the indexes.
  ASSERT_EQ(testbooks::dbktool({"reindex", "FCB3", "FCBIND5", "FCBIND6", "FCBIND7"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists("FCB3.DBF.PACK"));
  // The finished pack drops exactly one record, the one the interrupted pack was removing.
  EXPECT_EQ(header_count("FCB3"), records - 1);
  for (const char* i : {"FCBIND5", "FCBIND6", "FCBIND7"})
    EXPECT_EQ(testbooks::dbktool({"check", "FCB3", i}).status, 0) << i;
  w4reset_system();
  o = run(start_up, {});
  EXPECT_FALSE(o.exited);
  // The streamed text is evaluated only when the check fails, that is when there is a screen, so
  // front() is never called on an empty list.
  EXPECT_TRUE(vp.screens.empty()) << vp.screens.front();
  d4close_every();
  testoutside::expect_books(".", "fxcashbook", testoutside::Want::sound);
}

TEST_F(FxStartup, DamagedLengthsAreNamedWithTheCommandsThatMendThem) {
  // The cuts fall inside a record, which is then not counted as whole. An FCB2 header takes 385
  // bytes and a record 77, so 2000 bytes hold 20 records with 75 bytes over. An FCB3 header takes
  // 129 and a record 21, so 300 bytes hold 8 with 3 over.
  struct Case {
    const char* what;
    void (*spoil)();
    std::vector<std::string> box;
    std::vector<std::vector<std::string>> mend;  // dbktool commands, each must succeed
  } cases[] = {
      {"an index cut short", [] { std::filesystem::resize_file("FCBIND3.NDX", 700); },
       {"These indexes are cut short or damaged:",
        "  FCBIND3.NDX: 700 bytes, its header needs 2048", "Rebuild them with:",
        "  dbktool reindex FCB2 FCBIND3  "},
       {{"reindex", "FCB2", "FCBIND3"}}},
      {"the transaction table cut short", [] { std::filesystem::resize_file("FCB2.DBF", 2000); },
       {"These tables do not fit the record count of their header:",
        "  FCB2.DBF: 20 whole records, its header counts 61",
        "Restore them from a backup copy, or keep the whole records with:",
        "  dbktool check --repair FCB2  "},
       {{"check", "--repair", "FCB2"}, {"reindex", "FCB2", "FCBIND2", "FCBIND3", "FCBIND4"}}},
      // Opened without the whole-file lock, measured all the same.
      {"the names table cut short", [] { std::filesystem::resize_file("FCB3.DBF", 300); },
       {"  FCB3.DBF: 8 whole records, its header counts 12", "  dbktool check --repair FCB3  "},
       {{"check", "--repair", "FCB3"}, {"reindex", "FCB3", "FCBIND5", "FCBIND6", "FCBIND7"}}},
      // Opened shared, it would be refused with no word of the import.
      {"an import into the names table stopped part-way",
       [] { ASSERT_TRUE(testbooks::stop_import("FCB3", 3)); },
       {"An import into these tables stopped part-way:", "  FCB3.DBF  ",
        "Take its records back (the table is then as before it) with:",
        "  dbktool check FCB3 FCBIND6 FCBIND7 FCBIND5  "},
       {{"check", "FCB3", "FCBIND6", "FCBIND7", "FCBIND5"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : std::filesystem::directory_iterator("."))
      std::filesystem::remove(e.path());
    testbooks::make_books("fxcashbook", true);
    c.spoil();
    const auto before = testbooks::folder_files();
    w4reset_system();
    // One key is enough: the damage is found without any library report coming before the box.
    Outcome o = run(start_up, {' '});
    EXPECT_TRUE(o.exited);
    EXPECT_EQ(o.status, 1);
    ASSERT_EQ(vp.screens.size(), 1u) << "the box is the only screen";
    for (const std::string& line : c.box)
      EXPECT_TRUE(has(vp.screens[0], line)) << line << "\n" << vp.screens[0];
    EXPECT_TRUE(testbooks::folder_files() == before) << "a file was changed";
    d4close_every();
    // The steps run in the order listed. A table is repaired before its indexes are rebuilt, since
    // the rebuild has to work from the records that were kept.
    for (const std::vector<std::string>& step : c.mend) {
      const testbooks::InitResult r = testbooks::dbktool(step);
      EXPECT_EQ(r.status, 0) << step[0] << "\n" << r.out;
      // The import case is picked out by the word in its description, so rewording that text would
      // silently drop these two checks.
      if (std::string(c.what).find("import") != std::string::npos) {
        EXPECT_TRUE(has(r.out, "FCB3.DBF: an import stopped part-way was taken back: 3 records "
                               "cut off"))
            << r.out;
        // The same 12 names the demo table had before the import; the 3 records it had added are
        // gone.
        EXPECT_EQ(header_count("FCB3"), 12);
      }
    }
    // The mending is proved by a second start-up that needs no key and shows no screen, and then
    // by checks of the books themselves.
    w4reset_system();
    o = run(start_up, {});
    EXPECT_FALSE(o.exited) << "mended as the box says";
    EXPECT_TRUE(vp.screens.empty()) << vp.screens.front();
    d4close_every();
    testbooks::expect_books_sound("fxcashbook");
    testoutside::expect_books(".", "fxcashbook", testoutside::Want::sound);
  }
}

TEST_F(FxStartup, ATableTheUserCannotWriteIsNamedWithItsPermissionsToMend) {
  testbooks::make_books("fxcashbook", true);
  namespace fs = std::filesystem;
  // Other users may list and enter the directory but not create, rename or remove files in it.
  fs::permissions(".", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  // Every file is first made writable for everyone, so that the FCB2 table, made read-only after
  // this loop, is the only one that can be refused.
  for (const auto& e : fs::directory_iterator("."))
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::group_write |
                                  fs::perms::others_read | fs::perms::others_write);
  fs::permissions("FCB2.DBF", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto before = testbooks::folder_files();
  // The status and the last screen come back as one string, for example "1", a line end and the
  // box, and are checked outside the call.
  const std::optional<std::string> got = testfiles::as_other_user([&] {
    w4reset_system();
    const Outcome o = run(start_up, {' ', ' '});
    return std::to_string(o.status) + "\n" + (vp.screens.empty() ? "" : vp.screens.back());
  });
  // With no result there is nothing to judge, so the test is reported as skipped and not as
  // passed.
  if (!got) GTEST_SKIP() << "no other user to run the cashbook as";
  // The line end is part of the comparison, so a status such as 10 does not pass for 1.
  EXPECT_EQ(got->substr(0, 2), "1\n") << *got;
  for (const char* line : {"These files cannot be opened:", "  FCB2.DBF: permission denied",
                           "Mend the tables' permissions: the program reads and writes them."})
    EXPECT_TRUE(has(*got, line)) << line << "\n" << *got;
  // The table is whole and only its permissions are wrong; advice to delete it or make it anew
  // would cost the user the records.
  for (const char* word : {"remove", "Remove", "Delete", "delete", "init"})
    EXPECT_FALSE(has(*got, word)) << word << "\n" << *got;
  EXPECT_TRUE(testbooks::folder_files() == before) << "a file was changed";
  testoutside::expect_books(".", "fxcashbook", testoutside::Want::sound);
}

}  // namespace
