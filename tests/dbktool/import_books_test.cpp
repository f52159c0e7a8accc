// dbktool import on the ledger's books and on a table of no book: every
// index the books pair with the table is kept (another table's index is
// marked when --index leaves it out), a repeated import of the same file
// is refused unless --again, and an import that fails (a full disk, an I/O
// error, a failed sync) or is killed at any write leaves the table as it
// was and each index sound or marked, after which importing again gives
// the right count. Each index is read by the outside check (python3-dbfread
// for the table, a tree walk of its own) where it is there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "tests/support/books_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/ndx_outside.h"
#include "tests/support/scratch_dir.h"
#include "tools/dbktool.h"

namespace {

namespace fs = std::filesystem;
namespace fio = dbkit::platform;
using testbooks::dbktool;
using testbooks::InitResult;

const std::vector<std::string> kInvest2Indexes = {"INV2.NDX", "INV3.NDX", "INV4.NDX",
                                                  "INV5.NDX"};

// `rows` bank lines for INVEST2 (cashbooks 1 to 3, references in order).
std::string bank_csv(int rows, int first = 0) {
  std::string s = "REF,CASHBOOK,STOCKNO,DATE,DETAILS,RECEIVED,PAID,NL_NO\n";
  char line[128];
  for (int i = first; i < first + rows; ++i) {
    std::snprintf(line, sizeof line, "B%05d,%d,0,2021%02d%02d,Bank line %d,%d.25,%d.50,%d\n", i,
                  1 + i % 3, 1 + i % 12, 1 + i % 28, i, (i * 7) % 500, (i * 13) % 300, 1 + i % 9);
    s += line;
  }
  return s;
}

// The record count in the table's header.
std::uint32_t header_count(const std::string& table) {
  const std::string b = testfiles::read_file(table);
  if (b.size() < 8) return 0;
  return std::uint32_t(static_cast<unsigned char>(b[4])) |
         std::uint32_t(static_cast<unsigned char>(b[5])) << 8 |
         std::uint32_t(static_cast<unsigned char>(b[6])) << 16 |
         std::uint32_t(static_cast<unsigned char>(b[7])) << 24;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class ImportBooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.make("import-books"));
    outside_ = testndx::outside_check_available();
  }
  void TearDown() override {
    fio::file_fault_clear();
    scratch_.remove();
  }

  // The outside check's verdict of each index of INVEST2 ("sound" when the
  // check cannot run: the tool's own check is asked as well).
  std::map<std::string, std::string> verdicts() {
    std::map<std::string, std::string> v;
    for (const std::string& i : kInvest2Indexes)
      v[i] = outside_ ? testndx::outside_verdict(fs::current_path(), "INVEST2.DBF", i) : "sound";
    return v;
  }
  // Every index of INVEST2 sound, by `dbktool check` and (unless `quick`)
  // the outside check.
  void expect_sound(bool quick = false) {
    if (!quick) {
      for (const auto& [index, verdict] : verdicts()) EXPECT_EQ(verdict, "sound") << index;
    }
    std::vector<std::string> args = {"check", "INVEST2"};
    for (const std::string& i : kInvest2Indexes) args.push_back(i);
    const InitResult r = dbktool(args);
    EXPECT_EQ(r.status, 0) << r.out << joined(r.errors);
  }
  // The indexes of INVEST2 whose change mark is set (byte 511).
  static std::vector<std::string> marked() {
    std::vector<std::string> out;
    for (const std::string& i : kInvest2Indexes) {
      const std::string b = testfiles::read_file(i);
      if (b.size() >= 512 && static_cast<unsigned char>(b[511]) == 0x4D) out.push_back(i);
    }
    return out;
  }
  // Rebuilds the indexes found marked; none may be wrong (the outside
  // check unless `quick`; `dbktool check` of the others).
  void mend_marked(bool quick = false) {
    std::vector<std::string> args = {"reindex", "INVEST2"};
    if (quick) {
      args = marked();
      args.insert(args.begin(), {"reindex", "INVEST2"});
      std::vector<std::string> check = {"check", "INVEST2"};
      for (const std::string& i : kInvest2Indexes)
        if (std::find(args.begin(), args.end(), i) == args.end()) check.push_back(i);
      if (check.size() > 2) {
        EXPECT_EQ(dbktool(check).status, 0);
      }
    } else {
      for (const auto& [index, verdict] : verdicts()) {
        EXPECT_TRUE(verdict == "sound" || verdict == "marked") << index << ": " << verdict;
        if (verdict == "marked" || !outside_) args.push_back(index);
      }
    }
    if (args.size() > 2) {
      const InitResult r = dbktool(args);
      EXPECT_EQ(r.status, 0) << joined(r.errors);
    }
  }

  testfiles::ScratchDir scratch_;
  bool outside_ = false;
};

// A bank file imported into the ledger's transactions: every index of
// INVEST2 holds the new records (none is left stale), the other tables'
// indexes are untouched, and the header counts them.
TEST_F(ImportBooksTest, EveryIndexTheBooksPairWithTheTableIsKept) {
  testbooks::make_books("invledger", true);
  const auto before = testbooks::folder_files();
  const std::uint32_t count = header_count("INVEST2.DBF");
  testfiles::write_file("bank.csv", bank_csv(120));
  const InitResult r = dbktool({"import", "INVEST2", "bank.csv"});
  ASSERT_EQ(r.status, 0) << joined(r.errors);
  EXPECT_EQ(r.out, "imported 120 records into INVEST2.DBF (" + std::to_string(count + 120) +
                       " records now)\nindexes kept up to date: INV2.NDX, INV3.NDX, INV4.NDX, "
                       "INV5.NDX\n");
  EXPECT_TRUE(r.errors.empty()) << joined(r.errors);
  EXPECT_EQ(header_count("INVEST2.DBF"), count + 120);
  expect_sound();
  const auto after = testbooks::folder_files();
  for (const char* other : {"INV1.NDX", "INV6.NDX", "INV7.NDX", "INV8.NDX", "INVEST3.DBF"})
    EXPECT_EQ(after.at(other), before.at(other)) << other;
  EXPECT_FALSE(fs::exists("INVEST2.DBF.APPEND"));

  // A few more rows into the larger table: their keys are added one by one.
  testfiles::write_file("few.csv", "REF,CASHBOOK,NL_NO\nZZ9,2,4\nA00,1,9\n");
  ASSERT_EQ(dbktool({"import", "INVEST2", "few.csv"}).status, 0);
  EXPECT_EQ(header_count("INVEST2.DBF"), count + 122);
  expect_sound();
}

// The same file twice is not silently doubled: the second import is
// refused and changes nothing, and --again imports it all the same. A file
// whose rows are not the table's last ones is imported as usual.
TEST_F(ImportBooksTest, ARepeatedImportIsRefusedUnlessAgain) {
  testbooks::make_books("invledger", true);
  const std::uint32_t count = header_count("INVEST2.DBF");
  testfiles::write_file("bank.csv", bank_csv(120));
  ASSERT_EQ(dbktool({"import", "INVEST2", "bank.csv"}).status, 0);
  const auto once = testbooks::folder_files();

  InitResult r = dbktool({"import", "INVEST2", "bank.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(joined(r.errors),
            "dbktool: nothing imported: the last 120 records of INVEST2.DBF are the 120 rows of "
            "bank.csv already (it was imported before); --again imports them once more\n");
  EXPECT_EQ(testbooks::folder_files(), once) << "a refused import changed a file";

  // The last 60 rows again are refused too; the first 60 are not the end.
  testfiles::write_file("tail.csv", bank_csv(60, 60));
  EXPECT_EQ(dbktool({"import", "INVEST2", "tail.csv"}).status, 1);
  testfiles::write_file("head.csv", bank_csv(60, 0));
  ASSERT_EQ(dbktool({"import", "INVEST2", "head.csv"}).status, 0);
  EXPECT_EQ(header_count("INVEST2.DBF"), count + 180);

  r = dbktool({"import", "INVEST2", "head.csv", "--again"});
  ASSERT_EQ(r.status, 0) << joined(r.errors);
  EXPECT_EQ(header_count("INVEST2.DBF"), count + 240);
  expect_sound();
}

// On a table of no book --index names the indexes kept; another index of
// the folder whose key fits the table is marked half-changed and named,
// never left silently stale.
TEST_F(ImportBooksTest, ATableOfNoBookKeepsTheIndexesNamedAndMarksTheOthers) {
  ASSERT_EQ(dbktool({"create", "T", "REF:C:6", "AMT:N:8:2"}).status, 0);
  ASSERT_EQ(dbktool({"index", "TA", "T", "REF"}).status, 0);
  ASSERT_EQ(dbktool({"index", "TB", "T", "AMT"}).status, 0);
  testfiles::write_file("a.csv", "REF,AMT\nx,1\ny,2.5\n");
  EXPECT_EQ(dbktool({"import", "T", "a.csv", "--index"}).status, 2);
  const InitResult r = dbktool({"import", "T", "a.csv", "--index", "TA"});
  ASSERT_EQ(r.status, 0) << joined(r.errors);
  EXPECT_NE(r.out.find("indexes kept up to date: TA.NDX"), std::string::npos) << r.out;
  EXPECT_NE(joined(r.errors).find("marked half-changed"), std::string::npos) << joined(r.errors);
  EXPECT_NE(joined(r.errors).find("TB.NDX"), std::string::npos) << joined(r.errors);
  if (outside_) {
    EXPECT_EQ(testndx::outside_verdict(fs::current_path(), "T.DBF", "TA.NDX"), "sound");
    EXPECT_EQ(testndx::outside_verdict(fs::current_path(), "T.DBF", "TB.NDX"), "marked");
  }
  EXPECT_EQ(dbktool({"check", "T", "TA"}).status, 0);
}

// A write that fails part-way (half of it written on a full disk, nothing
// on an I/O error) or a sync that fails, at each write or sync of the
// import in turn: the import says why and ends with status 1, the table is
// as before (byte for byte), each index is sound or marked (and named with
// its rebuild), no side file is left; importing again gives the right
// count with every index sound.
TEST_F(ImportBooksTest, AFailedWriteOrSyncLeavesTheBooksAsBefore) {
  testbooks::make_books("invledger", true);
  testfiles::write_file("bank.csv", bank_csv(120));
  const auto before = testbooks::folder_files();
  const std::uint32_t count = header_count("INVEST2.DBF");
  struct Fault {
    const char* name;
    fio::FileCall call;
    int error;
  };
  for (const Fault f : {Fault{"ENOSPC on write", fio::FileCall::write, ENOSPC},
                        Fault{"EIO on write", fio::FileCall::write, EIO},
                        Fault{"EIO on sync", fio::FileCall::sync, EIO}}) {
    bool succeeded = false;
    int failed = 0;  // imports the fault stopped
    for (long long n = 1; n <= 400 && !succeeded && !HasFailure(); ++n) {
      SCOPED_TRACE(std::string(f.name) + " at call " + std::to_string(n));
      for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
      for (const auto& [name, bytes] : before) testfiles::write_file(name, bytes);
      fio::file_fault_clear();
      fio::file_fault_arm(f.call, n, f.error);
      const InitResult r = dbktool({"import", "INVEST2", "bank.csv"});
      fio::file_fault_clear();
      if (r.status == 0) {
        succeeded = true;
        EXPECT_EQ(header_count("INVEST2.DBF"), count + 120);
        expect_sound();  // the outside check too, once for each kind of fault
        continue;
      }
      EXPECT_EQ(r.status, 1);
      ++failed;
      const std::string err = joined(r.errors);
      // Either nothing is imported and the table is as before, or (a fault
      // after the records and indexes were all in) the message says they
      // are in.
      const bool in = err.find("dbktool: imported 120 records into INVEST2.DBF, but ") !=
                      std::string::npos;
      if (!in) {
        EXPECT_NE(err.find("dbktool: nothing imported: appending to INVEST2.DBF failed"),
                  std::string::npos)
            << err;
        EXPECT_EQ(testfiles::read_file("INVEST2.DBF"), before.at("INVEST2.DBF"))
            << "the table is not as before";
      }
      EXPECT_FALSE(fs::exists("INVEST2.DBF.APPEND"));
      for (const std::string& index : marked()) {
        EXPECT_NE(err.find("dbktool reindex INVEST2.DBF"), std::string::npos) << index;
      }
      mend_marked(true);
      const InitResult again = dbktool({"import", "INVEST2", "bank.csv"});
      // The rows imported already are not imported twice.
      EXPECT_EQ(again.status, in ? 1 : 0) << joined(again.errors);
      EXPECT_EQ(header_count("INVEST2.DBF"), count + 120);
      expect_sound(true);
    }
    EXPECT_TRUE(succeeded) << f.name << ": the import never got past its faults";
    // Each write (or sync) of the import failed once: the table's, the side
    // file's and every index's.
    EXPECT_GE(failed, f.call == fio::FileCall::sync ? 5 : 20) << f.name;
  }
}

// The import killed at each of its writes in turn (the small file) and in
// the middle of a large one: whatever it had written, the next writing
// command takes it back; `dbktool check` does so and says how many
// records it cut off. The table is then as before, each index sound or
// marked, and importing the file again gives the right count.
TEST_F(ImportBooksTest, AnImportKilledPartWayIsTakenBack) {
  testbooks::make_books("invledger", true);
  testfiles::write_file("bank.csv", bank_csv(120));
  testfiles::write_file("big.csv", bank_csv(20000, 1000));
  const auto before = testbooks::folder_files();
  const std::uint32_t count = header_count("INVEST2.DBF");
  struct Case {
    const char* file;
    int rows;
    long long first_write, last_write;
  };
  // The large file's records reach the table in more than one write; the
  // kill at the third write (the side file, one block of records, then the
  // next) leaves some of them in the file.
  for (const Case c : {Case{"bank.csv", 120, 1, 400}, Case{"big.csv", 20000, 3, 3}}) {
    bool finished = false;
    for (long long n = c.first_write; n <= c.last_write && !finished && !HasFailure(); ++n) {
      SCOPED_TRACE(std::string(c.file) + ", killed at write " + std::to_string(n));
      for (const auto& e : fs::directory_iterator(".")) fs::remove(e.path());
      for (const auto& [name, bytes] : before) testfiles::write_file(name, bytes);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        fio::VirtualPlatform quiet;
        quiet.set_errors_as_lines(true);
        fio::set_platform(&quiet);
        fio::file_fault_arm(fio::FileCall::write, n, fio::kFileFaultKill);
        _exit(dbktool_run({"import", "INVEST2", c.file}));
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      if (WIFEXITED(status)) {
        ASSERT_EQ(WEXITSTATUS(status), 0) << "the import failed without being killed";
        finished = true;
        continue;
      }
      const bool pending = fs::exists("INVEST2.DBF.APPEND");
      if (pending) {
        // Nothing reads the table half-imported.
        EXPECT_EQ(dbktool({"info", "INVEST2"}).status, 1);
      }
      std::vector<std::string> check = {"check", "INVEST2"};
      for (const std::string& i : kInvest2Indexes) check.push_back(i);
      const InitResult r = dbktool(check);
      if (pending) {
        EXPECT_NE(r.out.find("INVEST2.DBF: an import stopped part-way was taken back: "),
                  std::string::npos)
            << r.out;
      }
      EXPECT_FALSE(fs::exists("INVEST2.DBF.APPEND"));
      const std::string now = testfiles::read_file("INVEST2.DBF");
      const std::string was = before.at("INVEST2.DBF");
      // As before (the header's date is the day of the cut), or, killed once
      // the records and indexes were all in, with every row there.
      const bool in = !pending && header_count("INVEST2.DBF") ==
                                      count + static_cast<std::uint32_t>(c.rows);
      if (!in) {
        EXPECT_EQ(now.substr(4), was.substr(4)) << "the table is not as before";
      }
      mend_marked();
      const InitResult again = dbktool({"import", "INVEST2", c.file});
      EXPECT_EQ(again.status, in ? 1 : 0) << joined(again.errors);
      EXPECT_EQ(header_count("INVEST2.DBF"), count + static_cast<std::uint32_t>(c.rows));
      expect_sound();
    }
    if (c.last_write > c.first_write) {
      EXPECT_TRUE(finished) << "never got past the kills";
    }
  }
}

}  // namespace
