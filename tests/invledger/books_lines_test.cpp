// The missing-books box's lines as the programs' start-up builds them from
// what could not be opened: names wrapped at sixty columns, one mending
// command per table naming its indexes, the misfit wording, and whether the
// books count as complete. Built from a filled-in opening record, so each
// case shows exactly which list gives which lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dbkit/books/books.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "tests/support/startup_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Gives the blank record the tests start from: only the program name is set, and every list keeps
// its default. The name reappears in the expected "dbktool init invledger" lines.
BooksOpening opening() {
  BooksOpening b;
  b.program = "invledger";
  return b;
}

// With five names of twelve characters, the fifth would bring the line to 53 + 13 = 66 columns, so
// it moves to a second line with its own two-space indent.
TEST(BooksLines, NamesWrapAtSixtyColumnsAfterTheirHeading) {
  BooksOpening b = opening();
  // 2 + 4 × 13 - 1 = 53 columns hold four names; a fifth would pass 60.
  b.missing = {"INVEST01.DBF", "INVEST02.DBF", "INVEST03.DBF", "INVEST04.DBF", "INVEST05.DBF"};
  EXPECT_EQ(books_missing_lines(b),
            (Lines{"These files are missing:",
                   "  INVEST01.DBF INVEST02.DBF INVEST03.DBF INVEST04.DBF",
                   "  INVEST05.DBF", "Make them with:  dbktool init invledger"}));
}

TEST(BooksLines, EachTableGetsOneCommandNamingItsIndexes) {
  struct Case {
    const char* what;
    BooksOpening b;
    Lines want;
  };
  std::vector<Case> cases;
  {
    BooksOpening b = opening();
    // Two of the three indexes share INVEST.DBF, so three entries must give two commands, with the
    // tables in the order they first appear.
    b.half_changed_indexes = {
        {"INV1.NDX", "INVEST.DBF"}, {"INV2.NDX", "INVEST.DBF"}, {"ST1.NDX", "STOCK.DBF"}};
    cases.push_back({"half-changed indexes of two tables", b,
                     {"These indexes were left half-changed by a program that stopped:",
                      "  INV1.NDX INV2.NDX ST1.NDX", "Rebuild them with:",
                      "  dbktool reindex INVEST INV1 INV2", "  dbktool reindex STOCK ST1"}});
  }
  {
    BooksOpening b = opening();
    // Refused indexes get no reindex command. The advice is to delete them and run init, so their
    // table's name is not shown at all.
    b.refused_indexes = {{"INV1.NDX", "INVEST.DBF"}, {"INV2.NDX", "INVEST.DBF"}};
    cases.push_back({"refused indexes", b,
                     {"These indexes are damaged or do not fit their table:",
                      "  INV1.NDX INV2.NDX",
                      "Delete each and make it again with:  dbktool init invledger"}});
  }
  {
    BooksOpening b = opening();
    // A pack entry carries its table's index names already without extension. STOCK has none, and
    // its command then ends after the table name.
    b.unfinished_packs = {{"INVEST.DBF", {"INV1", "INV2"}}, {"STOCK.DBF", {}}};
    cases.push_back({"packs left half-way", b,
                     {"These tables were left half-way through a pack:",
                      "  INVEST.DBF STOCK.DBF", "Finish each with:",
                      "  dbktool reindex INVEST INV1 INV2", "  dbktool reindex STOCK"}});
  }
  {
    BooksOpening b = opening();
    // A stopped import is mended with check, not reindex, because its records have to be taken
    // back out of the table.
    b.unfinished_imports = {{"INVEST.DBF", {"INV1", "INV2"}}};
    cases.push_back({"an import stopped part-way", b,
                     {"An import into these tables stopped part-way:", "  INVEST.DBF",
                      "Take its records back (the table is then as before it) with:",
                      "  dbktool check INVEST INV1 INV2"}});
  }
  {
    BooksOpening b = opening();
    // The untried indexes are filled in before the missing files, yet the missing files are
    // expected first: the order of the sections is fixed and does not follow the order of filling.
    b.untried_indexes = {{"INV1.NDX", "INVEST.DBF"}, {"ST1.NDX", "STOCK.DBF"}};
    b.missing = {"INVEST.DBF", "STOCK.DBF"};
    cases.push_back({"indexes untried behind missing tables", b,
                     {"These files are missing:", "  INVEST.DBF STOCK.DBF",
                      "Make them with:  dbktool init invledger",
                      "These indexes were not opened, as their table was not:",
                      "  INV1.NDX ST1.NDX", "When their table is back, rebuild them with:",
                      "  dbktool reindex INVEST INV1", "  dbktool reindex STOCK ST1"}});
  }
  {
    BooksOpening b = opening();
    // A damaged index brings its own reason, so it is written as "name: reason" and not as a bare
    // name in a wrapped list.
    b.damaged_indexes = {{"INV1.NDX", "INVEST.DBF", "700 bytes, its header needs 1024"}};
    cases.push_back({"an index cut short", b,
                     {"These indexes are cut short or damaged:",
                      "  INV1.NDX: 700 bytes, its header needs 1024", "Rebuild them with:",
                      "  dbktool reindex INVEST INV1"}});
  }
  for (const Case& c : cases) EXPECT_EQ(books_missing_lines(c.b), c.want) << c.what;
}

TEST(BooksLines, BooksAreCompleteOnlyWithNothingToReport) {
  struct Case {
    const char* what;
    void (*fill)(BooksOpening&);
  };
  // Each entry fills one list and leaves the others empty, so a list that books_complete overlooks
  // fails under its own name. The lambdas capture nothing, which lets them convert to the plain
  // function pointer in Case.
  const Case cases[] = {
      {"a missing file", [](BooksOpening& b) { b.missing = {"INVEST.DBF"}; }},
      {"an unopened file", [](BooksOpening& b) { b.unopened = {"INV1.NDX: permission denied"}; }},
      {"a refused table", [](BooksOpening& b) { b.refused_tables = {"INVEST.DBF"}; }},
      {"a refused index",
       [](BooksOpening& b) { b.refused_indexes = {{"INV1.NDX", "INVEST.DBF"}}; }},
      {"a half-changed index",
       [](BooksOpening& b) { b.half_changed_indexes = {{"INV1.NDX", "INVEST.DBF"}}; }},
      {"an untried index",
       [](BooksOpening& b) { b.untried_indexes = {{"INV1.NDX", "INVEST.DBF"}}; }},
      {"an unfinished pack", [](BooksOpening& b) { b.unfinished_packs = {{"INVEST.DBF", {}}}; }},
      {"an unfinished import",
       [](BooksOpening& b) { b.unfinished_imports = {{"INVEST.DBF", {}}}; }},
      {"a missing field", [](BooksOpening& b) { b.missing_fields = {"INVEST.DBF: NAME"}; }},
      {"a damaged table", [](BooksOpening& b) { b.damaged_tables = {{"INVEST.DBF", "cut"}}; }},
      {"a damaged index",
       [](BooksOpening& b) { b.damaged_indexes = {{"INV1.NDX", "INVEST.DBF", "cut"}}; }},
      {"a busy file", [](BooksOpening& b) { b.busy = {"INVEST.DBF: in use by process 4242"}; }},
  };
  // Without this check, a books_complete that always returned false would pass the whole loop
  // below.
  EXPECT_TRUE(books_complete(opening()));
  for (const Case& c : cases) {
    // A fresh record for each case keeps an earlier case's entry from making a later one pass.
    BooksOpening b = opening();
    c.fill(b);
    EXPECT_FALSE(books_complete(b)) << c.what;
  }
}

TEST(BooksLines, MisfitsSayWhatWasMeasured) {
  D4LengthFit short_table;
  short_table.whole_records = 9;
  short_table.header_count = 15;
  D4LengthFit one_record;
  one_record.whole_records = 1;
  one_record.header_count = 2;
  // The record counts agree here, so the message turns to the length instead: 1040 - 1000 = 40
  // bytes more.
  D4LengthFit grown;
  grown.whole_records = 15;
  grown.header_count = 15;
  grown.file_length = 1040;
  grown.fitting_length = 1000;
  EXPECT_EQ(books_table_misfit(short_table), "9 whole records, its header counts 15");
  EXPECT_EQ(books_table_misfit(one_record), "1 whole record, its header counts 2");
  EXPECT_EQ(books_table_misfit(grown), "15 whole records and 40 bytes more");

  I4LengthFit cut;
  cut.root = 1;
  cut.block_count = 2;
  cut.file_length = 700;
  cut.needed_length = 1024;
  // Both copies keep the short length of 700 against 1024, so they also show that a bad root is
  // reported ahead of a short file.
  I4LengthFit root_zero = cut;
  root_zero.root = 0;
  I4LengthFit root_past = cut;
  // Blocks count from 0, so with a block count of 2 a root of 2 is already one past the end.
  root_past.root = 2;
  EXPECT_EQ(books_index_misfit(cut), "700 bytes, its header needs 1024");
  EXPECT_EQ(books_index_misfit(root_zero), "root block 0, block count 2");
  EXPECT_EQ(books_index_misfit(root_past), "root block 2, block count 2");
}

// With the table not open, the index is still noted as missing, with .NDX added to its name, while
// the field lookup fails without adding to missing_fields.
TEST(BooksLines, NothingIsTriedWithoutAnOpenTable) {
  BooksOpening b = opening();
  b.table = "NOSUCHTB.DBF";
  b.table_opened = false;
  EXPECT_EQ(books_open_index(b, "NOSUCHIX"), -1);
  EXPECT_LT(books_field(b, "NAME"), 0);
  EXPECT_EQ(b.missing, (Lines{"NOSUCHIX.NDX"}));
  EXPECT_TRUE(b.missing_fields.empty());
}

// A box with more lines than the screen holds keeps its first twenty and
// says there is more on its last.
class BooksBox : public StartupTest {};

// Kept at file scope because the function passed to run is a captureless lambda and could not
// reach a local record.
BooksOpening g_long_box;

TEST_F(BooksBox, TooManyLinesEndWithAndMore) {
  g_long_box = opening();
  // Twenty-five entries and the heading make 26 lines, six more than the box keeps.
  for (int i = 1; i <= 25; ++i)
    g_long_box.busy.push_back("BOOK" + std::to_string(i) + ".DBF: in use by process 42");
  // The unary plus turns the lambda into a plain function pointer. The lambda has no return
  // statement, as books_refuse_to_start is expected to end the program with status 1. The Enter
  // key answers the box's request for a key.
  const Outcome o = run(+[]() -> int { books_refuse_to_start(g_long_box); }, {dbkit::keys::kEnter});
  EXPECT_TRUE(o.exited);
  EXPECT_EQ(o.status, 1);
  // This has to stop the test on failure, since the next line takes a reference to the first
  // screen.
  ASSERT_EQ(vp.screens.size(), 1u);
  const std::string& box = vp.screens[0];
  auto has = [&](const std::string& t) { return box.find(t) != std::string::npos; };
  // The heading and nineteen holders make twenty lines.
  EXPECT_TRUE(has("These files are in use by another copy of a program:")) << box;
  EXPECT_TRUE(has("BOOK19.DBF: in use")) << box;
  EXPECT_FALSE(has("BOOK20.DBF: in use")) << box;
  EXPECT_TRUE(has("... and more. Press a key to end the program.")) << box;
}

}  // namespace
