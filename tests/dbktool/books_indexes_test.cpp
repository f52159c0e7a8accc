// dbktool and the indexes of the books: `browse` on a table of a program's
// books keeps every index the books pair with the table (in a real
// terminal, as a user runs it), `reindex`, `check` and `dump --index`
// refuse an index the books pair with another table and name that table,
// and on a table of no known book `--index` names the indexes kept while
// the folder's other indexes whose key fits the table are marked
// half-changed. After each run every index file is read by an outside
// check (python3-dbfread for the table, a tree walk of its own for the
// index) and found sound or marked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/books_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/ndx_outside.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tmux_session.h"
#include "tools/book_pairs.h"

namespace {

namespace fs = std::filesystem;
using tmuxtest::built;
using tmuxtest::quoted;

struct Pair {
  const char* table;
  const char* index;
};
// The ledger's books: each index with the table it belongs to.
const std::vector<Pair> kLedgerPairs = {
    {"INVEST1.DBF", "INV1.NDX"}, {"INVEST2.DBF", "INV2.NDX"}, {"INVEST2.DBF", "INV3.NDX"},
    {"INVEST2.DBF", "INV4.NDX"}, {"INVEST2.DBF", "INV5.NDX"}, {"INVEST3.DBF", "INV6.NDX"},
    {"INVEST3.DBF", "INV7.NDX"}, {"INVEST4.DBF", "INV8.NDX"}};

struct Ran {
  int status = -1;
  std::string out, err;
};

// The dbktool program run in `dir` with the arguments (a shell word list).
Ran dbktool_in(const fs::path& dir, const std::string& args) {
  const std::string cmd = "cd " + quoted(dir.string()) + " && " + quoted(built("dbktool")) +
                          " " + args + " >run_out.txt 2>run_err.txt </dev/null";
  const int status = std::system(cmd.c_str());
  Ran r;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = testfiles::read_file((dir / "run_out.txt").string());
  r.err = testfiles::read_file((dir / "run_err.txt").string());
  fs::remove(dir / "run_out.txt");
  fs::remove(dir / "run_err.txt");
  return r;
}

bool tools_there() {
  return tmuxtest::Session::available() && fs::exists(built("dbktool")) &&
         testndx::outside_check_available();
}

// Runs `dbktool browse ARGS` in the session's folder, types `keys` (the
// first key once the screen shows its command bar) and waits for the end;
// the status, with standard error in `err`.
int browse_with_keys(const tmuxtest::Session& s, const std::string& args, const std::string& keys,
                     std::string& err) {
  s.start("cd " + quoted(s.dir().string()) + " && " + quoted(built("dbktool")) + " browse " +
          args + " 2>err.txt; echo $? > status.txt; sleep 20");
  if (!s.wait_for([](const std::string& screen) { return tmuxtest::has(screen, "Help"); }))
    return -1;
  s.keys(keys);
  if (!s.wait_for_file("status.txt")) return -1;
  err = s.file("err.txt");
  return std::atoi(s.file("status.txt").c_str());
}

// Every index of the ledger's books as the outside check finds it.
std::map<std::string, std::string> ledger_verdicts(const fs::path& dir) {
  std::map<std::string, std::string> v;
  for (const Pair& p : kLedgerPairs) v[p.index] = testndx::outside_verdict(dir, p.table, p.index);
  return v;
}

// A table is of a known book by its name in a folder that holds every table
// of that book, found in any case of its letters, and its pairs are the
// files as they are named there; without the whole book nothing is known.
TEST(BooksIndexes, PairsAreFoundByNameInAFolderHoldingTheWholeBook) {
  testfiles::ScratchDir dir("books-names");
  fs::create_directory("b");
  fs::current_path("b");
  testbooks::make_books("invledger", true);
  for (const auto& e : fs::directory_iterator(".")) {
    std::string lower = e.path().filename().string();
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    fs::rename(e.path(), lower);
  }
  fs::current_path("..");
  const BookPairs p = book_pairs_of_table("b/INVEST3");
  EXPECT_EQ(p.program, "invledger");
  EXPECT_EQ(p.indexes, (std::vector<std::string>{"b/inv6.ndx", "b/inv7.ndx"}));
  EXPECT_TRUE(p.missing.empty());
  EXPECT_EQ(book_table_of_index("b/INV3"), "b/invest2.dbf");
  EXPECT_EQ(book_table_of_index("b/inv8.ndx"), "b/invest4.dbf");
  EXPECT_EQ(book_program_of_index("b/INV8"), "invledger");
  fs::remove("b/inv7.ndx");
  EXPECT_EQ(book_pairs_of_table("b/invest3.dbf").missing, (std::vector<std::string>{"b/INV7.NDX"}));
  // Not the book's names, or not its folder: nothing known.
  EXPECT_EQ(book_pairs_of_table("b/INVEST5").program, "");
  EXPECT_EQ(book_table_of_index("b/INV9"), "");
  EXPECT_EQ(book_table_of_index("INV3"), "");
  fs::remove("b/invest1.dbf");
  EXPECT_EQ(book_pairs_of_table("b/INVEST3").program, "");
  EXPECT_EQ(book_table_of_index("b/INV3"), "");
}

// A change made in browse on a table of the ledger's books keeps every index
// of that table, named or not, and leaves the other tables' indexes as they
// were: nothing is stale and nothing is marked. The rebuild the tool used
// to advise (one table's indexes from another's records) is refused.
TEST(BooksIndexes, BrowseOnALedgerTableKeepsEveryIndexItsBooksPairWithIt) {
  if (!tools_there()) GTEST_SKIP() << "needs tmux, python3-dbfread and the built dbktool";
  struct Case {
    const char* what;
    const char* args;
    const char* keys;
    const char* table;
    const char* stored;  // text the changed record then holds
  };
  const std::vector<Case> cases = {
      {"one name, INVEST3 by INV6", "INVEST3 INV6", "M C-y NEWNAME PgDn X", "INVEST3.DBF",
       "NEWNAME"},
      {"a name and the unnamed INV7's key", "INVEST3 INV6", "M C-y OTHERNAME Enter Enter C-y 7 PgDn X",
       "INVEST3.DBF", "OTHERNAME"},
      {"the cashbook, INVEST2 by INV2", "INVEST2 INV2", "M Enter C-y 2 Enter Enter Enter C-y MOVED PgDn X",
       "INVEST2.DBF", "MOVED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tmuxtest::Session s("books-browse");
    ASSERT_EQ(dbktool_in(s.dir(), "init invledger --demo").status, 0);
    std::map<std::string, std::string> before;
    for (const Pair& p : kLedgerPairs)
      before[p.index] = testfiles::read_file((s.dir() / p.index).string());
    std::string err;
    ASSERT_EQ(browse_with_keys(s, c.args, c.keys, err), 0) << s.screen();
    EXPECT_EQ(err, "") << "every index of the table was kept: nothing to tell";
    ASSERT_TRUE(tmuxtest::has(testfiles::read_file((s.dir() / c.table).string()), c.stored))
        << "the change was not stored";
    for (const auto& [index, verdict] : ledger_verdicts(s.dir())) EXPECT_EQ(verdict, "sound") << index;
    for (const Pair& p : kLedgerPairs) {
      EXPECT_EQ(dbktool_in(s.dir(), std::string("check ") + p.table + " " + p.index).status, 0)
          << p.index;
      if (std::string(p.table) != c.table) {
        EXPECT_EQ(testfiles::read_file((s.dir() / p.index).string()), before[p.index])
            << p.index << " of another table was touched";
      }
    }
  }
}

// The ledger, run in `s`'s folder: the option record set to the printer,
// then Cashbook Balances; what PRINTER.PRN then holds without its line of
// date and time ("" when the run did not go as planned).
std::string ledger_cashbook_balances(const tmuxtest::Session& s) {
  using tmuxtest::has;
  s.start("cd " + quoted(s.dir().string()) + " && " + quoted(built("invledger")) +
          "; echo $? > ledger_status.txt; sleep 30");
  auto shows = [&](const char* text) {
    return s.wait_for([&](const std::string& screen) { return has(screen, text); });
  };
  if (!shows("Stock Names & User Valuations")) return "";
  s.keys("O");
  s.keys("Enter");
  if (!shows("Report type")) return "";
  s.keys("M Enter Enter Enter Enter Enter Enter C-y 1");
  if (!shows("Report type                  1")) return "";
  s.keys("X");
  if (!s.wait_for([](const std::string& screen) {
        return has(screen, "Stock Names & User Valuations") && !has(screen, " Help ");
      }))
    return "";
  s.keys("R");
  s.keys("Enter");
  if (!shows("Reports")) return "";
  s.keys("Down Down Enter");
  if (!shows("Report type")) return "";
  s.keys("X");
  if (!s.wait_for([](const std::string& screen) {
        return has(screen, "Reports") && !has(screen, " Help ");
      }))
    return "";
  s.keys("Escape");
  s.keys("Escape");
  if (!s.wait_for_file("ledger_status.txt") || s.file("ledger_status.txt") != "0\n") return "";
  std::string printed = s.file("PRINTER.PRN");
  const std::size_t at = printed.find(" Date & Time ");
  if (at != std::string::npos) printed.erase(at, printed.find('\n', at) - at);
  return printed;
}

// The issue's sequence end to end: browse INVEST3 INV6, a name changed, X;
// then the command the tool used to print (which rebuilt two of INVEST2's
// indexes from INVEST3's records) is refused; the ledger's Cashbook
// Balances then prints what it prints on the untouched demo books.
TEST(BooksIndexes, TheLedgerFiguresAfterTheSequenceAreThoseOfUntouchedBooks) {
  if (!tools_there() || !fs::exists(built("invledger")))
    GTEST_SKIP() << "needs tmux, python3-dbfread and the built dbktool and invledger";
  tmuxtest::Session untouched("books-figures-a");
  ASSERT_EQ(dbktool_in(untouched.dir(), "init invledger --demo").status, 0);
  const std::string want = ledger_cashbook_balances(untouched);
  ASSERT_TRUE(tmuxtest::has(want, " Totals ")) << untouched.screen();

  tmuxtest::Session s("books-figures-b");
  ASSERT_EQ(dbktool_in(s.dir(), "init invledger --demo").status, 0);
  std::string err;
  ASSERT_EQ(browse_with_keys(s, "INVEST3 INV6", "M C-y NEWNAME PgDn X", err), 0) << s.screen();
  EXPECT_EQ(err, "");
  EXPECT_EQ(dbktool_in(s.dir(), "reindex INVEST3.DBF INV3.NDX INV4.NDX INV7.NDX").status, 1);
  for (const auto& [index, verdict] : ledger_verdicts(s.dir())) EXPECT_EQ(verdict, "sound") << index;
  // The ledger in a session of its own, on these books.
  tmuxtest::Session ledger("books-figures-c");
  for (const auto& e : fs::directory_iterator(s.dir()))
    if (e.path().extension() == ".DBF" || e.path().extension() == ".NDX")
      fs::copy_file(e.path(), ledger.dir() / e.path().filename());
  EXPECT_EQ(ledger_cashbook_balances(ledger), want) << ledger.screen();
}

TEST(BooksIndexes, TheRebuildFromTheWrongTableIsRefusedAndTheOwnIndexRebuilt) {
  if (!fs::exists(built("dbktool")) || !testndx::outside_check_available())
    GTEST_SKIP() << "needs python3-dbfread and the built dbktool";
  testfiles::ScratchDir dir("books-reindex", testfiles::ScratchDir::kStayOutside);
  ASSERT_EQ(dbktool_in(dir.path(), "init invledger --demo").status, 0);
  const std::string inv3 = testfiles::read_file((dir.path() / "INV3.NDX").string());
  const std::string inv4 = testfiles::read_file((dir.path() / "INV4.NDX").string());
  const Ran r = dbktool_in(dir.path(), "reindex INVEST3.DBF INV3.NDX INV4.NDX INV7.NDX");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "INV7.NDX: rebuilt\n");
  EXPECT_EQ(r.err,
            "dbktool: cannot rebuild INV3.NDX: INV3.NDX is the index of INVEST2.DBF in the "
            "invledger books, not of INVEST3.DBF; to rebuild it: dbktool reindex INVEST2.DBF "
            "INV3.NDX\n"
            "dbktool: cannot rebuild INV4.NDX: INV4.NDX is the index of INVEST2.DBF in the "
            "invledger books, not of INVEST3.DBF; to rebuild it: dbktool reindex INVEST2.DBF "
            "INV4.NDX\n");
  EXPECT_EQ(testfiles::read_file((dir.path() / "INV3.NDX").string()), inv3);
  EXPECT_EQ(testfiles::read_file((dir.path() / "INV4.NDX").string()), inv4);
  for (const auto& [index, verdict] : ledger_verdicts(dir.path())) EXPECT_EQ(verdict, "sound") << index;
}

// Every command that reads or rebuilds an index through a table refuses
// an index the books pair with another table, names the right one and
// leaves the file as it was; an index whose key names no field of the table
// is refused as not the table's.
TEST(BooksIndexes, AnotherTablesIndexIsRefusedWithTheRightTableNamed) {
  testfiles::ScratchDir dir("books-pairs");
  fs::create_directory("ledger");
  fs::create_directory("cashbook");
  fs::current_path("ledger");
  testbooks::make_books("invledger", true);
  fs::current_path("../cashbook");
  testbooks::make_books("fxcashbook", true);
  fs::current_path("..");
  struct Case {
    std::vector<std::string> args;
    const char* index_file;
    const char* right_table;
  };
  const std::vector<Case> cases = {
      {{"reindex", "ledger/INVEST3", "ledger/INV3"}, "ledger/INV3.NDX", "ledger/INVEST2.DBF"},
      {{"check", "ledger/INVEST3", "ledger/INV4"}, "ledger/INV4.NDX", "ledger/INVEST2.DBF"},
      {{"reindex", "ledger/INVEST4", "ledger/INV2"}, "ledger/INV2.NDX", "ledger/INVEST2.DBF"},
      {{"check", "ledger/INVEST2", "ledger/INV8"}, "ledger/INV8.NDX", "ledger/INVEST4.DBF"},
      {{"dump", "ledger/INVEST3", "--index", "ledger/INV5"}, "ledger/INV5.NDX",
       "ledger/INVEST2.DBF"},
      {{"reindex", "cashbook/FCB3", "cashbook/FCBIND2"}, "cashbook/FCBIND2.NDX",
       "cashbook/FCB2.DBF"},
      {{"check", "cashbook/FCB2", "cashbook/FCBIND6"}, "cashbook/FCBIND6.NDX",
       "cashbook/FCB3.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
    const std::string before = testfiles::read_file(c.index_file);
    const testbooks::InitResult r = testbooks::dbktool(c.args);
    EXPECT_EQ(r.status, 1);
    std::string errors;
    for (const std::string& e : r.errors) errors += e + "\n";
    EXPECT_TRUE(tmuxtest::has(errors, std::string("is the index of ") + c.right_table))
        << errors;
    EXPECT_EQ(testfiles::read_file(c.index_file), before);
  }
  // An index made on one table, asked of another that lacks its key's field.
  ASSERT_EQ(testbooks::dbktool({"create", "T", "A:C:5"}).status, 0);
  ASSERT_EQ(testbooks::dbktool({"create", "U", "B:N:3"}).status, 0);
  ASSERT_EQ(testbooks::dbktool({"index", "TA", "T", "A"}).status, 0);
  for (const char* command : {"reindex", "check"}) {
    const testbooks::InitResult r = testbooks::dbktool({command, "U", "TA"});
    EXPECT_EQ(r.status, 1) << command;
    ASSERT_FALSE(r.errors.empty()) << command;
    EXPECT_TRUE(tmuxtest::has(r.errors[0], "TA.NDX is not an index of U.DBF: its key A does "
                                           "not evaluate on that table's fields"))
        << r.errors[0];
  }
  // And `index` does not make a books' index name on another table.
  const testbooks::InitResult made =
      testbooks::dbktool({"index", "ledger/INV9", "ledger/INVEST3", "ALLNAMES"});
  EXPECT_EQ(made.status, 0) << "a name the books do not use is free";
  fs::remove("ledger/INV6.NDX");
  const testbooks::InitResult refused =
      testbooks::dbktool({"index", "ledger/INV6", "ledger/INVEST4", "STNAME"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_FALSE(fs::exists("ledger/INV6.NDX"));
}

// A table of no known book: the indexes named with --index are kept, and
// the folder's other index files whose key fits the table's fields are
// marked by the first change (one made for another table with the same
// field name too: an index file does not say which table it was made for),
// listed on stderr without a command naming a table; an index whose key
// does not fit the table is left alone.
TEST(BooksIndexes, IndexOptionKeepsTheNamedIndexesOfATableOfNoBook) {
  if (!tools_there()) GTEST_SKIP() << "needs tmux, python3-dbfread and the built dbktool";
  tmuxtest::Session s("books-own");
  const fs::path d = s.dir();
  ASSERT_EQ(dbktool_in(d, "create P NAME:C:8 AMT:N:6:2").status, 0);
  ASSERT_EQ(dbktool_in(d, "create Q NAME:C:8 CODE:N:3").status, 0);
  testfiles::write_file((d / "p.csv").string(), "NAME,AMT\nANNA,1\nBOB,2\nCARL,3\n");
  testfiles::write_file((d / "q.csv").string(), "NAME,CODE\nXAVER,7\nYVES,8\n");
  ASSERT_EQ(dbktool_in(d, "import P p.csv").status, 0);
  ASSERT_EQ(dbktool_in(d, "import Q q.csv").status, 0);
  for (const char* args : {"index PN P NAME", "index PA P AMT", "index QN Q NAME", "index QC Q CODE"})
    ASSERT_EQ(dbktool_in(d, args).status, 0) << args;
  const std::string qc = testfiles::read_file((d / "QC.NDX").string());

  std::string err;
  ASSERT_EQ(browse_with_keys(s, "P --index PA", "M C-y ZOE Enter C-y 42 PgDn X", err), 0)
      << s.screen();
  EXPECT_EQ(err,
            "dbktool: records of P.DBF changed; these index files were not kept and are now "
            "marked half-changed (nothing uses them until they are rebuilt): PN.NDX, QN.NDX\n"
            "an index file does not record its table: rebuild each on the table it was made "
            "for with: dbktool reindex TABLE INDEX (next time keep the table's own with "
            "--index NAME)\n");
  EXPECT_EQ(testndx::outside_verdict(d, "P.DBF", "PA.NDX"), "sound");
  EXPECT_EQ(testndx::outside_verdict(d, "P.DBF", "PN.NDX"), "marked");
  EXPECT_EQ(testndx::outside_verdict(d, "Q.DBF", "QN.NDX"), "marked");
  EXPECT_EQ(testndx::outside_verdict(d, "Q.DBF", "QC.NDX"), "sound");
  EXPECT_EQ(testfiles::read_file((d / "QC.NDX").string()), qc);
  // The marked ones are refused until rebuilt on their own tables.
  EXPECT_EQ(dbktool_in(d, "dump P --index PN").status, 1);
  ASSERT_EQ(dbktool_in(d, "reindex P PN").status, 0);
  ASSERT_EQ(dbktool_in(d, "reindex Q QN").status, 0);
  EXPECT_EQ(testndx::outside_verdict(d, "P.DBF", "PN.NDX"), "sound");
  EXPECT_EQ(testndx::outside_verdict(d, "Q.DBF", "QN.NDX"), "sound");

  // Both of P's kept (one named as the ordering INDEX, one with --index):
  // only Q's index whose key fits P is marked.
  tmuxtest::Session again("books-own-again");
  for (const char* f : {"P.DBF", "Q.DBF", "PN.NDX", "PA.NDX", "QN.NDX", "QC.NDX"})
    fs::copy_file(d / f, again.dir() / f);
  ASSERT_EQ(browse_with_keys(again, "P PN --index PA", "M C-y ADA PgDn X", err), 0)
      << again.screen();
  EXPECT_TRUE(tmuxtest::has(err, "marked half-changed (nothing uses them until they are "
                                 "rebuilt): QN.NDX\n"))
      << err;
  EXPECT_EQ(testndx::outside_verdict(again.dir(), "Q.DBF", "QN.NDX"), "marked");
  EXPECT_EQ(testndx::outside_verdict(again.dir(), "P.DBF", "PN.NDX"), "sound");
  EXPECT_EQ(testndx::outside_verdict(again.dir(), "P.DBF", "PA.NDX"), "sound");
}

}  // namespace
