// dbktool check --repair and the table line of dbktool check, on the demo
// ledger books: a table cut short is named by check, and the repair says
// how many records are lost, sets the count to the whole records there,
// marks the table's indexes and names the reindex that brings them back;
// a table with records past its count or bytes after its records; the
// failures (exit 1, the reason on standard error, nothing changed); and a
// pack killed in its index rebuilds, whose table python3-dbfread reads with
// its count right once the reindex the start-up names has run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "tests/support/books_files.h"
#include "tests/support/books_marks.h"
#include "tests/support/books_outside.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testbooks::dbktool;
using testfiles::read_file;

const std::vector<std::string> kInvest2Indexes = {"INV2", "INV3", "INV4", "INV5"};

long long header_count(const std::string& dbf) {
  const std::string b = read_file(dbf);
  long long n = 0;
  for (int i = 7; i >= 4; --i) n = n * 256 + static_cast<unsigned char>(b[i]);
  return n;
}

long long whole_records(const std::string& dbf) {
  const std::string b = read_file(dbf);
  const long long header = static_cast<unsigned char>(b[8]) | (static_cast<unsigned char>(b[9]) << 8);
  const long long rl = static_cast<unsigned char>(b[10]) | (static_cast<unsigned char>(b[11]) << 8);
  return (static_cast<long long>(b.size()) - header) / rl;
}

// python3-dbfread's count from the header and the records it reads; ""
// when it cannot read the table.
std::string dbfread_counts(const std::string& dbf) {
  testfiles::write_file("count.py",
                        "import dbfread, sys\n"
                        "t = dbfread.DBF(sys.argv[1])\n"
                        "print(t.header.numrecords, len(list(t)))\n");
  FILE* p = popen(("/usr/bin/python3 count.py " + dbf + " 2>&1").c_str(), "r");
  if (p == nullptr) return "";
  char buf[1024];
  std::string got;
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) got.append(buf, n);
  return pclose(p) == 0 ? got : "";
}

bool have_dbfread() { return std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") == 0; }

std::vector<std::string> with(std::vector<std::string> words, const std::vector<std::string>& more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

class RepairTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.make("dbktool-repair"));
    testbooks::make_books("invledger", true);
  }
  void TearDown() override { scratch_.remove(); }
  testfiles::ScratchDir scratch_;
};

TEST_F(RepairTest, ACutTableIsNamedAndRepairedAfterSayingWhatIsLost) {
  fs::resize_file("INVEST2.DBF", 1000);  // 34 records; 9 whole ones left
  testbooks::InitResult r = dbktool({"check", "INVEST2", "INV3"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
            "INVEST2.DBF: 9 whole records, its header counts 34 (dbktool check --repair "
            "INVEST2 keeps the whole records)\n");

  r = dbktool({"check", "--repair", "INVEST2"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "INVEST2.DBF: its header counts 34 records, the file holds 9 whole records and 21 "
            "bytes of the next\n"
            "INVEST2.DBF: 25 records lost (records 10 to 34)\n"
            "INVEST2.DBF: record count set to 9, the bytes after the last whole record cut off\n"
            "INV2.NDX INV3.NDX INV4.NDX INV5.NDX: marked, to be rebuilt before use:\n"
            "  dbktool reindex INVEST2 INV2 INV3 INV4 INV5\n");
  EXPECT_EQ(header_count("INVEST2.DBF"), 9);
  EXPECT_EQ(fs::file_size("INVEST2.DBF"), 385u + 9 * 66 + 1);
  // Until the rebuild the indexes, which hold keys of the lost records, are
  // refused.
  for (const std::string& i : kInvest2Indexes) {
    r = dbktool({"check", "INVEST2", i});
    EXPECT_EQ(r.status, 1) << i;
    EXPECT_NE(r.out.find("left half-changed"), std::string::npos) << r.out;
  }
  ASSERT_EQ(dbktool(with({"reindex", "INVEST2"}, kInvest2Indexes)).status, 0);
  testbooks::expect_books_sound("invledger");

  r = dbktool({"check", "--repair", "INVEST2"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "INVEST2.DBF: its 9 records fit its header; nothing to repair\n");
  if (have_dbfread()) {
    EXPECT_EQ(dbfread_counts("INVEST2.DBF"), "9 9\n");
  }
  testoutside::expect_books(".", "invledger", testoutside::Want::sound);
}

// The import's bulk append refuses a table cut short as a single append
// does: its records would take the places of lost ones.
TEST_F(RepairTest, AnImportIntoACutTableIsRefusedAndChangesNothing) {
  fs::resize_file("INVEST2.DBF", 1000);
  testfiles::write_file("few.csv", "REF,CASHBOOK,NL_NO\nZZ9,2,4\nA00,1,9\n");
  std::vector<std::string> before;
  for (const std::string& f : with({"INVEST2.DBF"}, {"INV2.NDX", "INV3.NDX", "INV4.NDX", "INV5.NDX"}))
    before.push_back(read_file(f));
  const testbooks::InitResult r = dbktool({"import", "INVEST2", "few.csv"});
  EXPECT_EQ(r.status, 1);
  std::string errors;
  for (const std::string& e : r.errors) errors += e + "\n";
  EXPECT_NE(errors.find("Cut short: it holds fewer records than its header counts"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find("nothing imported"), std::string::npos) << errors;
  EXPECT_NE(errors.find("dbktool check --repair INVEST2"), std::string::npos) << errors;
  std::size_t n = 0;
  for (const std::string& f : with({"INVEST2.DBF"}, {"INV2.NDX", "INV3.NDX", "INV4.NDX", "INV5.NDX"}))
    EXPECT_EQ(read_file(f), before[n++]) << f << " changed";
  EXPECT_FALSE(fs::exists("INVEST2.DBF.APPEND"));
}

TEST_F(RepairTest, RecordsPastTheCountAreCountedAndBytesAfterTheRecordsCutOff) {
  const std::string whole = read_file("INVEST2.DBF");
  struct Case {
    const char* what;
    std::string bytes;
    std::string said;   // the line between the first and the count line
    bool marks;         // the indexes are marked
  } cases[] = {
      {"records past the count",
       [&] {
         std::string b = whole;
         b[4] = 30;
         return b;
       }(),
       "INVEST2.DBF: 4 records past its count now counted (records 31 to 34)\n", true},
      {"bytes after the records", whole + "junk", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testfiles::write_file("INVEST2.DBF", c.bytes);
    testbooks::InitResult r = dbktool({"check", "INVEST2", "INV2"});
    EXPECT_EQ(r.status, 1) << r.out;
    r = dbktool({"check", "--repair", "INVEST2"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("record count set to 34"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("marked") != std::string::npos, c.marks) << r.out;
    EXPECT_EQ(read_file("INVEST2.DBF").substr(4), whole.substr(4)) << "the records as they were";
    if (c.marks) {
      ASSERT_EQ(dbktool(with({"reindex", "INVEST2"}, kInvest2Indexes)).status, 0);
    }
    testbooks::expect_books_sound("invledger");
    testoutside::expect_books(".", "invledger", testoutside::Want::sound);
  }
}

TEST_F(RepairTest, FailuresSayWhyAndChangeNothing) {
  fs::resize_file("INVEST2.DBF", 1000);
  const auto before = testbooks::folder_files();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* error;  // on standard error
  } cases[] = {
      {{"check", "--repair", "NOPE"}, 1, "dbktool: cannot open NOPE"},
      {{"check", "--repair", "INVEST2", "GONE"}, 1,
       "dbktool: cannot open the index GONE: no such file; nothing was changed"},
      {{"check", "--repair"}, 2, "usage: dbktool check --repair TABLE [INDEX...]"},
      {{"check", "--repair", "INVEST2", "--wide"}, 2, "usage: dbktool check --repair"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const testbooks::InitResult r = dbktool(c.args);
    EXPECT_EQ(r.status, c.status);
    std::string errors;
    for (const std::string& e : r.errors) errors += e + "\n";
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
    EXPECT_TRUE(testbooks::folder_files() == before) << "a file was changed";
  }
}

// A pack killed after its records moved, while its indexes were being
// rebuilt: the count in the header is already the packed one, and the
// reindex the start-up then names leaves a table every reader agrees on.
TEST_F(RepairTest, APackKilledInItsIndexRebuildsLeavesTheCountRight) {
  namespace fio = dbkit::platform;
  testbooks::mark_deleted("INVEST2", {2, 5, 7, 11});
  const auto books = testbooks::folder_files();
  const long long before = header_count("INVEST2.DBF");
  bool found = false;
  for (long long n = 1; n <= 400 && !found; ++n) {
    for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
    for (const auto& [name, bytes] : books) testfiles::write_file(name, bytes);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dbkit::platform::VirtualPlatform quiet;
      quiet.set_errors_as_lines(true);
      dbkit::platform::set_platform(&quiet);
      if (d4open_table("INVEST2") < 0) _exit(1);
      for (const std::string& i : kInvest2Indexes)
        if (i4open_file(i.c_str()) < 0) _exit(1);
      fio::file_fault_arm(fio::FileCall::write, n, fio::kFileFaultKill);
      d4pack_deleted();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the pack ended before a kill in its rebuilds";
    // Past the moves (no side file, the byte clear) with an index still
    // marked: killed while rebuilding.
    const std::string dbf = read_file("INVEST2.DBF");
    if (fs::exists("INVEST2.DBF.PACK") || dbf[14] != 0 || whole_records("INVEST2.DBF") == before)
      continue;
    bool marked = false;
    for (const std::string& i : kInvest2Indexes)
      marked = marked || read_file(i + ".NDX")[511] == 'M';
    if (!marked) continue;
    found = true;
  }
  ASSERT_TRUE(found) << "no kill fell in the index rebuilds";
  EXPECT_EQ(header_count("INVEST2.DBF"), before - 4);
  EXPECT_EQ(whole_records("INVEST2.DBF"), before - 4);
  // As the kill left them: each index rebuilt already, or marked.
  testoutside::expect_books(".", "invledger", testoutside::Want::sound_or_marked);
  ASSERT_EQ(dbktool(with({"reindex", "INVEST2"}, kInvest2Indexes)).status, 0);
  EXPECT_EQ(header_count("INVEST2.DBF"), before - 4);
  testbooks::expect_books_sound("invledger");
  if (have_dbfread()) {
    const std::string n = std::to_string(before - 4);
    EXPECT_EQ(dbfread_counts("INVEST2.DBF"), n + " " + n + "\n");
  }
  testoutside::expect_books(".", "invledger", testoutside::Want::sound);
}

}  // namespace
