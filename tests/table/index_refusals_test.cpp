// Index calls that cannot do their work say so: the length fit of an index
// whose file length cannot be measured, leaving an index out with no table
// open, and creating an index over a file that is already there each fail
// with their error and change nothing; a sort whose spool write fails
// refuses the entry that needed it and everything after, and an entry past
// its plan is error 1010; a rebuild whose file cannot be cut to its new
// length fails (160) and the next rebuild mends it; a seek whose
// tree cannot be read fails, never found; writing back or closing a handle
// that is no open index fails.
#include <cerrno>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/index/sort.h"
#include "index_fixture.h"

namespace {

namespace fio = dbkit::platform;
using d4test::read_file;
using d4test::report;
using d4test::write_file;

class IndexRefusalsTest : public ixtest::IndexTest {
 protected:
  void TearDown() override {
    fio::file_fault_clear();
    ixtest::IndexTest::TearDown();
  }
  void make_people() {
    ASSERT_GE(make_table("P.DBF", {{"NAME", 'C', 8}}, {"CARL", "ANNA", "BERT"}), 0);
  }
};

TEST_F(IndexRefusalsTest, LengthFitOfAnUnmeasurableFileIsError140) {
  make_people();
  const std::int16_t x = i4create_file("NAMES", "NAME", 0);
  ASSERT_GE(x, 0);
  I4LengthFit fit;
  ASSERT_EQ(i4length_fit(x, &fit), 0);
  EXPECT_TRUE(fit.fits);
  fio::file_fault_clear();
  fio::file_fault_arm(fio::FileCall::length, 1, EIO);
  I4LengthFit failed;
  failed.fits = true;  // must not be taken for a measure
  EXPECT_EQ(i4length_fit(x, &failed), -1);
  EXPECT_EQ(last_error(), report(140, {"NAMES.NDX"}));
  EXPECT_TRUE(failed.fits) << "nothing given back";
  fio::file_fault_clear();
  ASSERT_EQ(i4length_fit(x, &fit), 0);
  EXPECT_TRUE(fit.fits);
}

TEST_F(IndexRefusalsTest, LeavingAnIndexOutWithNoTableIsError240) {
  make_people();
  ASSERT_GE(i4create_file("NAMES", "NAME", 0), 0);
  ASSERT_EQ(d4close_every(), 0);
  const std::string before = read_file("NAMES.NDX");
  EXPECT_EQ(i4leave_out("NAMES"), -1);
  EXPECT_EQ(last_error(), report(240, {}));
  EXPECT_EQ(read_file("NAMES.NDX"), before) << "no mark set";
  // With the table open the index is left out, and refused from its first
  // write on.
  ASSERT_GE(d4open_table("P"), 0);
  EXPECT_EQ(i4leave_out("NAMES"), 0);
}

TEST_F(IndexRefusalsTest, CreatingOverAFileThereIsError100) {
  make_people();
  write_file("NAMES.NDX", "not an index");
  EXPECT_EQ(i4create_file("NAMES", "NAME", 0), -1);
  EXPECT_EQ(last_error(), report(100, {"NAMES.NDX"}));
  EXPECT_EQ(read_file("NAMES.NDX"), "not an index") << "the file is as it was";
  EXPECT_EQ(i4lookup("NAMES"), -1);
  EXPECT_EQ(i4first_index(d4current(-1)), -1) << "no index was opened";
}

TEST_F(IndexRefusalsTest, ASortWhoseSpoolWriteFailsRefusesTheEntry) {
  // Entries of 6 bytes, 10 a run in 100 bytes: the eleventh entry writes
  // the first run to the spool file.
  for (int error : {ENOSPC, EIO}) {
    SCOPED_TRACE(error);
    dbkit::ndx::KeySort sort;
    ASSERT_TRUE(sort.plan(6, 50, 100));
    std::uint8_t e[6] = {'A', 'B', 0, 0, 0, 0};
    for (int n = 1; n <= 10; ++n) {
      e[5] = std::uint8_t(n);
      ASSERT_EQ(sort.put(e), 0) << n;
    }
    fio::file_fault_clear();
    fio::file_fault_arm(fio::FileCall::write, 1, error);
    const std::size_t before = errors().size();
    e[5] = 11;
    EXPECT_EQ(sort.put(e), -1);
    EXPECT_TRUE(sort.failed());
    ASSERT_EQ(errors().size(), before + 1);
    EXPECT_EQ(last_error(), report(160, {}));
    fio::file_fault_clear();
    e[5] = 12;
    EXPECT_EQ(sort.put(e), -1) << "a failed sort takes nothing more";
    EXPECT_EQ(sort.finish(), -1);
    EXPECT_EQ(sort.next(), nullptr);
    sort.release();
  }
}

TEST_F(IndexRefusalsTest, ASeekWhoseTreeCannotBeReadFails) {
  make_people();
  const std::int16_t x = i4create_file("NAMES", "NAME", 0);
  ASSERT_GE(x, 0);
  ASSERT_EQ(d4seek_text("BERT"), 1);
  ASSERT_EQ(d4release(-1), 0);
  const std::string good = read_file("NAMES.NDX");
  // Another program changes the index: its counter moves, and the root it
  // names lies past the end of the file.
  std::string f = good;
  auto patch32 = [&f](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = char(v >> (8 * i));
  };
  patch32(8, d4test::u32_at(f, 8) + 1);
  patch32(4, 5000);
  patch32(0, 4000);
  write_file("NAMES.NDX", f);
  for (const char* text : {"ANNA", "ZZZ", ""}) {
    SCOPED_TRACE(text);
    const std::size_t before = errors().size();
    EXPECT_EQ(d4seek_text(text), -1);
    ASSERT_EQ(errors().size(), before + 1);
    EXPECT_EQ(last_error(), report(140, {"NAMES.NDX"}));
  }
  // The header stays held after the failures until the table's locks go.
  ASSERT_EQ(d4release(-1), 0);
  // The other program puts the tree right again, moving the counter once more.
  f = good;
  patch32(8, d4test::u32_at(f, 8) + 2);
  write_file("NAMES.NDX", f);
  EXPECT_EQ(d4seek_text("ANNA"), 1) << last_error();
  EXPECT_EQ(d4record_number(), 2);
}

TEST_F(IndexRefusalsTest, WriteBackAndCloseOfNoOpenIndexFail) {
  make_people();
  const std::int16_t kept = i4create_file("KEPT", "NAME", 0);
  const std::int16_t gone = i4create_file("GONE", "NAME", 0);
  ASSERT_GE(kept, 0);
  ASSERT_GE(gone, 0);
  ASSERT_EQ(i4close_file(gone), 0);
  for (std::int16_t h : {gone, std::int16_t(999)}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(i4write_back(h), -1);
    const std::size_t before = errors().size();
    EXPECT_EQ(i4close_file(h), -1);
    ASSERT_EQ(errors().size(), before + 1);
    EXPECT_EQ(last_error(), report(310, {}));
  }
  // -1 writes back every index of the current table.
  EXPECT_EQ(i4write_back(-1), 0);
  EXPECT_EQ(i4first_index(d4current(-1)), kept);
  EXPECT_EQ(i4next_index(kept), -1);
  expect_index_matches(kept, "NAME");
}

TEST_F(IndexRefusalsTest, APutPastThePlanIsError1010) {
  dbkit::ndx::KeySort sort;
  ASSERT_TRUE(sort.plan(6, 3, 1000));  // one run of three
  std::uint8_t e[6] = {'A', 0, 0, 0, 0, 0};
  for (int n = 1; n <= 3; ++n) {
    e[5] = std::uint8_t(n);
    ASSERT_EQ(sort.put(e), 0) << n;
  }
  e[5] = 4;
  EXPECT_EQ(sort.put(e), -1);
  EXPECT_EQ(last_error(), report(1010, {}));
  EXPECT_TRUE(sort.failed());
  EXPECT_EQ(sort.finish(), -1);
}

TEST_F(IndexRefusalsTest, ARebuildWhoseFileCannotBeCutFails) {
  make_people();
  const std::int16_t x = i4create_file("NAMES", "NAME", 0);
  ASSERT_GE(x, 0);
  for (int error : {EIO, ENOSPC}) {
    SCOPED_TRACE(error);
    fio::file_fault_clear();
    fio::file_fault_arm(fio::FileCall::truncate, 1, error);
    EXPECT_EQ(i4rebuild(x), -1);
    EXPECT_EQ(fio::file_fault_calls(fio::FileCall::truncate), 1);
    EXPECT_EQ(last_error(), report(160, {"NAMES.NDX"}));
    fio::file_fault_clear();
    EXPECT_EQ(i4refused(x), 1) << "refused until rebuilt";
    ASSERT_EQ(i4rebuild(x), 0) << last_error();
    EXPECT_EQ(i4refused(x), 0);
    expect_index_matches(x, "NAME");
  }
}

}  // namespace
