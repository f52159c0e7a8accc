// dbktool refusals on paths that a plain run does not take: an import whose
// look at the table's last records fails to read them (it must not guess
// that the rows are new, nor that they are there already), and the index
// commands given a table without an index.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "tests/support/books_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fio = dbkit::platform;
using testbooks::dbktool;

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class CommandRefusals : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.make("dbktool-refusals")); }
  void TearDown() override {
    fio::file_fault_clear();
    scratch_.remove();
  }
  testfiles::ScratchDir scratch_;
};

TEST_F(CommandRefusals, AnImportThatCannotReadTheLastRecordsImportsNothing) {
  ASSERT_EQ(dbktool({"create", "ledger", "REF:C:8"}).status, 0);
  testfiles::write_file("a.csv", "REF\none\ntwo\n");
  testfiles::write_file("b.csv", "REF\nthree\nfour\n");
  ASSERT_EQ(dbktool({"import", "LEDGER", "a.csv"}).status, 0);
  const std::string before = testfiles::read_file("LEDGER.DBF");

  // Every read of the second import fails in turn: each run either imports
  // both rows or fails, leaving the table as it was; the run whose failed
  // read is the look at the last records says so.
  fio::file_fault_clear();
  ASSERT_EQ(dbktool({"import", "LEDGER", "b.csv", "--again"}).status, 0);
  const long long reads = fio::file_fault_calls(fio::FileCall::read);
  ASSERT_GT(reads, 0);
  int unread = 0;
  for (long long n = 1; n <= reads + 2; ++n) {
    SCOPED_TRACE("read " + std::to_string(n));
    testfiles::write_file("LEDGER.DBF", before);
    fio::file_fault_clear();
    fio::file_fault_arm(fio::FileCall::read, n, EIO);
    const testbooks::InitResult r = dbktool({"import", "LEDGER", "b.csv"});
    fio::file_fault_clear();
    const std::string errors = joined(r.errors);
    if (r.status == 0) {
      EXPECT_EQ(r.out, "imported 2 records into LEDGER.DBF (4 records now)\n");
      continue;
    }
    EXPECT_EQ(r.status, 1) << errors;
    EXPECT_EQ(testfiles::read_file("LEDGER.DBF"), before) << errors;
    EXPECT_EQ(errors.find("were imported before"), std::string::npos) << errors;
    if (errors.find("dbktool: nothing imported: the last records of LEDGER.DBF could not be "
                    "read to see whether b.csv was imported before; --again imports it "
                    "without looking\n") != std::string::npos)
      ++unread;
  }
  EXPECT_GT(unread, 0);
}

TEST_F(CommandRefusals, IndexCommandsWantATableAndAnIndex) {
  ASSERT_EQ(dbktool({"create", "ledger", "REF:C:8"}).status, 0);
  const std::string before = testfiles::read_file("LEDGER.DBF");
  struct Case {
    std::vector<std::string> args;
    const char* usage;
  } cases[] = {
      {{"reindex", "LEDGER"}, "usage: dbktool reindex TABLE INDEX..."},
      {{"check", "LEDGER"}, "usage: dbktool check TABLE INDEX..."},
      {{"reindex", "LEDGER", "--unique"}, "usage: dbktool reindex TABLE INDEX..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const testbooks::InitResult r = dbktool(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(joined(r.errors), std::string(c.usage) + "\n");
  }
  EXPECT_EQ(testfiles::read_file("LEDGER.DBF"), before);
}

}  // namespace
