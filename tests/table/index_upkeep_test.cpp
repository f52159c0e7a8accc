// Key upkeep through the table and the index's lock and life cycle: d4step
// on a record missing from the selected index (-3), a record's own key found
// already there (330), a date key that is no date (515), the header lock
// held against another descriptor (-2) and released by write-back and by
// i4current, and closing (310 for an index that is not open).
#include <unistd.h>

#include "dbkit/table/u4.h"
#include "index_fixture.h"

namespace {

using d4test::read_file;
using d4test::report;
using d4test::u32_at;

class IndexUpkeepTest : public ixtest::IndexTest {};

TEST_F(IndexUpkeepTest, StepFromARecordMissingFromTheIndexIsMinus3) {
  ASSERT_GE(make_table("U.DBF", {{"K", 'C', 2}}, {"AA", "AA", "BB"}), 0);
  const std::int16_t u = i4create_file("UK", "K", 1);
  ASSERT_GE(u, 0);
  EXPECT_EQ(i4current(-1), u);
  ASSERT_EQ(d4move_to(2), 0);  // record 2 repeats a unique value: not indexed
  EXPECT_EQ(i4current(u), -1);
  EXPECT_EQ(d4step(1), -3);
  ASSERT_EQ(d4move_to(1), 0);
  EXPECT_EQ(d4step(1), 0);
  EXPECT_EQ(d4record_number(), 3);
}

TEST_F(IndexUpkeepTest, OwnKeyAlreadyThereIs330AndABadDateIs515) {
  ASSERT_GE(make_table("W.DBF", {{"K", 'C', 2}, {"D", 'D', 8}}, {"AA20240101"}), 0);
  const std::int16_t k = i4create_file("WK", "K", 0);
  ASSERT_GE(k, 0);
  ASSERT_EQ(i4put_key(k, "BB", 1), 0);
  ASSERT_EQ(d4move_to(1), 0);
  f4put_text(f4ref("K"), "BB");
  EXPECT_EQ(d4write_record(1), -1);
  EXPECT_EQ(last_error(), report(330, {"WK.NDX"}));

  const std::int16_t d = i4create_file("WD", "D", 0);
  ASSERT_GE(d, 0);
  d4move_to(0);
  f4put_text(f4ref("K"), "CC");
  f4put_text(f4ref("D"), "20241399");
  EXPECT_EQ(d4add_record(), -1);
  EXPECT_EQ(last_error(), report(515, {"20241399"}));
}

TEST_F(IndexUpkeepTest, ACreationThatFailsLeavesNoFile) {
  ASSERT_GE(make_table("B.DBF", {{"D", 'D', 8}}, {"20240101", "20241399"}), 0);
  EXPECT_EQ(i4create_file("BD", "D", 0), -1);
  EXPECT_EQ(last_error(), report(515, {"20241399"}));
  EXPECT_EQ(access("BD.NDX", F_OK), -1);
  EXPECT_EQ(i4lookup("BD"), -1);
  ASSERT_EQ(d4move_to(2), 0);
  f4put_text(f4ref("D"), "20241231");
  ASSERT_EQ(d4write_record(2), 0);
  const std::int16_t d = i4create_file("BD", "D", 0);
  ASSERT_GE(d, 0) << last_error();
  expect_index_matches(d, "D");
}

TEST_F(IndexUpkeepTest, UnchangedWritesTouchNothingAndCloseWritesEverything) {
  ASSERT_GE(make_table("C.DBF", {{"K", 'C', 4}}, {"DDDD", "BBBB"}), 0);
  const std::int16_t k = i4create_file("CK", "K", 0);
  ASSERT_GE(k, 0);
  ASSERT_EQ(i4write_back(k), 0);
  const std::string before = read_file("CK.NDX");
  ASSERT_EQ(d4move_to(2), 0);
  ASSERT_EQ(d4write_record(2), 0);
  ASSERT_EQ(i4write_back(k), 0);
  EXPECT_EQ(read_file("CK.NDX"), before);
  // Changes stay in the buffers until written back; the counter moves once
  // per lock period however many keys change.
  for (const char* v : {"AAAA", "CCCC", "EEEE"}) {
    f4put_text(f4ref("K"), v);
    ASSERT_EQ(d4add_record(), 0);
  }
  // Only the change mark (byte 511) is on the file meanwhile.
  std::string pending = read_file("CK.NDX");
  EXPECT_EQ(pending[511], 'M');
  pending[511] = before[511];
  EXPECT_EQ(pending, before);
  ASSERT_EQ(d4close_current(), 0);
  const std::string after = read_file("CK.NDX");
  EXPECT_EQ(after[511], '\0') << "the mark comes off with the last write";
  EXPECT_EQ(u32_at(after, 8), u32_at(before, 8) + 1);
  EXPECT_EQ(records_of("CK.NDX"), (std::vector<std::uint32_t>{3, 2, 4, 1, 5}));
  EXPECT_EQ(i4close_file(k), -1);
  EXPECT_EQ(last_error(), report(310));
}

TEST_F(IndexUpkeepTest, WriteBackKeepsTheRestOfTheHeaderBlockARebuildClearsIt) {
  ASSERT_GE(make_table("F.DBF", {{"K", 'C', 4}}, {"DDDD", "BBBB"}), 0);
  ASSERT_GE(i4create_file("FK", "K", 0), 0);
  ASSERT_EQ(d4close_every(), 0);
  // Another writer left bytes after the header copy.
  std::string file = read_file("FK.NDX");
  const std::string foreign(512 - 280, '\x5A');
  file.replace(280, foreign.size(), foreign);
  d4test::write_file("FK.NDX", file);

  ASSERT_GE(d4open_table("F.DBF"), 0);
  const std::int16_t k = i4open_file("FK");
  ASSERT_GE(k, 0);
  f4put_text(f4ref("K"), "AAAA");
  ASSERT_EQ(d4add_record(), 0);
  ASSERT_EQ(i4write_back(k), 0);
  file = read_file("FK.NDX");
  EXPECT_EQ(u32_at(file, 8), 2u);  // the header was written
  EXPECT_EQ(file.substr(280, foreign.size()), foreign);
  EXPECT_EQ(records_of("FK.NDX"), (std::vector<std::uint32_t>{3, 2, 1}));

  ASSERT_EQ(i4rebuild(k), 0);
  ASSERT_EQ(i4write_back(k), 0);
  file = read_file("FK.NDX");
  EXPECT_EQ(u32_at(file, 8), 3u);
  EXPECT_EQ(file.substr(280, foreign.size()), std::string(foreign.size(), '\0'));
}

TEST_F(IndexUpkeepTest, HeaderLockIsHeldUntilWriteBack) {
  ASSERT_GE(make_table("L.DBF", {{"K", 'C', 4}}, {"DDDD", "BBBB"}), 0);
  const std::int16_t k = i4create_file("LK", "K", 0);
  ASSERT_GE(k, 0);
  const int other = u4file_open("LK.NDX", 0);
  ASSERT_GE(other, 0);
  EXPECT_EQ(d4seek_text("BBBB"), 0);  // the seek took the header lock
  EXPECT_EQ(u4lock_region(other, kU4LockBase, 1, 0), -2);
  EXPECT_EQ(i4current(-1), k);  // writes back: the lock goes
  ASSERT_EQ(u4lock_region(other, kU4LockBase, 1, 0), 0);
  EXPECT_EQ(i4hold(k, 0), -2);
  ASSERT_EQ(u4unlock_region(other, kU4LockBase, 1), 0);
  u4file_close(other);
  EXPECT_EQ(i4hold(k, 0), 0);
  EXPECT_EQ(d4seek_text("DDDD"), 0);
  EXPECT_EQ(d4record_number(), 1);
}

}  // namespace
