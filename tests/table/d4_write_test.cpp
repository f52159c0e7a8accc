// Writing tables: appending (record plus end-of-file byte, header count
// stamped only at close), writing records back, deletion marks, packing in
// chunks and with the two-record fallback, the header stamp at close, and
// closing every table even when one close fails.
#include <fcntl.h>
#include <unistd.h>

#include "d4_fixture.h"

namespace {

using d4test::read_file;
using d4test::report;
using d4test::table_bytes;
using d4test::u32_at;
using d4test::write_file;

class D4WriteTest : public d4test::TableTest {
 protected:
  static constexpr int kHeader = 32 + 2 * 32 + 1;
  static constexpr int kLength = 1 + 6 + 4;
  void make_empty(const char* name = "CASH.DBF") {
    write_file(name, table_bytes({{"REF", 'C', 6}, {"AMT", 'N', 4, 1}}));
  }
  void append(const char* ref, double amount) {
    f4put_text(f4ref("REF"), ref);
    f4put_double(f4ref("AMT"), amount);
    ASSERT_EQ(d4add_record(), 0);
  }
  // The records on disk, each with its deletion flag.
  static std::vector<std::string> records_on_disk(const std::string& bytes) {
    std::vector<std::string> out;
    for (std::size_t at = kHeader; at + kLength <= bytes.size(); at += kLength)
      out.push_back(bytes.substr(at, kLength));
    return out;
  }
};

TEST_F(D4WriteTest, AppendToEmptyLeavesHeaderRecordMarkerAndStampsCountAtClose) {
  make_empty();
  ASSERT_GE(d4open_table("CASH"), 0);
  append("A1", 12.25);
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4record_count(), 1);
  std::string bytes = read_file("CASH.DBF");
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kHeader + kLength + 1));
  EXPECT_EQ(bytes.substr(kHeader), " A1    12.2\x1A");
  EXPECT_EQ(u32_at(bytes, 4), 0u) << "the count is stamped at close";
  EXPECT_EQ(d4close_current(), 0);
  bytes = read_file("CASH.DBF");
  EXPECT_EQ(u32_at(bytes, 4), 1u);
  EXPECT_EQ(bytes.substr(1, 3), std::string("\x7E\x07\x04", 3)) << "2026-07-04";
  EXPECT_EQ(d4current(-1), -1);
}

TEST_F(D4WriteTest, CloseStampsTodayEvenWhenNothingChanged) {
  write_file("CASH.DBF", table_bytes({{"REF", 'C', 6}, {"AMT", 'N', 4, 1}},
                                     {"X     1.0", "Y     2.0"}));
  std::string before = read_file("CASH.DBF");
  ASSERT_GE(d4open_shared("CASH"), 0);
  EXPECT_EQ(d4close_current(), 0);
  std::string after = read_file("CASH.DBF");
  EXPECT_EQ(after.substr(1, 3), std::string("\x7E\x07\x04", 3));
  EXPECT_EQ(u32_at(after, 4), 2u);
  EXPECT_EQ(after.substr(8), before.substr(8));
}

TEST_F(D4WriteTest, ChangesAreWrittenBeforeMovingAndPutsFlagTheFieldsOwnTable) {
  make_empty();
  make_empty("BANK.DBF");
  std::int16_t cash = d4open_table("CASH");
  append("A1", 1);
  append("A2", 2);
  std::int32_t ref = f4ref("REF");
  std::int16_t bank = d4open_table("BANK");
  ASSERT_GE(bank, 0);
  d4current(cash);
  ASSERT_EQ(d4move_to(1), 0);
  d4current(bank);
  // The reference names CASH although BANK is current.
  f4put_text(ref, "CHANGED");
  EXPECT_EQ(d4table(cash)->changed, 1);
  EXPECT_EQ(d4table(bank)->changed, 0);
  d4current(cash);
  EXPECT_EQ(d4step(1), 0);
  EXPECT_EQ(records_on_disk(read_file("CASH.DBF"))[0], " CHANGE 1.0");

  // d4first writes a pending change too.
  f4put_text(ref, "FIRST");
  EXPECT_EQ(d4first(), 0);
  EXPECT_EQ(std::string(f4as_text(ref)), "CHANGE");
  EXPECT_EQ(records_on_disk(read_file("CASH.DBF"))[1], " FIRST  2.0");

  // So does d4move_to(0), which only blanks the buffer: the change lands
  // on its record, and the blank buffer is not written over it later.
  ASSERT_EQ(d4move_to(2), 0);
  f4put_text(ref, "SECOND");
  EXPECT_EQ(d4move_to(0), 1);
  EXPECT_EQ(d4table(cash)->changed, 0);
  EXPECT_EQ(records_on_disk(read_file("CASH.DBF"))[1], " SECOND 2.0");
  EXPECT_EQ(d4step(-1), 0);
  EXPECT_EQ(records_on_disk(read_file("CASH.DBF"))[1], " SECOND 2.0");

  // At end of file a put does not mark the record changed.
  EXPECT_EQ(d4step(5), 3);
  f4put_text(ref, "LOST");
  EXPECT_EQ(d4table(cash)->changed, 0);
}

TEST_F(D4WriteTest, WriteRecordAndDeletionMarks) {
  make_empty();
  ASSERT_GE(d4open_table("CASH"), 0);
  for (int i = 0; i < 3; ++i) append("R", i);
  ASSERT_EQ(d4move_to(2), 0);
  f4put_text(f4ref("REF"), "TWO");
  EXPECT_EQ(d4write_record(2), 0);
  EXPECT_EQ(d4table(d4current(-1))->changed, 0);
  EXPECT_EQ(d4mark_deleted(3), 0);
  EXPECT_EQ(d4is_deleted(), 1);
  EXPECT_EQ(d4mark_deleted(0), 1);
  EXPECT_EQ(buffer(), std::string(kLength, ' '));
  auto recs = records_on_disk(read_file("CASH.DBF"));
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[1], " TWO    1.0");
  EXPECT_EQ(recs[2], "*R      2.0");
  EXPECT_EQ(d4clear_mark(3), 0);
  EXPECT_EQ(d4is_deleted(), 0);
  EXPECT_EQ(records_on_disk(read_file("CASH.DBF"))[2], " R      2.0");
  EXPECT_EQ(d4clear_mark(-4), 1);
  EXPECT_EQ(d4mark_deleted(9), -1);
  EXPECT_EQ(last_error(), report(140, {"CASH.DBF", "Record: ", "         9"}));
  // n <= 0 appends.
  f4put_text(f4ref("REF"), "NEW");
  EXPECT_EQ(d4write_record(0), 0);
  EXPECT_EQ(d4record_count(), 4);
  EXPECT_EQ(d4record_number(), 4);
}

TEST_F(D4WriteTest, FailedWritesAppendsAndPackCutAreError160) {
  make_empty();
  ASSERT_GE(d4open_table("CASH"), 0);
  append("A1", 1);
  append("A2", 2);
  // The table's handle turns read-only under it (the whole-file lock taken at
  // open covers every write, so no lock is asked for).
  int ro = ::open("CASH.DBF", O_RDONLY);
  ASSERT_GE(ro, 0);
  ASSERT_GE(::dup2(ro, current()->file), 0);
  ::close(ro);
  const std::string before = read_file("CASH.DBF");
  EXPECT_EQ(d4write_record(2), -1);
  EXPECT_EQ(last_error(), report(160, {"CASH.DBF", "Record Number:", "         2"}));
  EXPECT_EQ(d4add_record(), -1);
  EXPECT_EQ(last_error(), report(160, {"CASH.DBF", "Record Number:", "         3"}));
  EXPECT_EQ(d4record_count(), 2) << "a failed append adds no record";
  // Nothing to move, but the file cannot be cut after the live records.
  EXPECT_EQ(d4pack_deleted(), -1);
  EXPECT_EQ(last_error(), report(160, {"CASH.DBF"}));
  EXPECT_EQ(current()->lock_state, kD4NoFileLock) << "a failed pack leaves no lock behind";
  EXPECT_EQ(read_file("CASH.DBF"), before);
}

TEST_F(D4WriteTest, PackKeepsOnlyLiveRecordsInOrder) {
  // Three ways: with the work memory, with the two-record fallback, and
  // with every record removed.
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    std::vector<std::string> recs;
    std::vector<std::string> live;
    for (int i = 0; i < 500; ++i) {
      char flag = ' ';
      if (variant == 2 || i % 7 == 0) flag = '*';
      else if (i % 11 == 0) flag = 'x';  // any flag but a blank is removed
      char buf[32];
      std::snprintf(buf, sizeof buf, "%cR%-5d%4d", flag, i, i % 1000);
      recs.push_back(buf);
      if (flag == ' ') live.push_back(buf);
    }
    write_file("CASH.DBF",
               table_bytes({{"REF", 'C', 6}, {"AMT", 'N', 4, 1}}, recs, true));
    ASSERT_GE(d4open_table("CASH"), 0);
    std::size_t lent = 0;
    if (variant == 1) {
      ASSERT_NE(d4work_borrow(&lent), nullptr);
    }
    EXPECT_EQ(d4pack_deleted(), 0);
    if (variant == 1) d4work_return();
    EXPECT_EQ(d4record_count(), static_cast<std::int32_t>(live.size()));
    EXPECT_EQ(d4at_end(), 1);
    EXPECT_EQ(d4record_number(), 1);
    EXPECT_EQ(current()->lock_state, kD4NoFileLock) << "the pack releases every lock";
    std::string bytes = read_file("CASH.DBF");
    ASSERT_EQ(bytes.size(), kHeader + live.size() * kLength + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
    EXPECT_EQ(records_on_disk(bytes), live);
    EXPECT_EQ(d4close_current(), 0);
    EXPECT_EQ(u32_at(read_file("CASH.DBF"), 4), live.size());
  }
}

TEST_F(D4WriteTest, CloseEveryClosesTheRestAfterAFailure) {
  make_empty("A.DBF");
  make_empty("B.DBF");
  make_empty("C.DBF");
  std::int16_t a = d4open_table("A");
  d4open_table("B");
  d4open_table("C");
  // A's handle turns read-only under it: its close cannot stamp the header.
  int ro = ::open("A.DBF", O_RDONLY);
  ASSERT_GE(ro, 0);
  ASSERT_GE(::dup2(ro, d4table(a)->file), 0);
  ::close(ro);
  d4current(a);  // closed first
  EXPECT_EQ(d4close_every(), -1);
  ASSERT_FALSE(errors().empty());
  EXPECT_EQ(errors().front(), report(160, {"A.DBF"})) << "the stamp names only the table";
  EXPECT_EQ(d4current(-1), -1);
  EXPECT_EQ(d4table(a), nullptr);
  for (const char* name : {"B.DBF", "C.DBF"})
    EXPECT_EQ(read_file(name).substr(1, 3), std::string("\x7E\x07\x04", 3)) << name;
  EXPECT_EQ(read_file("A.DBF").substr(1, 3), std::string("\x5B\x0C\x1F", 3));
}

}  // namespace
