// Opening tables and moving through them in record-number order: names,
// the state right after opening, every edge of d4first, d4last, d4step and
// d4move_to, and the record count worked out from the file length.
#include "d4_fixture.h"

namespace {

using d4test::report;
using d4test::table_bytes;
using d4test::write_file;

class D4MoveTest : public d4test::TableTest {
 protected:
  // Record i holds i left-justified in five characters and i * 7 as three digits, so record 3 is
  // "3    021". With the deletion flag a record is 9 bytes, the length of the blank buffers
  // expected below. Above 142 records i * 7 takes a fourth digit, which table_bytes cuts off.
  void make_names(int records) {
    std::vector<std::string> recs;
    for (int i = 1; i <= records; ++i) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%-5d%03d", i, i * 7);
      recs.push_back(buf);
    }
    write_file("NAMES.DBF", table_bytes({{"ID", 'C', 5}, {"NL_NO", 'N', 3}}, recs));
  }
  // Text comes back at full field width, so expected values keep their trailing blanks.
  std::string id() { return std::string(f4as_text(f4ref("ID"))); }
};

TEST_F(D4MoveTest, OpenCompletesTheNameAndReopeningOnlyMakesCurrent) {
  make_names(3);
  write_file("OTHER.DBF", table_bytes({{"X", 'C', 1}}));
  std::int16_t a = d4open_table("names");
  ASSERT_GE(a, 0);
  EXPECT_STREQ(current()->name, "NAMES.DBF");
  std::int16_t b = d4open_table("other.dbf");
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(d4current(-1), b);
  // A second open gives back the first handle, so tables are told apart by their completed name,
  // whatever its case.
  EXPECT_EQ(d4open_table("NAMES"), a);
  EXPECT_EQ(d4current(-1), a);
  EXPECT_EQ(d4find_open("names.dbf"), a);
  EXPECT_EQ(d4find_open("NAMES.NDX"), -1);
  // Right after opening: at end of file, blank buffer, nothing read.
  EXPECT_EQ(d4at_end(), 1);
  EXPECT_EQ(d4at_start(), 0);
  EXPECT_EQ(buffer(), std::string(9, ' '));
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4current(-5), a);
  EXPECT_EQ(d4current(99), a) << "not an open table: only asks";
  EXPECT_EQ(d4current(-1), a);
}

TEST_F(D4MoveTest, EmptyTable) {
  write_file("EMPTY.DBF", table_bytes({{"ID", 'C', 5}}));
  ASSERT_GE(d4open_table("EMPTY"), 0);
  EXPECT_EQ(d4record_count(), 0);
  // With no records, the position past the end (count + 1) is also 1, so both end flags are set at
  // once.
  for (int (*move)() : {d4first, d4last}) {
    EXPECT_EQ(move(), 3);
    EXPECT_EQ(d4at_end(), 1);
    EXPECT_EQ(d4at_start(), 1);
    EXPECT_EQ(d4record_number(), 1);
  }
  // The flags can't tell the directions apart here; the result does: 1 for a step back, 3 for a
  // step forward or of zero.
  EXPECT_EQ(d4step(-1), 1);
  EXPECT_EQ(d4step(1), 3);
  EXPECT_EQ(d4step(0), 3);
  EXPECT_EQ(d4at_start(), 1);
  EXPECT_EQ(d4at_end(), 1);
}

TEST_F(D4MoveTest, StepsAtBothEnds) {
  make_names(3);
  ASSERT_GE(d4open_table("NAMES"), 0);
  EXPECT_EQ(d4first(), 0);
  EXPECT_EQ(id(), "1    ");
  EXPECT_EQ(d4step(-1), 1);
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4at_start(), 1);
  EXPECT_EQ(id(), "1    ");
  EXPECT_EQ(d4step(2), 0);
  EXPECT_EQ(d4at_start(), 0);
  EXPECT_EQ(id(), "3    ");
  // Going past the last record is a position of its own, count + 1 = 4, with a blank buffer; a
  // step of -1 from there lands on record 3.
  EXPECT_EQ(d4step(1), 3);
  EXPECT_EQ(d4record_number(), 4);
  EXPECT_EQ(d4at_end(), 1);
  EXPECT_EQ(buffer(), std::string(9, ' '));
  EXPECT_EQ(d4step(0), 3);
  EXPECT_EQ(d4step(-1), 0);
  EXPECT_EQ(d4record_number(), 3);
  EXPECT_EQ(d4at_end(), 0);
  EXPECT_EQ(d4step(-10), 1) << "a long step back stops on the first record";
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(d4last(), 0);
  EXPECT_EQ(id(), "3    ");
  // The overshoot isn't remembered: the position stops at 4. Were it kept as 103, the step of -100
  // would land on record 3 and return 0 instead of 1.
  EXPECT_EQ(d4step(100), 3);
  EXPECT_EQ(d4step(-100), 1);
  EXPECT_EQ(id(), "1    ");
}

TEST_F(D4MoveTest, StepZeroRereadsAndMoveToEdges) {
  make_names(3);
  ASSERT_GE(d4open_table("NAMES"), 0);
  ASSERT_EQ(d4move_to(2), 0);
  // Since the record isn't marked changed, the step has nothing to write first and the reread
  // replaces the X's with the stored text.
  std::memcpy(f4data_at(f4ref("ID")), "XXXXX", 5);  // in place, not flagged
  EXPECT_EQ(d4step(0), 0);
  EXPECT_EQ(id(), "2    ");

  EXPECT_EQ(d4move_to(0), 1);
  EXPECT_EQ(buffer(), std::string(9, ' '));
  EXPECT_EQ(d4record_number(), 2) << "only the buffer is blanked";

  // Record 4 is count + 1, a position d4step can reach but d4move_to refuses as an error.
  EXPECT_EQ(d4move_to(4), -1);
  EXPECT_EQ(last_error(), report(140, {"NAMES.DBF", "Record: ", "         4"}));
  EXPECT_EQ(d4move_to(3), 0);
  EXPECT_EQ(id(), "3    ");
}

// A read of record 0 or below is error 140 with the number asked for, the
// buffer blanked; the next read of a real record is whole again.
TEST_F(D4MoveTest, ReadingRecordZeroOrBelowIs140) {
  make_names(3);
  const std::int16_t t = d4open_table("NAMES");
  ASSERT_GE(t, 0);
  for (std::int32_t n : {0, -1}) {
    SCOPED_TRACE(n);
    // Loads a real record first, so that the blank buffer below is the failed read's doing.
    ASSERT_EQ(d4move_to(2), 0);
    EXPECT_EQ(d4read_record(t, n), -1);
    EXPECT_EQ(last_error(), report(140, {"NAMES.DBF", "Record: ", n == 0 ? "         0" : "        -1"}));
    EXPECT_EQ(buffer(), std::string(9, ' '));
  }
  EXPECT_EQ(d4read_record(t, 3), 0);
  EXPECT_EQ(id(), "3    ");
}

TEST_F(D4MoveTest, CountComesFromTheFileLengthNotTheHeader) {
  make_names(3);
  std::string bytes = d4test::read_file("NAMES.DBF");
  // Lowest byte of the header's count, which now claims 99 records where the file holds 3.
  bytes[4] = 99;  // stored count
  // Dropping this byte lets the next record start exactly on a record boundary.
  bytes.pop_back();  // no end-of-file byte
  // Seven of the nine bytes of a record, so it isn't counted until the "28" added below completes
  // it as "4    028".
  bytes += " 4    0";  // part of a fourth record
  write_file("NAMES.DBF", bytes);
  ASSERT_GE(d4open_shared("NAMES"), 0);
  EXPECT_EQ(d4record_count(), 3);
  EXPECT_EQ(d4last(), 0);
  EXPECT_EQ(id(), "3    ");
  // Without a file-level lock the count follows the file as it grows.
  bytes += "28";
  write_file("NAMES.DBF", bytes);
  EXPECT_EQ(d4record_count(), 4);
}

TEST_F(D4MoveTest, NoCurrentTableIsError240) {
  EXPECT_EQ(d4current(-1), -1);
  // Lambdas without captures convert to plain function pointers, which gives calls with different
  // arguments one signature.
  struct Op {
    const char* name;
    int (*call)();
  } ops[] = {
      {"d4first", [] { return d4first(); }},
      {"d4step", [] { return d4step(1); }},
      {"d4move_to", [] { return d4move_to(1); }},
      {"d4at_end", [] { return d4at_end(); }},
      {"d4add_record", [] { return d4add_record(); }},
      {"d4is_deleted", [] { return d4is_deleted(); }},
      {"d4pack_deleted", [] { return d4pack_deleted(); }},
      {"d4close_current", [] { return d4close_current(); }},
      {"d4hold", [] { return d4hold(1, 1); }},
      {"d4release", [] { return d4release(-1); }},
  };
  for (const Op& op : ops) {
    EXPECT_EQ(op.call(), -1) << op.name;
    EXPECT_EQ(last_error(), report(240)) << op.name;
  }
  // Without a table the record number is 0, not the -1 the other calls return.
  EXPECT_EQ(d4record_number(), 0);
  EXPECT_EQ(d4record_count(), -1);
}

}  // namespace
