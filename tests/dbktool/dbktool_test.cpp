// dbktool: create, info, dump and import through the dispatcher, on the
// virtual platform in a temporary directory: results, messages, exit
// statuses, refusals that leave files untouched, and a CSV round trip.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/expr/expr_internal.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"
#include "tools/dbktool.h"

namespace {

using testfiles::read_file;
using testfiles::write_file;

// Runs dbktool_run inside the test process, with a VirtualPlatform standing in for the real screen
// and clock and a scratch directory for the files. SetUp installs the platform, run() collects
// what one command printed, and TearDown puts the earlier platform back. The tests then compare
// out, err, the exit status and the bytes of the files.
class DbktoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // run() builds err from screen.error_lines(), so library errors have to arrive there as lines.
    screen.set_errors_as_lines(true);
    // A fixed clock makes the date stored in a table predictable: the info listing expects
    // 2026-03-09 and the header bytes 7E 03 09.
    screen.set_clock({2026, 3, 9, 12, 0, 0});
    // The platform is a process-wide pointer and screen is a member of the fixture, so the earlier
    // one is kept for TearDown. This comes before the ASSERT below, and googletest calls TearDown
    // even when SetUp fails, so the pointer is restored either way.
    previous_ = dbkit::platform::set_platform(&screen);
    ASSERT_TRUE(scratch_.make("dbktool"));
    dir_ = scratch_.path();
  }
  void TearDown() override {
    // Tables are closed first, while screen is still the current platform and the directory still
    // exists; the platform is switched back last.
    d4close_every();
    scratch_.remove();
    dbkit::platform::set_platform(previous_);
  }
  // Runs a command line; stdout and stderr of this run only.
  int run(const std::vector<std::string>& args) {
    // The platform gathers output over the whole test, so the sizes before the command mark where
    // this run's share begins.
    std::size_t out_before = screen.output(1).size();
    std::size_t err_before = screen.error_lines().size();
    int status = dbktool_run(args);
    out = screen.output(1).substr(out_before);
    err.clear();
    // Each error line gets a newline here, which is why the expected messages end in one. Both out
    // and err are replaced on every run, so a failure message that prints err shows the latest
    // command only.
    for (std::size_t i = err_before; i < screen.error_lines().size(); ++i)
      err += screen.error_lines()[i] + "\n";
    return status;
  }
  // The field "amount:n:9:2" is given in lower case on purpose of the checks that find AMOUNT and
  // N in the file; WHEN and PAID give no width and get 8 and 1. A failed ASSERT here leaves only
  // this helper, not the calling test. Afterwards out still holds the message of create.
  void make_ledger() {
    ASSERT_EQ(run({"create", "ledger", "REF:C:8", "amount:n:9:2", "WHEN:D", "PAID:L"}), 0)
        << err;
  }

  dbkit::platform::VirtualPlatform screen;
  std::string out, err;
  testfiles::ScratchDir scratch_;
  std::filesystem::path dir_;

 private:
  dbkit::platform::Platform* previous_ = nullptr;
};

TEST_F(DbktoolTest, HelpDescribesEveryCommand) {
  EXPECT_EQ(run({"--help"}), 0);
  // The loop walks the dispatcher's own command table, so a command added there is checked without
  // a change here.
  for (const DbktoolCommand& c : dbktool_commands()) {
    EXPECT_NE(out.find(std::string("dbktool ") + c.name + " " + c.usage), std::string::npos)
        << c.name;
    // The help puts the name before the arguments; it is not said twice.
    EXPECT_EQ(out.find(std::string("dbktool ") + c.name + " " + c.name + " "), std::string::npos)
        << c.name;
    // Only the first 20 characters of a command's description are looked for; a difference further
    // on goes unnoticed.
    EXPECT_NE(out.find(std::string(c.help).substr(0, 20)), std::string::npos) << c.name;
  }
  EXPECT_EQ(run({"dump", "--help"}), 0);
  // rfind with position 0 can match only at the start, so this asks whether the output begins with
  // the usage line.
  EXPECT_EQ(out.rfind("usage: dbktool dump TABLE", 0), 0u);
  // Status 2 marks a command line that cannot be understood, here an empty one and an unknown
  // command; a command that was understood but failed gives 1.
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({"frobnicate"}), 2);
  EXPECT_NE(err.find("unknown command \"frobnicate\""), std::string::npos);
}

// The help names every operator and function a key expression may use (as
// the expression compiler's own table has them) and the browse keys.
TEST_F(DbktoolTest, HelpNamesTheKeyLanguageAndTheBrowseKeys) {
  ASSERT_EQ(run({"--help"}), 0);
  // A name that starts with a letter counts only as a whole word followed directly by "(": looking
  // for STR, the text "SUBSTR(" does not count, because a letter stands before the match. Names
  // that start with another character count wherever they occur.
  auto named = [&](const std::string& name) {
    // The cast matters because isalpha is undefined for negative values, which a plain char may
    // hold for bytes above 0x7F.
    const bool word = std::isalpha(static_cast<unsigned char>(name[0])) != 0;
    for (std::size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + 1)) {
      if (!word) return true;
      if ((at == 0 || !std::isalpha(static_cast<unsigned char>(out[at - 1]))) &&
          out.compare(at + name.size(), 1, "(") == 0)
        return true;
    }
    return false;
  };
  // The entries below kFirstNamed are not looked for in the help.
  for (int i = dbkit::expr::kFirstNamed; i < dbkit::expr::kEntryCount; ++i)
    EXPECT_TRUE(named(dbkit::expr::kEntries[i].name)) << dbkit::expr::kEntries[i].name;
  for (const char* key : {"PgUp/PgDn", "T and B go to the", "Ctrl-Home", "F1", "Esc", "Ctrl-W"})
    EXPECT_NE(out.find(key), std::string::npos) << key;
  // The bar takes Home and End for its own items: they do not move records.
  EXPECT_EQ(out.find("Home/End"), std::string::npos);
  EXPECT_NE(out.find("dbktool init invledger|fxcashbook"), std::string::npos);
}

TEST_F(DbktoolTest, CreateWritesAnEmptyTableAndInfoShowsIt) {
  make_ledger();
  EXPECT_EQ(out, "created LEDGER.DBF: 4 fields, 27 characters a record\n");
  std::string bytes = read_file("LEDGER.DBF");
  // A 32-byte header, four 32-byte field descriptors, the 0x0D terminator and the 0x1A end-of-file
  // byte: 162 bytes. The header length shown by info is 161, since the end-of-file byte is not
  // part of it.
  ASSERT_EQ(bytes.size(), 32u + 4 * 32 + 1 + 1);
  EXPECT_EQ(bytes[0], 0x03);
  // The date is stored as year less 1900, month, day: 2026 gives 126, which is 0x7E.
  EXPECT_EQ(bytes.substr(1, 3), std::string("\x7E\x03\x09", 3));
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(bytes[bytes.size() - 2], '\x0D');
  EXPECT_EQ(bytes.back(), '\x1A');
  // The second descriptor starts at 32 + 32 = 64, and its name fills 11 bytes padded with zeros.
  // The explicit length keeps those zeros, which a plain C string would lose.
  EXPECT_EQ(bytes.substr(64, 11), std::string("AMOUNT\0\0\0\0\0", 11));
  // Within a descriptor, byte 16 is the width and byte 17 the number of decimals.
  EXPECT_EQ(bytes[64 + 16], 9);
  EXPECT_EQ(bytes[64 + 17], 2);

  ASSERT_EQ(run({"info", "LEDGER"}), 0) << err;
  // Offsets start at 1 because the first byte of a record is its deletion mark: 1 + 8 = 9, 9 + 9 =
  // 18, 18 + 8 = 26, and the last field's single byte makes 27.
  EXPECT_EQ(out,
            "table          LEDGER.DBF\n"
            "version        0x03\n"
            "last update    2026-03-09\n"
            "records        0 (header says 0)\n"
            "header length  161\n"
            "record length  27\n"
            "fields         4\n"
            "   # name       type width dec offset\n"
            "   1 REF        C        8   0      1\n"
            "   2 AMOUNT     N        9   2      9\n"
            "   3 WHEN       D        8   0     18\n"
            "   4 PAID       L        1   0     26\n");
  EXPECT_EQ(read_file("LEDGER.DBF"), bytes) << "info changes nothing";
}

TEST_F(DbktoolTest, CreateRefusals) {
  // The existing file is not even a table; create must refuse because of the name alone and leave
  // the contents as they are.
  write_file("TAKEN.DBF", "keep me");
  EXPECT_EQ(run({"create", "taken", "A:C:1"}), 1);
  EXPECT_EQ(read_file("TAKEN.DBF"), "keep me");
  // Each case holds the field arguments and a part of the expected message. N:5:4 fails because
  // four decimals leave one character for both the point and a digit. "A" and "a" clash because
  // names are compared without regard to case. The last case has 16 fields of 254, or 4064
  // characters, over the limit of 4000.
  struct Case {
    std::vector<std::string> fields;
    const char* message;
  } cases[] = {
      {{"A:C:0"}, "a C field is 1 to 254 characters wide"},
      {{"A:C:255"}, "a C field is 1 to 254 characters wide"},
      {{"A:Q:3"}, "the type is one of C, N, F, D, L"},
      {{"A:C:3", "NOTE:M"}, "M (memo) fields need a memo file, which dbktool does not make"},
      {{"1A:C:3"}, "a field name begins with a letter"},
      {{"ABCDEFGHIJK:C:3"}, "a field name has 1 to 10 characters"},
      {{"A-B:C:3"}, "a field name has only letters, digits and _"},
      {{"A:N:5:4"}, "the decimals leave no room for the point and a digit"},
      {{"A:N:20"}, "a numeric field is 1 to 19 characters wide"},
      {{"A:D:6"}, "a D field is 8 wide"},
      {{"A:C"}, "a C field needs a width"},
      {{"A:C:x"}, "the width is a number"},
      {{"A"}, "expected NAME:TYPE:WIDTH[:DEC]"},
      {{"A:C:3", "a:N:2"}, "field \"A\" is named twice"},
      {{"A:C:254", "B:C:254", "C:C:254", "D:C:254", "E:C:254", "F:C:254", "G:C:254",
        "H:C:254", "I:C:254", "J:C:254", "K:C:254", "L:C:254", "M:C:254", "N:C:254",
        "O:C:254", "P:C:254"},
       "at most 4000 fit"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"create", "NEW"};
    args.insert(args.end(), c.fields.begin(), c.fields.end());
    EXPECT_EQ(run(args), 1) << c.message;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // No file may remain after a refusal; a leftover NEW.DBF would also make the next case fail
    // for the wrong reason.
    EXPECT_FALSE(std::filesystem::exists("NEW.DBF")) << c.message;
  }
  // With no fields at all it is a usage error, status 2, unlike the bad fields above, which give
  // 1.
  EXPECT_EQ(run({"create", "NEW"}), 2);

  // Names are used whole: a long one is made as given, and one past the
  // system's path limit is refused with the reason, not cut.
  const std::string longer(100, 'N');
  EXPECT_EQ(run({"create", longer, "A:C:1"}), 0) << err;
  EXPECT_TRUE(std::filesystem::exists(longer + ".DBF"));
  EXPECT_EQ(run({"info", longer}), 0) << err;
  // Adding "d/" until the length exceeds 4096 gives 4098 characters. None of these folders exist,
  // yet the reason reported has to be the length.
  std::string past;
  while (past.size() <= 4096) past += "d/";
  EXPECT_EQ(run({"create", past + "T", "A:C:1"}), 1);
  EXPECT_NE(err.find(": name too long\n"), std::string::npos) << err;
}

TEST_F(DbktoolTest, ImportThenDumpRoundTrips) {
  make_ledger();
  // The input mixes what import accepts: CRLF line ends, lower-case column names, a comma and
  // doubled quotes inside quoted values, dates with and without hyphens, empty values and a blank
  // line, which makes no record. The "*" column carries the deletion mark and may stand last.
  write_file("in.csv",
             "ref,AMOUNT,when,paid,*\r\n"
             "\"A,1\",12.5,19911231,t,\r\n"
             "\"say \"\"hi\"\"\",-0.25,2000-02-29,,*\r\n"
             "\r\n"
             "plain,,,N,\r\n");
  ASSERT_EQ(run({"import", "LEDGER", "in.csv"}), 0) << err;
  EXPECT_EQ(out, "imported 3 records into LEDGER.DBF (3 records now)\n");
  ASSERT_EQ(run({"dump", "ledger"}), 0) << err;
  // Numbers are right-aligned with the field's two decimals, and trailing blanks are dropped, so
  // the line of record 2 ends after its date because PAID is empty.
  EXPECT_EQ(out,
            "record * REF      AMOUNT    WHEN     PAID\n"
            "     1   A,1          12.50 19911231 T\n"
            "     2 * say \"hi\"     -0.25 20000229\n"
            "     3   plain                       N\n");
  ASSERT_EQ(run({"dump", "LEDGER", "--csv"}), 0) << err;
  std::string csv = out;
  // The CSV dump writes one settled form whatever the input looked like: the mark column first,
  // 12.5 as 12.50 and 2000-02-29 as 20000229. That is why importing it and dumping again can be
  // compared exactly.
  EXPECT_EQ(csv,
            "*,REF,AMOUNT,WHEN,PAID\n"
            ",\"A,1\",12.50,19911231,T\n"
            "*,\"say \"\"hi\"\"\",-0.25,20000229,\n"
            ",plain,,,N\n");
  // The dump imports again into a copy and dumps the same.
  ASSERT_EQ(run({"create", "copy", "REF:C:8", "AMOUNT:N:9:2", "WHEN:D", "PAID:L"}), 0);
  write_file("dump.csv", csv);
  ASSERT_EQ(run({"import", "COPY", "dump.csv"}), 0) << err;
  ASSERT_EQ(run({"dump", "COPY", "--csv"}), 0);
  EXPECT_EQ(out, csv);
  std::string before = read_file("COPY.DBF");
  run({"dump", "COPY"});
  EXPECT_EQ(read_file("COPY.DBF"), before) << "dump changes nothing";
}

TEST_F(DbktoolTest, BadRowsAreReportedByLineAndNothingIsWritten) {
  make_ledger();
  // One good record goes in first, so the later comparison covers a table with data and not just
  // an empty one.
  write_file("good.csv", "REF\nfirst\n");
  ASSERT_EQ(run({"import", "LEDGER", "good.csv"}), 0);
  std::string before = read_file("LEDGER.DBF");
  write_file("bad.csv",
             "REF,AMOUNT,WHEN,PAID\n"
             "ok,1,,\n"
             "\"two\nl\",abc,,\n"
             "toolongvalue,1,,\n"
             "d,1,19990229,\n"
             "l,1,,X\n"
             "n,123456.789,,\n"
             "short,1\n"
             "alone\n"
             "wide,1234567.5,,\n"
             "many,1234567890123456,,\n"
             "point,-.,,\n"
             "fine,2,20240101,Y\n");
  EXPECT_EQ(run({"import", "LEDGER", "bad.csv"}), 1);
  // Every bad row is reported, not just the first. 123456.789 is refused for its decimals although
  // 123456.79 would fit in 9 characters, so nothing is rounded silently. 1234567.5 needs 10
  // characters once written as 1234567.50. 19990229 is no date because 1999 was not a leap year.
  EXPECT_EQ(err,
            "dbktool: bad.csv line 3: field AMOUNT: \"abc\" is not a number\n"
            "dbktool: bad.csv line 5: field REF: \"toolongvalue\" is longer than 8 characters\n"
            "dbktool: bad.csv line 6: field WHEN: \"19990229\" is not a date (CCYYMMDD or "
            "CCYY-MM-DD)\n"
            "dbktool: bad.csv line 7: field PAID: \"X\" is not a logical value (T, F, Y, N or "
            "?)\n"
            "dbktool: bad.csv line 8: field AMOUNT: \"123456.789\" has 3 decimals; the field "
            "takes 2\n"
            "dbktool: bad.csv line 9: 2 values for 4 columns\n"
            "dbktool: bad.csv line 10: 1 value for 4 columns\n"
            "dbktool: bad.csv line 11: field AMOUNT: \"1234567.5\" does not fit in 9 "
            "characters\n"
            "dbktool: bad.csv line 12: field AMOUNT: \"1234567890123456\" has more digits "
            "than a number keeps exactly\n"
            "dbktool: bad.csv line 13: field AMOUNT: \"-.\" is not a number\n"
            "dbktool: nothing imported: 10 bad rows\n");
  EXPECT_EQ(read_file("LEDGER.DBF"), before);

  write_file("cols.csv", "REF,NOPE\nx,y\n");
  EXPECT_EQ(run({"import", "LEDGER", "cols.csv"}), 1);
  EXPECT_NE(err.find("line 1: \"NOPE\" is not a field of LEDGER.DBF"), std::string::npos);
  // The message names the line where the quote opens, not the end of the file where the gap is
  // noticed.
  write_file("open.csv", "REF\n\"never closed\n");
  EXPECT_EQ(run({"import", "LEDGER", "open.csv"}), 1);
  EXPECT_NE(err.find("line 2: a quoted value is never closed"), std::string::npos);
  EXPECT_EQ(run({"import", "LEDGER", "missing.csv"}), 1);
  EXPECT_EQ(run({"import", "NOTABLE", "good.csv"}), 1);
  EXPECT_NE(err.find("error 120 Opening File: NOTABLE.DBF"), std::string::npos);
  // Checked after all the refusals above, so none of them may have touched the table.
  EXPECT_EQ(read_file("LEDGER.DBF"), before);
}

TEST_F(DbktoolTest, CreatedTableReadsWithDbfread) {
  // The test needs the system's Python with dbfread, and is skipped rather than failed without it.
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0)
    GTEST_SKIP() << "/usr/bin/python3 cannot import dbfread";
  make_ledger();
  write_file("in.csv", "REF,AMOUNT,WHEN,PAID\nA1,12.5,19911231,T\nB2,-3,,F\n");
  ASSERT_EQ(run({"import", "LEDGER", "in.csv"}), 0) << err;
  write_file("check.py",
             "import dbfread\n"
             "t = dbfread.DBF('LEDGER.DBF')\n"
             "print(t.header.numrecords, [(f.name, f.type, f.length, f.decimal_count) for f in "
             "t.fields])\n"
             "for r in t: print(list(r.values()))\n");
  // Standard error is merged into the pipe, so a Python traceback ends up in got and is shown when
  // the test fails.
  FILE* p = popen("/usr/bin/python3 check.py 2>&1", "r");
  ASSERT_NE(p, nullptr);
  char buf[2048];
  std::string got;
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) got.append(buf, n);
  // The pipe has been read to its end by now; pclose waits for the child and returns its status.
  EXPECT_EQ(pclose(p), 0) << got;
  EXPECT_EQ(got,
            "2 [('REF', 'C', 8, 0), ('AMOUNT', 'N', 9, 2), ('WHEN', 'D', 8, 0), ('PAID', 'L', "
            "1, 0)]\n"
            "['A1', 12.5, datetime.date(1991, 12, 31), True]\n"
            "['B2', -3.0, None, False]\n");
}

// pgdbf is a stricter reader than dbfread: it insists on the terminator
// right after the descriptors, a header length that fits them, and whole
// records. A table made, filled (blank and negative numbers, a blank date,
// a row marked deleted) and appended to again converts there row for row.
TEST_F(DbktoolTest, ImportedTableConvertsWithPgdbf) {
  if (access("/usr/bin/pgdbf", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/pgdbf";
  ASSERT_EQ(run({"create", "PG", "NAME:C:6", "AMT:N:8:2", "QTY:N:3", "WHEN:D", "OK:L"}), 0)
      << err;
  // The rows cover a deleted record, a name with a leading blank that must survive, a negative
  // fraction, and a row with blank name and numbers and an unknown logical.
  write_file("in.csv",
             "*,NAME,AMT,QTY,WHEN,OK\n"
             ",Smith,12.5,7,19991231,T\n"
             "*,Gone,1,1,20000101,T\n"
             ", lead,-0.05,-12,,F\n"
             ",,,,20240229,?\n");
  ASSERT_EQ(run({"import", "PG", "in.csv"}), 0) << err;
  // This second import appends to a table that already holds records, and names only two columns;
  // the other three stay blank.
  write_file("more.csv", "NAME,QTY\nlast,999\n");
  ASSERT_EQ(run({"import", "PG", "more.csv"}), 0) << err;
  FILE* p = popen("/usr/bin/pgdbf -P -D -C PG.DBF 2>&1", "r");
  ASSERT_NE(p, nullptr);
  char buf[2048];
  std::string got;
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) got.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << got;
  const std::size_t rows = got.find("STDIN\n");
  ASSERT_NE(rows, std::string::npos) << got;
  // The 6 skips "STDIN\n" itself, so only the rows and what follows are compared. The deleted row
  // "Gone" is absent, blank numbers and dates come out as \N, and a blank or unknown logical as f.
  EXPECT_EQ(got.substr(rows + 6),
            "Smith\t12.50\t7\t1999-12-31\tt\n"
            " lead\t-0.05\t-12\t\\N\tf\n"
            "\t\\N\t\\N\t2024-02-29\tf\n"
            "last\t\\N\t999\t\\N\tf\n"
            "\\.\nCOMMIT;\n");
}

// Text is code page 437 in the file and UTF-8 outside: imported, dumped
// back byte for byte (the raw dump shows the stored bytes), read right by
// another reader that is told nothing, and a character with no form there
// refused with its place.
TEST_F(DbktoolTest, TextIsCodePage437InsideAndUtf8Outside) {
  ASSERT_EQ(run({"create", "P", "NAME:C:10", "AMT:N:6:2"}), 0) << err;
  EXPECT_EQ(read_file("P.DBF")[29], '\x01') << "the language byte names code page 437";
  // The text is already in the form dump writes, with the mark column and two decimals, so input
  // and output can be compared as they stand.
  const std::string csv = "*,NAME,AMT\n,Zo\u00eb \u00a35,1.00\n,\u00dcber,\n";
  write_file("in.csv", csv);
  ASSERT_EQ(run({"import", "P", "in.csv"}), 0) << err;
  ASSERT_EQ(run({"dump", "P", "--csv"}), 0) << err;
  EXPECT_EQ(out, csv);
  ASSERT_EQ(run({"dump", "P", "--csv", "--raw"}), 0) << err;
  // The literals are split because a hex escape takes in every hex digit that follows: without the
  // break, "5" and "b" would become part of the escapes before them.
  EXPECT_EQ(out, "*,NAME,AMT\n,Zo\x89 \x9C" "5,1.00\n,\x9A" "ber,\n");

  write_file("bad.csv", "NAME\nok\nA\u20ac\n\"x\xff\"\n");
  EXPECT_EQ(run({"import", "P", "bad.csv"}), 1);
  EXPECT_EQ(err,
            "dbktool: bad.csv line 3 column 1 character 2: field NAME: \"\u20ac\" (U+20AC) has "
            "no form in code page 437\n"
            "dbktool: bad.csv line 4 column 1 character 2: field NAME: is not UTF-8\n"
            "dbktool: nothing imported: 2 bad rows\n");
  ASSERT_EQ(run({"info", "P"}), 0);
  // The two records imported earlier are still the only ones; the blank after the 2 keeps a count
  // such as 20 from matching.
  EXPECT_NE(out.find("records        2 "), std::string::npos) << out;

  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0)
    GTEST_SKIP() << "/usr/bin/python3 cannot import dbfread";
  write_file("read.py", "import dbfread\nprint([r['NAME'] for r in dbfread.DBF('P.DBF')])\n");
  FILE* p = popen("/usr/bin/python3 read.py 2>&1", "r");
  ASSERT_NE(p, nullptr);
  char buf[512];
  // One fread is enough here: it goes on until the buffer is full or the pipe ends, and the
  // expected line is far shorter than 512 bytes.
  std::string got(buf, fread(buf, 1, sizeof buf, p));
  EXPECT_EQ(pclose(p), 0) << got;
  EXPECT_EQ(got, "['Zo\u00eb \u00a35', '\u00dcber']\n");
}

// A table another program marked with another code page is dumped from
// that page and refused by import (one file never mixes two encodings);
// --raw works on the bytes. Stars, another program's overflow mark, are
// dumped as empty numbers and counted.
TEST_F(DbktoolTest, OtherCodePagesAndOverflowMarks) {
  ASSERT_EQ(run({"create", "W", "NAME:C:6", "AMT:N:4:1"}), 0) << err;
  write_file("in.csv", "NAME,AMT\nx,1\ny,2\n");
  ASSERT_EQ(run({"import", "W", "in.csv"}), 0) << err;
  std::string bytes = read_file("W.DBF");
  // The header is 32 + 2 * 32 + 1 = 97 bytes, small enough for the low byte of its length to be
  // the whole value. One more byte skips the deletion mark, so record 1's NAME starts at 98.
  const std::size_t first = static_cast<unsigned char>(bytes[8]) + 1;
  // The deletion mark, 6 characters of NAME and 4 of AMT.
  const std::size_t length = 11;
  struct Case {
    char language;
    std::string name;      // stored bytes of record 1's NAME
    std::string expected;  // in the dump
  } cases[] = {
      {'\x03', "\x80\xE9t\xE9  ", "\u20ac\u00e9t\u00e9"},
      {'\x02', "\x9C\x82    ", "\u00a3\u00e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    bytes[29] = c.language;
    // Each stored name is padded to exactly 6 bytes, so the replacement moves nothing behind it.
    bytes.replace(first, 6, c.name);
    // This is AMT of record 2: 98 + 11 + 6 = 115. Record 1 keeps its number, so the dump shows one
    // good value and one overflow mark.
    bytes.replace(first + length + 6, 4, "****");
    std::filesystem::remove("W.DBF");
    write_file("W.DBF", bytes);
    ASSERT_EQ(run({"dump", "W", "--csv"}), 0) << err;
    EXPECT_EQ(out, "*,NAME,AMT\n," + c.expected + ",1.0\n,y,\n");
    EXPECT_EQ(err,
              "dbktool: 1 number was all stars (another program's mark of a value too wide for "
              "its field) and dumped empty; --raw keeps them\n");
    ASSERT_EQ(run({"dump", "W", "--csv", "--raw"}), 0) << err;
    // The raw dump still drops trailing blanks, so the padding is taken off before comparing.
    std::string raw_name = c.name;
    while (raw_name.back() == ' ') raw_name.pop_back();
    EXPECT_EQ(out, "*,NAME,AMT\n," + raw_name + ",1.0\n,y,****\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(run({"import", "W", "in.csv"}), 1);
    EXPECT_NE(err.find(c.language == 3 ? "code page 1252" : "code page 850"), std::string::npos)
        << err;
    // The refused import must leave the file as it was; the check has to come before the --raw
    // import below, which does add records. The next case writes the two-record bytes afresh.
    EXPECT_EQ(read_file("W.DBF"), bytes);
    EXPECT_EQ(run({"import", "W", "in.csv", "--raw"}), 0) << err;
  }
}

}  // namespace
