// Counts and positions read from bytes and set by moves: the header's record
// count read byte by byte, an append side file's count before the append
// read whole, a step past the last record leaving the start-of-file flag
// clear, the measure and repair of the count when a lock or a sync fails,
// a date put into a field wider than eight, the work memory lent once, and
// a step on an empty table after a failed read of a record past its end.
#include <cerrno>
#include <filesystem>

#include "d4_fixture.h"
#include "dbkit/platform/file_io.h"

namespace {

namespace fio = dbkit::platform;
using d4test::read_file;
using d4test::report;
using d4test::table_bytes;
using d4test::write_file;

class D4CountsTest : public d4test::TableTest {
 protected:
  void TearDown() override {
    fio::file_fault_clear();
    d4test::TableTest::TearDown();
  }
  static std::vector<std::string> records(int n) {
    std::vector<std::string> r;
    for (int i = 0; i < n; ++i) r.push_back(std::string(1, static_cast<char>('A' + i % 26)) + "x");
    return r;
  }
};

TEST_F(D4CountsTest, TheHeaderCountIsReadFromEachOfItsFourBytes) {
  for (std::uint32_t count : {0x00000103u, 0x00010003u, 0x01000003u, 0x00000003u}) {
    SCOPED_TRACE(count);
    std::string bytes = table_bytes({{"REF", 'C', 2}}, records(3));
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
    write_file("T.DBF", bytes);
    const std::int16_t t = d4open_shared("T");
    ASSERT_GE(t, 0);
    D4LengthFit fit;
    ASSERT_EQ(d4length_fit(t, &fit), 0) << last_error();
    EXPECT_EQ(fit.header_count, static_cast<long long>(count));
    EXPECT_EQ(fit.fits, count == 3u);
    ASSERT_EQ(d4close_current(), 0);
  }
}

TEST_F(D4CountsTest, AStoppedAppendIsCutBackToTheWholeCountBeforeIt) {
  // 300 records, of which the last 40 came from the stopped append.
  write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, records(300)));
  std::string side = "DBKAPND1";
  for (std::uint32_t v : {260u, 3u, 40u})
    for (int i = 0; i < 4; ++i) side += static_cast<char>((v >> (8 * i)) & 0xFF);
  write_file("T.DBF.APPEND", side);
  ASSERT_GE(d4open_table("T"), 0) << last_error();
  EXPECT_EQ(d4record_count(), 260);
  EXPECT_EQ(d4append_taken_back(d4current(-1)), 40);
  EXPECT_FALSE(std::filesystem::exists("T.DBF.APPEND"));
}

TEST_F(D4CountsTest, AStepPastTheLastRecordLeavesTheStartFlagClear) {
  write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, records(2)));
  ASSERT_GE(d4open_table("T"), 0);
  ASSERT_EQ(d4last(), 0);
  EXPECT_EQ(d4step(1), 3);
  EXPECT_EQ(d4at_end(), 1);
  EXPECT_EQ(d4at_start(), 0);
  EXPECT_EQ(d4record_number(), 3);
}

TEST_F(D4CountsTest, MeasureAndRepairFailWhenTheirLockOrSyncFails) {
  std::string bytes = table_bytes({{"REF", 'C', 2}}, records(2));
  bytes[4] = '\x05';
  write_file("T.DBF", bytes);
  // The measure of a shared table takes the append area first.
  const std::int16_t t = d4open_shared("T");
  ASSERT_GE(t, 0);
  fio::file_fault_clear();
  fio::file_fault_arm(fio::FileCall::lock, 1, EIO);
  D4LengthFit fit;
  EXPECT_EQ(d4length_fit(t, &fit), -1);
  EXPECT_EQ(last_error(), report(400, {"errno", "         5"}));
  fio::file_fault_clear();
  ASSERT_EQ(d4close_current(), 0);
  // The repair whose sync fails says so.
  ASSERT_GE(d4open_table("T"), 0);
  fio::file_fault_arm(fio::FileCall::sync, 1, EIO);
  EXPECT_EQ(d4repair_count(&fit), -1);
  EXPECT_EQ(last_error(), report(160, {"T.DBF"}));
}

TEST_F(D4CountsTest, ADateInAFieldWiderThanEightIsPaddedWithBlanks) {
  write_file("T.DBF", table_bytes({{"WHEN", 'D', 10}}, {"xxxxxxxxxx"}));
  ASSERT_GE(d4open_table("T"), 0);
  ASSERT_EQ(d4first(), 0);
  const std::int32_t when = f4ref("WHEN");
  ASSERT_EQ(f4put_double(when, 2451545.0), 0);  // 1 January 2000
  EXPECT_STREQ(f4as_text(when), "20000101  ");
}

TEST_F(D4CountsTest, TheWorkMemoryIsLentToOneBorrowerAtATime) {
  std::size_t size = 0;
  unsigned char* first = d4work_borrow(&size);
  ASSERT_NE(first, nullptr);
  EXPECT_GT(size, 0u);
  std::size_t again = 99;
  EXPECT_EQ(d4work_borrow(&again), nullptr);
  EXPECT_EQ(again, 0u);
  d4work_return();
  EXPECT_EQ(d4work_borrow(&again), first);
  d4work_return();
}

TEST_F(D4CountsTest, AStepOnAnEmptyTableIsAtRecordOneWhateverWasAskedBefore) {
  write_file("T.DBF", table_bytes({{"REF", 'C', 2}}));
  ASSERT_GE(d4open_table("T"), 0);
  EXPECT_EQ(d4move_to(5), -1);
  EXPECT_EQ(last_error(), report(140, {"T.DBF", "Record: ", "         5"}));
  EXPECT_EQ(d4step(1), 3);
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4at_start(), 1);
  EXPECT_EQ(d4at_end(), 1);
}

}  // namespace
