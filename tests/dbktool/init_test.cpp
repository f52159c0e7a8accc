// dbktool init: the books it makes for each program (every index sound, the
// option record as it starts), a second init changing nothing, a missing
// index made again alone, --demo refusing where any books file is, work in
// a named folder, the command line's refusals, and the schema reader's
// faults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "tests/support/books_files.h"
#include "tests/support/books_marks.h"
#include "tests/support/books_outside.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/stopped_import.h"
#include "tools/books_schema.h"

namespace {

namespace fs = std::filesystem;
using testbooks::dbktool;
using testbooks::folder_files;

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The tests name files without a folder, so they count on make() leaving the process inside the
// new scratch folder; the demo test compares current_path() with dir_ on that footing.
class InitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running. That matters here, since several
    // bodies delete everything in the working folder.
    ASSERT_TRUE(scratch_.make("dbktool-init"));
    dir_ = scratch_.path();
  }
  void TearDown() override { scratch_.remove(); }
  testfiles::ScratchDir scratch_;
  fs::path dir_;
};

struct Books {
  // Passed to init as its program argument and used to label failures.
  const char* program;
  // Each table with its indexes.
  std::vector<std::vector<std::string>> tables;
};

// In each inner list the table comes first and its indexes follow. The order counts: tests take
// tables[1][0] and tables[1][2], which are INVEST2 with INV3 and FCB2 with FCBIND3.
const Books kBooks[] = {
    {"invledger",
     {{"INVEST1", "INV1"},
      {"INVEST2", "INV2", "INV3", "INV4", "INV5"},
      {"INVEST3", "INV6", "INV7"},
      {"INVEST4", "INV8"}}},
    {"fxcashbook",
     {{"FCB1", "FCBIND1"},
      {"FCB2", "FCBIND2", "FCBIND3", "FCBIND4"},
      {"FCB3", "FCBIND5", "FCBIND6", "FCBIND7"}}},
};

// `dbktool check` on every index of the books.
void expect_sound(const Books& b) {
  for (const auto& t : b.tables) {
    std::vector<std::string> args = {"check"};
    // The list already has the order the command wants, table and then indexes, so it becomes for
    // instance: check INVEST3 INV6 INV7.
    args.insert(args.end(), t.begin(), t.end());
    testbooks::InitResult r = dbktool(args);
    EXPECT_EQ(r.status, 0) << r.out;
  }
}

TEST_F(InitTest, MakesWhatIsMissingAndNeverChangesWhatIsThere) {
  for (const Books& b : kBooks) {
    SCOPED_TRACE(b.program);
    // The second round must not find the first program's files, or its snapshot below would take
    // them in as well.
    for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
    testbooks::InitResult r = dbktool({"init", b.program});
    ASSERT_EQ(r.status, 0) << r.out;
    for (const auto& t : b.tables) {
      EXPECT_TRUE(has(r.out, "made " + t[0] + ".DBF")) << r.out;
      for (std::size_t i = 1; i < t.size(); ++i)
        EXPECT_TRUE(has(r.out, "made " + t[i] + ".NDX on " + t[0] + ".DBF")) << r.out;
    }
    expect_sound(b);

    // The snapshot holds names and contents, so a file added, dropped or altered by a later init
    // makes the comparison fail.
    const auto made = folder_files();
    r = dbktool({"init", b.program});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("nothing was missing: the books of ") + b.program +
                         " are all in this folder\n");
    EXPECT_TRUE(folder_files() == made) << "a second init changed a file";

    // One index gone: only it is made again, from its table.
    const std::string& table = b.tables[1][0];
    const std::string& index = b.tables[1][2];
    fs::remove(index + ".NDX");
    r = dbktool({"init", b.program});
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 matches only at the very start of the output. The text stops at "(key
    // " because the key expression differs between the programs.
    EXPECT_EQ(r.out.rfind("made " + index + ".NDX on " + table + ".DBF (key ", 0), 0u) << r.out;
    // One newline means one line of output, so init reported nothing besides the index it made.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    // The index built from the existing table must equal, byte for byte, the one made along with
    // that table.
    EXPECT_TRUE(folder_files() == made) << "the index made again is not as it was";
  }
}

// Files that are there but damaged are checked as the programs' start-up
// checks them: init ends with 1, names each with its mending command (never
// the removal of a table) and changes nothing; the mend then gives sound
// books that init finds complete.
TEST_F(InitTest, DamagedFilesThatAreThereAreNamedWithTheirMend) {
  // The count of 9 for INVEST2 follows from its 385-byte header and 66-byte records: (1000 - 385)
  // / 66 gives 9 whole records with 21 bytes over.
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture anything. An ASSERT inside one
    // returns from that lambda only, and the test body carries on.
    void (*spoil)();
    std::vector<std::string> lines;  // on standard error
    std::vector<std::vector<std::string>> mend;  // none: a backup copy is the mend
  } cases[] = {
      {"a table cut to 10 bytes", [] { fs::resize_file("INVEST3.DBF", 10); },
       {"INVEST3.DBF", "Restore those tables from a backup copy.",
        "  dbktool reindex INVEST3 INV6 INV7"},
       {}},
      {"a table whose length does not fit its header",
       [] { fs::resize_file("INVEST2.DBF", 1000); },
       {"  INVEST2.DBF: 9 whole records, its header counts 34",
        "  dbktool check --repair INVEST2"},
       {{"check", "--repair", "INVEST2"}, {"reindex", "INVEST2", "INV2", "INV3", "INV4", "INV5"}}},
      {"an index cut short", [] { fs::resize_file("INV8.NDX", 700); },
       {"  INV8.NDX: 700 bytes, its header needs 1024", "  dbktool reindex INVEST4 INV8"},
       {{"reindex", "INVEST4", "INV8"}}},
      {"an index left half-changed", [] { testbooks::set_change_mark("INV7.NDX"); },
       {"These indexes were left half-changed by a program that stopped:",
        "  dbktool reindex INVEST3 INV7"},
       {{"reindex", "INVEST3", "INV7"}}},
      {"an import stopped part-way", [] { ASSERT_TRUE(testbooks::stop_import("INVEST1", 2)); },
       {"An import into these tables stopped part-way:", "  dbktool check INVEST1 INV1"},
       {{"check", "INVEST1", "INV1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
    // Fresh demo books for each case keep one kind of damage from mixing with the next.
    testbooks::make_books("invledger", true);
    c.spoil();
    // Taken after the damage, so the later comparison shows that init left the damaged files
    // exactly as it found them.
    const auto before = folder_files();
    testbooks::InitResult r = dbktool({"init", "invledger"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(has(r.out, "nothing was missing")) << r.out;
    std::string errors;
    for (const std::string& e : r.errors) errors += e + "\n";
    EXPECT_TRUE(has(errors, "dbktool: the books of invledger in this folder are damaged"))
        << errors;
    // The added newline makes the expected text reach the end of its line, so a reindex command
    // that went on to list further indexes would not pass.
    for (const std::string& line : c.lines) EXPECT_TRUE(has(errors, line + "\n")) << line << "\n" << errors;
    for (const char* word : {"remove", "Remove", "Delete", "delete"})
      EXPECT_FALSE(has(errors, word)) << errors;
    EXPECT_TRUE(folder_files() == before) << "a file was changed";
    // With no mending command the case ends here: the table cut to 10 bytes can only come back
    // from a copy.
    if (c.mend.empty()) continue;
    // The steps run in the order given. For INVEST2 the repair has to come first, because it marks
    // the indexes and the reindex then rebuilds them from the repaired table.
    for (const std::vector<std::string>& step : c.mend)
      EXPECT_EQ(dbktool(step).status, 0) << step[0];
    r = dbktool({"init", "invledger"});
    EXPECT_EQ(r.status, 0) << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_TRUE(has(r.out, "nothing was missing")) << r.out;
    testoutside::expect_books(".", "invledger", testoutside::Want::sound);
  }
}

// A table made again keeps the index files that are there, unchanged; an
// index that no longer fits its new table fails the command with the way to
// rebuild it, one that still fits is named as kept.
TEST_F(InitTest, ATableMadeAgainKeepsTheIndexesThatAreThere) {
  // Demo records are needed here: the indexes then hold keys for records that the new, empty
  // INVEST3 lacks. Without them the indexes would still fit, as the last part of this test shows.
  ASSERT_EQ(dbktool({"init", "invledger", "--demo"}).status, 0);
  fs::remove("INVEST3.DBF");
  const std::string inv6 = testfiles::read_file("INV6.NDX");
  const std::string inv7 = testfiles::read_file("INV7.NDX");
  testbooks::InitResult r = dbktool({"init", "invledger"});
  EXPECT_EQ(r.status, 1);
  // The whole of standard output is compared, so the notes about the kept indexes must go to
  // standard error when they do not fit.
  EXPECT_EQ(r.out, "made INVEST3.DBF (0 records)\n");
  std::string errors;
  for (const std::string& e : r.errors) errors += e + "\n";
  for (const char* index : {"INV6", "INV7"})
    EXPECT_TRUE(has(errors, std::string("kept ") + index +
                                ".NDX, which does not fit the new INVEST3.DBF; rebuild it with:"
                                "  dbktool reindex INVEST3 " + index))
        << errors;
  EXPECT_EQ(testfiles::read_file("INV6.NDX"), inv6);
  EXPECT_EQ(testfiles::read_file("INV7.NDX"), inv7);

  // Rebuilt as told, the books are whole again.
  ASSERT_EQ(dbktool({"reindex", "INVEST3", "INV6", "INV7"}).status, 0);
  EXPECT_EQ(dbktool({"check", "INVEST3", "INV6", "INV7"}).status, 0);

  // An index whose key the new table cannot take is to be made afresh.
  fs::copy_file("INV2.NDX", "INV6.NDX", fs::copy_options::overwrite_existing);
  fs::remove("INVEST3.DBF");
  r = dbktool({"init", "invledger"});
  // INV6.NDX now carries the key of an INVEST2 index, so a reindex on INVEST3 cannot help and the
  // advice changes to deleting the file.
  EXPECT_EQ(r.status, 1);
  errors.clear();
  for (const std::string& e : r.errors) errors += e + "\n";
  EXPECT_TRUE(has(errors, "kept INV6.NDX, which does not fit the new INVEST3.DBF; delete it and "
                          "run init again"))
      << errors;
  fs::remove("INV6.NDX");
  r = dbktool({"init", "invledger"});
  EXPECT_EQ(r.status, 0);
  // INVEST3 is not reported again, because the init that ended with 1 had already made it and left
  // it in place.
  EXPECT_EQ(r.out, "made INV6.NDX on INVEST3.DBF (key CASHBOOK)\n");

  // The empty names table made again: its empty indexes still fit.
  for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
  ASSERT_EQ(dbktool({"init", "invledger"}).status, 0);
  fs::remove("INVEST3.DBF");
  r = dbktool({"init", "invledger"});
  EXPECT_EQ(r.status, 0) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_EQ(r.out,
            "made INVEST3.DBF (0 records)\n"
            "kept INV6.NDX, which fits the new INVEST3.DBF\n"
            "kept INV7.NDX, which fits the new INVEST3.DBF\n");
}

TEST_F(InitTest, TheOptionTablesStartWithTheirOptionRecord) {
  ASSERT_EQ(dbktool({"init", "invledger"}).status, 0);
  ASSERT_EQ(dbktool({"init", "fxcashbook"}).status, 0);
  testbooks::InitResult r = dbktool({"dump", "INVEST1", "--csv"});
  // Read against the headings, the row has an empty first column, OPTION 1, YOURN empty, FROM_NO
  // 1, TO_NO 99, PAGE 23, and PAUSE and REPTYPE 0.
  EXPECT_EQ(r.out, "*,OPTION,YOURN,FROM_NO,TO_NO,PAGE,PAUSE,REPTYPE\n,1,,1,99,23,0,0\n");
  r = dbktool({"dump", "FCB1", "--csv"});
  EXPECT_EQ(r.out,
            "*,OPTION,YOURN,FROM_ACC,TO_ACC,FROM_PER,TO_PER,PAGE,PAUSE,REPTYPE\n"
            ",1,,1,999,1,12,23,0,0\n");
  r = dbktool({"info", "FCB2"});
  // FCB2 is not an option table and starts with no records at all.
  EXPECT_TRUE(has(r.out, "records        0")) << r.out;
}

TEST_F(InitTest, DemoBooksAreMadeOnlyWhereNoBooksFileIs) {
  // The content is no real index; the name alone is enough to make --demo refuse.
  testfiles::write_file("INV5.NDX", "left from other books");
  testbooks::InitResult r = dbktool({"init", "invledger", "--demo"});
  EXPECT_EQ(r.status, 1);
  // Fatal, because errors[0] is read straight after.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_TRUE(has(r.errors[0], "INV5.NDX")) << r.errors[0];
  EXPECT_EQ(folder_files().size(), 1u) << "nothing made";
  EXPECT_EQ(testfiles::read_file("INV5.NDX"), "left from other books");

  // In a folder of their own (made for them), the working folder staying.
  for (const Books& b : kBooks) {
    SCOPED_TRACE(b.program);
    const std::string sub = std::string("demo_") + b.program;
    // INV5.NDX still lies in the parent folder, so success here also shows that the refusal looks
    // at the named folder alone.
    r = dbktool({"init", b.program, "--demo", sub});
    ASSERT_EQ(r.status, 0) << (r.errors.empty() ? r.out : r.errors[0]);
    EXPECT_EQ(fs::current_path(), dir_);
    // The check and the dump below use bare table names, so they have to run inside the new
    // folder.
    fs::current_path(sub);
    expect_sound(b);
    // Equal keys stay in record order: the records of each cash book in
    // their order of entry.
    testbooks::InitResult d = dbktool({"dump", b.tables[1][0], "--index", b.tables[1][2]});
    std::istringstream lines(d.out);
    std::string line;
    std::getline(lines, line);
    // Starting last_book at -1 keeps the first row from being compared with a row that does not
    // exist.
    int last_record = 0, last_book = -1, rows = 0;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      int record = 0, book = 0;
      std::string ref;
      words >> record >> ref >> book;
      // Only neighbouring rows of one book are compared. Records 3 and then 7 in the same book
      // pass, 7 and then 3 fail, and a change of book starts afresh.
      if (book == last_book) {
        EXPECT_GT(record, last_record) << line;
      }
      last_book = book;
      last_record = record;
      ++rows;
    }
    // An empty or very short dump would pass the loop without testing anything.
    EXPECT_GT(rows, 20);
    // Back to the scratch folder, since the next round's relative folder name is resolved from
    // there.
    fs::current_path(dir_);
  }
}

TEST_F(InitTest, CommandLineRefusals) {
  struct Case {
    std::vector<std::string> args;
    // Status 2 marks a wrong command line, as against 1 for a command that was understood but
    // failed.
    int status;
  } cases[] = {
      {{"init"}, 2},
      {{"init", "ledger"}, 2},
      {{"init", "invledger", "a", "b"}, 2},
      {{"init", "invledger", "--fast"}, 2},
  };
  for (const Case& c : cases) {
    testbooks::InitResult r = dbktool(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.size();
    EXPECT_TRUE(folder_files().empty());
  }
}

TEST_F(InitTest, SchemaReaderNamesTheFaultyLine) {
  for (const char* program : {"invledger", "fxcashbook"}) {
    BooksSchema s;
    ASSERT_NE(books_schema_text(program), nullptr);
    // The reader returns its fault as text, and an empty string means the schema was read.
    EXPECT_EQ(books_schema_read(books_schema_text(program), s), "") << program;
  }
  // Names are compared without regard to case, and an index name must be unique across all tables,
  // not just its own. A field N 5 4 fails because four decimals and the point already fill the
  // five places.
  struct Case {
    const char* text;
    const char* fault;
  } cases[] = {
      {"field A C 3\n", "line 1: \"field\" before the first table"},
      {"table T\nfield A X 3\n", "line 2: field A: the type is one of C, N, F, D, L"},
      {"table T\nfield A N 5 4\n", "line 2: field A: the decimals leave no room"},
      {"table T\nfield A C\n", "line 2: expected: field NAME TYPE WIDTH [DEC]"},
      {"table T\nfield A C 1x\n", "line 2: expected: field NAME TYPE WIDTH [DEC]"},
      {"table T\nfield A C 12345\n", "line 2: expected: field NAME TYPE WIDTH [DEC]"},
      {"table T\nfield A N 5 1x\n", "line 2: expected: field NAME TYPE WIDTH [DEC]"},
      {"table T\nfield A C 3\nfield a N 2 0\n", "line 3: field A: field \"A\" is named twice"},
      {"table T\nfield A C 3\nrecord B=1\n", "line 3: table T has no field B"},
      {"table T\nfield A C 3\nrecord A=\"x\n", "line 3: a quote is not closed"},
      {"table T\nfield A C 3\nindex I\n", "line 3: expected: index NAME KEY EXPRESSION"},
      {"table T\nfield A C 3\nindex I A\ntable U\nfield B C 1\nindex i B\n",
       "line 6: index i is named twice"},
      {"table T\n", "table T has no fields"},
      {"table T-1\n", "line 1: expected: table NAME (1 to 8 letters, digits and _)"},
      {"table T\nfield A C 3\nindex I.X A\n", "line 3: expected: index NAME KEY EXPRESSION"},
      {"table T\nfield A C 3\nsort A\n", "line 3: unknown statement \"sort\""},
  };
  for (const Case& c : cases) {
    // A new schema for each text, since nearly all of them reuse the table name T.
    BooksSchema s;
    const std::string why = books_schema_read(c.text, s);
    // Only the start of the message is compared, so the reader may add detail after it.
    EXPECT_EQ(why.rfind(c.fault, 0), 0u) << c.text << "gave: " << why;
  }
  BooksSchema s;
  // One text covers the lenient side: comments on their own and after a statement, leading blanks,
  // a lower-case table name and a quoted value with a blank in it.
  ASSERT_EQ(books_schema_read("# books\ntable t  # the one\n field A C 12\n index I1 UPPER(A) + A \n"
                              " record A=\"two words\"\n",
                              s),
            "");
  ASSERT_EQ(s.tables.size(), 1u);
  EXPECT_EQ(s.tables[0].name, "T");
  // The key is the rest of the line with its inner blanks kept and the trailing one dropped.
  EXPECT_EQ(s.tables[0].indexes[0].key, "UPPER(A) + A");
  // A record is a list of pairs whose second part is the value, here without its quotes.
  EXPECT_EQ(s.tables[0].records[0][0].second, "two words");
}

}  // namespace
