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
            "dbktool: cannot create INVEST4.DBF: file exists\n");

  EXPECT_EQ(run("info missing"), 1);
  EXPECT_NE(err.find("error 120 Opening File: MISSING.DBF\n"), std::string::npos) << err;

  EXPECT_EQ(run("info"), 2);
  EXPECT_EQ(err, "usage: dbktool info TABLE\n");
  EXPECT_EQ(run("nonsense"), 2);
  EXPECT_EQ(run(""), 2);
  EXPECT_NE(err.find("usage: dbktool COMMAND"), std::string::npos);
}

}  // namespace
