// dbktool: create, info, dump and import through the dispatcher, on the
// virtual platform in a temporary directory: results, messages, exit
// statuses, refusals that leave files untouched, and a CSV round trip.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "tests/support/file_bytes.h"
#include "tools/dbktool.h"

namespace {

using testfiles::read_file;
using testfiles::write_file;

class DbktoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.set_errors_as_lines(true);
    screen.set_clock({2026, 3, 9, 12, 0, 0});
    previous_ = dbkit::platform::set_platform(&screen);
    char tmpl[] = "/tmp/dbktool-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    d4close_every();
    std::filesystem::current_path(cwd_);
    std::filesystem::remove_all(dir_);
    dbkit::platform::set_platform(previous_);
  }
  // Runs a command line; stdout and stderr of this run only.
  int run(const std::vector<std::string>& args) {
    std::size_t out_before = screen.output(1).size();
    std::size_t err_before = screen.error_lines().size();
    int status = dbktool_run(args);
    out = screen.output(1).substr(out_before);
    err.clear();
    for (std::size_t i = err_before; i < screen.error_lines().size(); ++i)
      err += screen.error_lines()[i] + "\n";
    return status;
  }
  void make_ledger() {
    ASSERT_EQ(run({"create", "ledger", "REF:C:8", "amount:n:9:2", "WHEN:D", "PAID:L"}), 0)
        << err;
  }

  dbkit::platform::VirtualPlatform screen;
  std::string out, err;
  std::filesystem::path dir_, cwd_;

 private:
  dbkit::platform::Platform* previous_ = nullptr;
};

TEST_F(DbktoolTest, HelpDescribesEveryCommand) {
  EXPECT_EQ(run({"--help"}), 0);
  for (const DbktoolCommand& c : dbktool_commands()) {
    EXPECT_NE(out.find(std::string("dbktool ") + c.name + " " + c.usage), std::string::npos)
        << c.name;
    // The help puts the name before the arguments; it is not said twice.
    EXPECT_EQ(out.find(std::string("dbktool ") + c.name + " " + c.name + " "), std::string::npos)
        << c.name;
    EXPECT_NE(out.find(std::string(c.help).substr(0, 20)), std::string::npos) << c.name;
  }
  EXPECT_EQ(run({"dump", "--help"}), 0);
  EXPECT_EQ(out.rfind("usage: dbktool dump TABLE", 0), 0u);
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({"frobnicate"}), 2);
  EXPECT_NE(err.find("unknown command \"frobnicate\""), std::string::npos);
}

TEST_F(DbktoolTest, CreateWritesAnEmptyTableAndInfoShowsIt) {
  make_ledger();
  EXPECT_EQ(out, "created LEDGER.DBF: 4 fields, 27 characters a record\n");
  std::string bytes = read_file("LEDGER.DBF");
  ASSERT_EQ(bytes.size(), 32u + 4 * 32 + 1 + 1);
  EXPECT_EQ(bytes[0], 0x03);
  EXPECT_EQ(bytes.substr(1, 3), std::string("\x7E\x03\x09", 3));
  EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(bytes[bytes.size() - 2], '\x0D');
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(bytes.substr(64, 11), std::string("AMOUNT\0\0\0\0\0", 11));
  EXPECT_EQ(bytes[64 + 16], 9);
  EXPECT_EQ(bytes[64 + 17], 2);

  ASSERT_EQ(run({"info", "LEDGER"}), 0) << err;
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
  write_file("TAKEN.DBF", "keep me");
  EXPECT_EQ(run({"create", "taken", "A:C:1"}), 1);
  EXPECT_EQ(read_file("TAKEN.DBF"), "keep me");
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
    EXPECT_FALSE(std::filesystem::exists("NEW.DBF")) << c.message;
  }
  EXPECT_EQ(run({"create", "NEW"}), 2);

  // A name the tables cannot keep whole is refused as too long.
  const std::string longest(59, 'N');  // with ".DBF", 63 characters
  EXPECT_EQ(run({"create", longest, "A:C:1"}), 0) << err;
  EXPECT_EQ(run({"create", longest + "N", "A:C:1"}), 1);
  EXPECT_NE(err.find("is too long: a table name has at most 63 characters"), std::string::npos)
      << err;
  EXPECT_FALSE(std::filesystem::exists(longest + "N.DBF"));
}

TEST_F(DbktoolTest, ImportThenDumpRoundTrips) {
  make_ledger();
  write_file("in.csv",
             "ref,AMOUNT,when,paid,*\r\n"
             "\"A,1\",12.5,19911231,t,\r\n"
             "\"say \"\"hi\"\"\",-0.25,2000-02-29,,*\r\n"
             "\r\n"
             "plain,,,N,\r\n");
  ASSERT_EQ(run({"import", "LEDGER", "in.csv"}), 0) << err;
  EXPECT_EQ(out, "imported 3 records into LEDGER.DBF (3 records now)\n");
  ASSERT_EQ(run({"dump", "ledger"}), 0) << err;
  EXPECT_EQ(out,
            "record * REF      AMOUNT    WHEN     PAID\n"
            "     1   A,1          12.50 19911231 T\n"
            "     2 * say \"hi\"     -0.25 20000229\n"
            "     3   plain                       N\n");
  ASSERT_EQ(run({"dump", "LEDGER", "--csv"}), 0) << err;
  std::string csv = out;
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
             "fine,2,20240101,Y\n");
  EXPECT_EQ(run({"import", "LEDGER", "bad.csv"}), 1);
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
            "dbktool: nothing imported: 7 bad rows\n");
  EXPECT_EQ(read_file("LEDGER.DBF"), before);

  write_file("cols.csv", "REF,NOPE\nx,y\n");
  EXPECT_EQ(run({"import", "LEDGER", "cols.csv"}), 1);
  EXPECT_NE(err.find("line 1: \"NOPE\" is not a field of LEDGER.DBF"), std::string::npos);
  write_file("open.csv", "REF\n\"never closed\n");
  EXPECT_EQ(run({"import", "LEDGER", "open.csv"}), 1);
  EXPECT_NE(err.find("line 2: a quoted value is never closed"), std::string::npos);
  EXPECT_EQ(run({"import", "LEDGER", "missing.csv"}), 1);
  EXPECT_EQ(run({"import", "NOTABLE", "good.csv"}), 1);
  EXPECT_NE(err.find("error 120 Opening File: NOTABLE.DBF"), std::string::npos);
  EXPECT_EQ(read_file("LEDGER.DBF"), before);
}

TEST_F(DbktoolTest, CreatedTableReadsWithDbfread) {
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
  FILE* p = popen("/usr/bin/python3 check.py 2>&1", "r");
  ASSERT_NE(p, nullptr);
  char buf[2048];
  std::string got;
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) got.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << got;
  EXPECT_EQ(got,
            "2 [('REF', 'C', 8, 0), ('AMOUNT', 'N', 9, 2), ('WHEN', 'D', 8, 0), ('PAID', 'L', "
            "1, 0)]\n"
            "['A1', 12.5, datetime.date(1991, 12, 31), True]\n"
            "['B2', -3.0, None, False]\n");
}

}  // namespace
