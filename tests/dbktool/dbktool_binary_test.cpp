// The dbktool program itself on the batch platform: exit statuses, results
// on standard output and messages (library error lines included) on
// standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class DbktoolBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::filesystem::path(DBKIT_BINARY_DIR) / "dbktool";
    if (!std::filesystem::exists(program_))
      GTEST_SKIP() << program_ << " is not built";
    char tmpl[] = "/tmp/dbktool-bin-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  static std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs the program in the temporary directory; the exit status.
  int run(const std::string& args) {
    std::string cmd = "cd '" + dir_.string() + "' && '" + program_.string() + "' " + args +
                      " >out.txt 2>err.txt </dev/null";
    int status = std::system(cmd.c_str());
    out = slurp(dir_ / "out.txt");
    err = slurp(dir_ / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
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
            "dbktool: cannot create INVEST4.DBF (it exists already or the directory refuses "
            "it)\n");

  EXPECT_EQ(run("info missing"), 1);
  EXPECT_NE(err.find("error 120 Opening File: MISSING.DBF\n"), std::string::npos) << err;

  EXPECT_EQ(run("info"), 2);
  EXPECT_EQ(err, "usage: dbktool info TABLE\n");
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

}  // namespace
