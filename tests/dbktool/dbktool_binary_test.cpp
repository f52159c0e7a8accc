// The dbktool program itself on the batch platform: exit statuses, results
// on standard output and messages (library error lines included) on
// standard error; every command on a table deep under a long path; the
// looking commands on files the user may only read, and the reasons the
// others give.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

class DbktoolBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::filesystem::path(DBKIT_BINARY_DIR) / "dbktool";
    if (!std::filesystem::exists(program_))
      GTEST_SKIP() << program_ << " is not built";
    ASSERT_TRUE(scratch_.make("dbktool-bin", testfiles::ScratchDir::kStayOutside));
    dir_ = scratch_.path();
  }
  void TearDown() override { scratch_.remove(); }
  static std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs the program in the temporary directory; the exit status. `as`
  // goes before the program (another user's identity, say).
  int run(const std::string& args, const std::string& as = "") {
    std::string cmd = "cd '" + dir_.string() + "' && " + as + " '" + program_.string() + "' " +
                      args + " >out.txt 2>err.txt </dev/null";
    int status = std::system(cmd.c_str());
    out = slurp(dir_ / "out.txt");
    err = slurp(dir_ / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  testfiles::ScratchDir scratch_;
  std::filesystem::path program_, dir_;
  std::string out, err;
};

TEST_F(DbktoolBinaryTest, StatusesAndStreams) {
  EXPECT_EQ(run("--help"), 0);
  EXPECT_NE(out.find("dbktool create TABLE"), std::string::npos);
  EXPECT_EQ(err, "");

  EXPECT_EQ(run("create invest4 STOCK_NO:N:4 NAME:C:30"), 0) << err;
  EXPECT_EQ(out, "created INVEST4.DBF: 2 fields, 35 characters a record\n");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "INVEST4.DBF"));

  EXPECT_EQ(run("create INVEST4 A:C:1"), 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err,
            "error 100 Creating File: INVEST4.DBF\n"
            "dbktool: cannot create INVEST4.DBF: file exists\n");

  EXPECT_EQ(run("info missing"), 1);
  EXPECT_NE(err.find("error 120 Opening File: MISSING.DBF\n"), std::string::npos) << err;

  EXPECT_EQ(run("info"), 2);
  EXPECT_EQ(err, "usage: dbktool info TABLE\n");
  // An empty word names no file (it would make ".DBF" or ".NDX").
  EXPECT_EQ(run("create '' A:C:5"), 2);
  EXPECT_EQ(err, "dbktool: argument 1 of create is empty\n"
                 "usage: dbktool create TABLE NAME:TYPE:WIDTH[:DEC] ...\n");
  EXPECT_EQ(run("index ' ' INVEST4 NAME"), 2);
  EXPECT_FALSE(std::filesystem::exists(dir_ / ".DBF"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / ".NDX"));
  EXPECT_EQ(run("nonsense"), 2);
  EXPECT_EQ(run(""), 2);
  EXPECT_NE(err.find("usage: dbktool COMMAND"), std::string::npos);
}

TEST_F(DbktoolBinaryTest, IndexCheckAndReindexRepairAHalfChangedIndex) {
  ASSERT_EQ(run("create T K:C:4"), 0) << err;
  {
    // Three records written straight into the table.
    std::string t = slurp(dir_ / "T.DBF");
    t.pop_back();  // the end-of-file byte
    t += " CCCC AAAA BBBB\x1A";
    t[4] = 3;  // the header's record count
    std::ofstream(dir_ / "T.DBF", std::ios::binary) << t;
  }
  ASSERT_EQ(run("index TK T K"), 0) << err;
  EXPECT_EQ(out, "TK.NDX: built on T, 3 records\n");
  ASSERT_EQ(run("check T TK"), 0) << err;
  EXPECT_EQ(out, "TK.NDX: sound, every record indexed\n");

  // What a writer killed with its changes under way leaves: the change mark
  // (byte 511 of the header block) set.
  std::string ndx = slurp(dir_ / "TK.NDX");
  ASSERT_GE(ndx.size(), 512u);
  ndx[511] = 'M';
  std::ofstream(dir_ / "TK.NDX", std::ios::binary) << ndx;
  EXPECT_EQ(run("check T TK"), 1);
  EXPECT_EQ(out, "TK.NDX: left half-changed by a program that stopped: it must be rebuilt\n");
  EXPECT_EQ(run("dump T --index TK"), 1);
  EXPECT_EQ(err,
            "error 330 Index File is out of Date: TK.NDX Left half-changed: the index must be "
            "rebuilt\n"
            "dbktool: cannot open the index TK\n");

  ASSERT_EQ(run("reindex T TK"), 0) << err;
  EXPECT_EQ(out, "TK.NDX: rebuilt\n");
  EXPECT_EQ(slurp(dir_ / "TK.NDX")[511], '\0');
  ASSERT_EQ(run("check T TK"), 0) << err;
  EXPECT_EQ(out, "TK.NDX: sound, every record indexed\n");
}

TEST_F(DbktoolBinaryTest, EveryCommandUsesALongNameWhole) {
  // Four folders deep under a path of more than 100 characters; a table of
  // the cut name's length nearby would be found if the name were cut.
  std::string folder = "long-folder-name-" + std::string(90, 'x');
  for (const char* sub : {"/one", "/two", "/three", "/four"}) folder += sub;
  std::filesystem::create_directories(dir_ / folder);
  const std::string table = (dir_ / folder / "co37_d90").string();
  ASSERT_GT(table.size(), 100u);
  ASSERT_EQ(run("create '" + table + "' NAME:C:8 AMOUNT:N:8:2"), 0) << err;
  EXPECT_TRUE(std::filesystem::exists(dir_ / folder / "CO37_D90.DBF"));
  std::ofstream(dir_ / "in.csv") << "NAME,AMOUNT\nsmith,12.50\njones,3\n";
  EXPECT_EQ(run("import '" + table + "' in.csv"), 0) << err;
  const std::string index = (dir_ / folder / "byname").string();
  EXPECT_EQ(run("index '" + index + "' '" + table + "' NAME"), 0) << err;
  EXPECT_EQ(run("reindex '" + table + "' '" + index + "'"), 0) << err;
  EXPECT_EQ(run("check '" + table + "' '" + index + "'"), 0) << err << out;
  EXPECT_EQ(run("info '" + table + "'"), 0) << err;
  EXPECT_NE(out.find("records        2"), std::string::npos) << out;
  EXPECT_EQ(run("dump '" + table + "' --csv --index '" + index + "'"), 0) << err;
  EXPECT_EQ(out, "*,NAME,AMOUNT\n,jones,3.00\n,smith,12.50\n");
  EXPECT_EQ(run("init invledger '" + (dir_ / folder / "books").string() + "'"), 0) << err;
  EXPECT_TRUE(std::filesystem::exists(dir_ / folder / "books" / "INV8.NDX"));
}

TEST_F(DbktoolBinaryTest, ReadOnlyFilesAreLookedAtAndWritesSayWhy) {
  ASSERT_EQ(run("create T NAME:C:8"), 0) << err;
  std::ofstream(dir_ / "in.csv") << "NAME\nzed\nann\n";
  ASSERT_EQ(run("import T in.csv"), 0) << err;
  ASSERT_EQ(run("index TI T NAME"), 0) << err;
  // Root may write anything: the commands then run as nobody.
  const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  if (!as.empty() && std::system("setpriv --help >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "running as root without setpriv";
  std::filesystem::permissions(dir_, std::filesystem::perms(0555));
  std::filesystem::permissions(dir_ / "T.DBF", std::filesystem::perms(0444));
  std::filesystem::permissions(dir_ / "TI.NDX", std::filesystem::perms(0444));
  std::filesystem::permissions(dir_ / "in.csv", std::filesystem::perms(0444));
  // Output goes to a writable place of its own.
  char tmpl[] = "/tmp/dbktool-out-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::filesystem::path outdir = tmpl;
  std::filesystem::permissions(outdir, std::filesystem::perms(0777));
  auto look = [&](const std::string& args) {
    std::string cmd = "cd '" + dir_.string() + "' && " + as + " '" + program_.string() + "' " +
                      args + " >'" + (outdir / "out").string() + "' 2>'" +
                      (outdir / "err").string() + "' </dev/null";
    int status = std::system(cmd.c_str());
    out = slurp(outdir / "out");
    err = slurp(outdir / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(look("info T"), 0) << err;
  EXPECT_EQ(look("dump T --index TI"), 0) << err;
  EXPECT_EQ(out, "record * NAME\n     2   ann\n     1   zed\n");
  EXPECT_EQ(look("check T TI"), 0) << err << out;
  EXPECT_EQ(look("check T NOPE"), 1);
  EXPECT_EQ(out, "NOPE: cannot open the index NOPE.NDX: no such file\n");
  EXPECT_EQ(err, "dbktool: check found 1 problem (each is listed above)\n");
  EXPECT_EQ(look("import T in.csv"), 1);
  EXPECT_EQ(err, "error 120 Opening File: T.DBF\ndbktool: cannot open T: permission denied\n");
  EXPECT_EQ(look("reindex T TI"), 1);
  EXPECT_NE(err.find("cannot open T: permission denied"), std::string::npos) << err;
  EXPECT_EQ(look("create U A:C:1"), 1);
  EXPECT_EQ(err, "error 100 Creating File: U.DBF\ndbktool: cannot create U.DBF: permission denied\n");
  std::filesystem::permissions(dir_, std::filesystem::perms(0755));
  std::filesystem::permissions(dir_ / "T.DBF", std::filesystem::perms(0644));
  std::filesystem::remove_all(outdir);

  // The other reasons, and an index that exists already.
  EXPECT_EQ(run("index TI T NAME"), 1);
  EXPECT_EQ(err,
            "error 100 Creating File: TI.NDX\n"
            "dbktool: cannot make the index TI.NDX: it exists already (`dbktool reindex T TI` "
            "rebuilds it)\n");
  std::filesystem::create_directory(dir_ / "D.DBF");
  EXPECT_EQ(run("info D.DBF"), 1);
  EXPECT_EQ(err, "error 120 Opening File: D.DBF\ndbktool: cannot open D.DBF: is a directory\n");
  EXPECT_EQ(run("dump NOPE"), 1);
  EXPECT_EQ(err, "error 120 Opening File: NOPE.DBF\ndbktool: cannot open NOPE: no such file\n");
}

}  // namespace

// Failures that used to end with status 0: results that could not be
// written (a full disk), a table cut short (fewer whole records in the file
// than its header counts: a dump of what is there is not the table), and a
// check that found problems. Each ends with status 1 and its reason on
// standard error.
TEST_F(DbktoolBinaryTest, FailuresThatLookedLikeSuccessEndWithStatus1) {
  ASSERT_EQ(run("create T K:C:4"), 0) << err;
  {
    std::string t = slurp(dir_ / "T.DBF");
    t.pop_back();
    t += " CCCC AAAA BBBB\x1A";
    t[4] = 3;  // the header's count
    std::ofstream(dir_ / "T.DBF", std::ios::binary) << t;
  }
  ASSERT_EQ(run("index TK T K"), 0) << err;
  if (std::filesystem::exists("/dev/full")) {
    for (const char* args : {"dump T", "info T", "check T TK", "--help", "dump --help"}) {
      SCOPED_TRACE(args);
      const std::string cmd = "cd '" + dir_.string() + "' && '" + program_.string() + "' " +
                              args + " >/dev/full 2>err.txt </dev/null";
      const int status = std::system(cmd.c_str());
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
      EXPECT_EQ(slurp(dir_ / "err.txt"),
                "dbktool: cannot write the output: no space left on device\n");
    }
  }
  // Cut after the first record: the header still counts 3.
  std::filesystem::resize_file(dir_ / "T.DBF", std::filesystem::file_size(dir_ / "T.DBF") - 11);
  const std::string cut =
      "dbktool: T.DBF is cut short: its header counts 3 records, the file holds 1 whole ones "
      "(restore it from a backup, or `dbktool check --repair T.DBF` sets the count to those "
      "after saying how many are lost)\n";
  EXPECT_EQ(run("dump T"), 1);
  EXPECT_EQ(out, "record * K\n     1   CCCC\n");
  EXPECT_EQ(err, cut);
  EXPECT_EQ(run("info T"), 1);
  EXPECT_NE(out.find("records        1 (header says 3)"), std::string::npos) << out;
  EXPECT_EQ(err, cut);
  EXPECT_EQ(run("check T TK"), 1);
  EXPECT_NE(out.find("TK.NDX: key for record 2 past the end of the table"), std::string::npos) << out;
  EXPECT_NE(err.find("dbktool: check found "), std::string::npos) << err;
}
