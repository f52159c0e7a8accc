// Failures of the table operations as their callers see them: a move whose
// write of the changed record fails returns -1 with the write's report and
// leaves the stored record; the side file of an append that cannot be
// written fails the append with its report and nothing appended; a header
// count with its high byte set is read whole; an append stopped before its
// first record is taken back on an empty table too; a new table's header
// starts with the version byte and a field list longer than 128 fields is
// refused, with the field at fault named; a pack whose syncs fail; the
// measure and repair of a table's count; a stray side file of a pack that
// moved nothing; a cut another program made after this one's appends were
// released; steps at the end of file in index order; an append side file
// that counts more records than the table holds; an append of more than
// one write's worth of records.
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "d4_fixture.h"
#include "dbkit/table/index/index.h"
#include "dbkit/platform/file_io.h"

namespace {

namespace fio = dbkit::platform;
using d4test::read_file;
using d4test::report;
using d4test::table_bytes;
using d4test::write_file;

class D4FailureReturnsTest : public d4test::TableTest {
 protected:
  void TearDown() override {
    fio::file_fault_clear();
    d4test::TableTest::TearDown();
  }
  void make_three() {
    write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, {"A1", "A2", "A3"}));
  }
};

TEST_F(D4FailureReturnsTest, AMoveWhoseChangedRecordCannotBeWrittenFails) {
  struct Case {
    const char* name;
    std::function<int()> move;
  } cases[] = {
      {"d4move_to", [] { return d4move_to(2); }},
      {"d4step", [] { return d4step(1); }},
      {"d4first", [] { return d4first(); }},
      {"d4last", [] { return d4last(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_three();
    ASSERT_GE(d4open_table("T"), 0);
    ASSERT_EQ(d4first(), 0);
    ASSERT_EQ(f4put_text(f4ref("REF"), "ZZ"), 0);
    const std::string before = read_file("T.DBF");
    fio::file_fault_clear();
    fio::file_fault_arm(fio::FileCall::write, 1, EIO);
    EXPECT_EQ(c.move(), -1);
    EXPECT_EQ(last_error(), report(160, {"T.DBF", "Record Number:", "         1"}));
    fio::file_fault_clear();
    EXPECT_EQ(read_file("T.DBF"), before) << "the stored record is as it was";
    ASSERT_EQ(d4close_current(), 0);
  }
}

TEST_F(D4FailureReturnsTest, AnAppendWhoseSideFileCannotBeWrittenAppendsNothing) {
  struct Case {
    const char* name;
    fio::FileCall call;
  } cases[] = {{"write", fio::FileCall::write}, {"sync", fio::FileCall::sync}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_three();
    ASSERT_GE(d4open_table("T"), 0);
    const std::string before = read_file("T.DBF");
    const unsigned char records[] = " B1 B2";
    fio::file_fault_clear();
    fio::file_fault_arm(c.call, 1, EIO);  // the side file's header comes first
    EXPECT_EQ(d4append_all(records, 2), -1);
    EXPECT_EQ(last_error(), report(160, {"T.DBF.APPEND"}));
    fio::file_fault_clear();
    EXPECT_FALSE(std::filesystem::exists("T.DBF.APPEND"));
    EXPECT_EQ(d4record_count(), 3);
    EXPECT_EQ(read_file("T.DBF"), before);
    ASSERT_EQ(d4close_current(), 0);
  }
}

TEST_F(D4FailureReturnsTest, AHeaderCountIsReadWithItsHighByte) {
  std::string bytes = table_bytes({{"REF", 'C', 2}}, {"A1", "A2", "A3"});
  bytes[7] = '\x01';  // 0x01000003 records: far more than the file holds
  write_file("T.DBF", bytes);
  const std::int16_t t = d4open_table("T");
  ASSERT_GE(t, 0);
  D4LengthFit fit;
  ASSERT_EQ(d4length_fit(t, &fit), 0);
  EXPECT_EQ(fit.header_count, 0x01000003LL);
  EXPECT_EQ(fit.whole_records, 3);
  EXPECT_FALSE(fit.fits);
  // The cut is said, not hidden by an append that would lower the count.
  EXPECT_EQ(d4add_record(), -1);
  EXPECT_EQ(last_error(),
            report(160, {"T.DBF", "Cut short: it holds fewer records than its header counts"}));
}

// The side file an append writes before its first record: "DBKAPND1", the
// count before, the record length and the records being added.
std::string append_side(std::uint32_t old_count, std::uint32_t record_length,
                        std::uint32_t count) {
  std::string s = "DBKAPND1";
  for (std::uint32_t v : {old_count, record_length, count})
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

TEST_F(D4FailureReturnsTest, AStoppedAppendToAnEmptyTableIsTakenBack) {
  struct Case {
    const char* name;
    std::vector<std::string> written;  // what the stopped append had written
  } cases[] = {{"before its first record", {}}, {"after both records", {"B1", "B2"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, c.written));
    write_file("T.DBF.APPEND", append_side(0, 3, 2));
    ASSERT_GE(d4open_table("T"), 0) << last_error();
    EXPECT_EQ(d4record_count(), 0);
    EXPECT_EQ(d4append_taken_back(d4current(-1)), static_cast<std::int32_t>(c.written.size()));
    EXPECT_FALSE(std::filesystem::exists("T.DBF.APPEND"));
    EXPECT_EQ(read_file("T.DBF").size(), 32u + 32 + 1 + 1);
    ASSERT_EQ(d4close_current(), 0);
  }
}

TEST_F(D4FailureReturnsTest, ANewTableHasTheVersionByteAndAtMost128Fields) {
  std::vector<std::string> names;
  for (int i = 1; i <= 129; ++i) names.push_back("F" + std::to_string(i));
  std::vector<D4FieldSpec> fields;
  for (const std::string& n : names) fields.push_back({n.c_str(), 'C', 1, 0});

  EXPECT_EQ(d4create_table("MANY", fields.data(), 129), -1);
  EXPECT_EQ(last_error(), report(100, {"MANY.DBF", "a table has at most 128 fields"}));
  EXPECT_FALSE(std::filesystem::exists("MANY.DBF"));

  ASSERT_EQ(d4create_table("MANY", fields.data(), 128), 0) << last_error();
  const std::string bytes = read_file("MANY.DBF");
  EXPECT_EQ(bytes[0], '\x03') << "a dBASE III table without memo file";
  const int header = 32 + 32 * 128 + 1;
  EXPECT_EQ(static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8,
            header);
  ASSERT_GE(d4open_table("MANY"), 0);
  EXPECT_EQ(d4field_count_of(d4current(-1)), 128);
}

TEST_F(D4FailureReturnsTest, AFieldListsProblemNamesTheFieldAtFault) {
  const D4FieldSpec good = {"A", 'C', 10, 0};
  const D4FieldSpec bad_width = {"B", 'N', 20, 0};
  const D4FieldSpec again = {"a", 'C', 1, 0};
  const D4FieldSpec wide = {"W", 'C', 254, 0};
  struct Case {
    const char* name;
    std::vector<D4FieldSpec> fields;
    int bad_field;  // -1: the list as a whole; -2: no problem
  } cases[] = {
      {"no fields", {}, -1},
      {"the second field", {good, bad_width}, 1},
      {"a name used twice", {good, again}, 1},
      {"records too long", std::vector<D4FieldSpec>(16, wide), -1},
      {"fifteen decimals of nineteen", {{"N", 'N', 19, 15}}, -2},
      {"sixteen decimals of nineteen", {good, {"N", 'N', 19, 16}}, 1},
      {"a good list", {good}, -2},
  };
  // Each wide field needs a name of its own for the length to be the fault.
  static const char* const kNames[] = {"W0", "W1", "W2", "W3", "W4", "W5", "W6", "W7",
                                       "W8", "W9", "WA", "WB", "WC", "WD", "WE", "WF"};
  for (int i = 0; i < 16; ++i) cases[3].fields[i].name = kNames[i];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int bad = 99;
    const char* why = d4fields_problem(c.fields.data(), static_cast<int>(c.fields.size()), &bad);
    if (c.bad_field == -2) {
      EXPECT_EQ(why, nullptr);
      EXPECT_EQ(bad, -1);
    } else {
      EXPECT_NE(why, nullptr);
      EXPECT_EQ(bad, c.bad_field) << (why ? why : "");
    }
  }
}

TEST_F(D4FailureReturnsTest, APackWhoseSyncFailsSaysWhichFileAndLosesNothing) {
  const auto make = [] {
    write_file("T.DBF",
               table_bytes({{"REF", 'C', 2}}, {"*A1", " A2", "*A3", " A4"}, true));
  };
  // The first sync is the side file's: nothing has moved yet.
  make();
  ASSERT_GE(d4open_table("T"), 0);
  const std::string before = read_file("T.DBF");
  fio::file_fault_clear();
  fio::file_fault_arm(fio::FileCall::sync, 1, EIO);
  EXPECT_EQ(d4pack_deleted(), -1);
  EXPECT_EQ(last_error(), report(160, {"T.DBF.PACK"}));
  fio::file_fault_clear();
  EXPECT_EQ(read_file("T.DBF"), before);
  EXPECT_FALSE(std::filesystem::exists("T.DBF.PACK"));
  ASSERT_EQ(d4close_current(), 0);

  // The second is the table's, after the records moved: the pack stays
  // unfinished, and the next open completes it.
  make();
  ASSERT_GE(d4open_table("T"), 0);
  fio::file_fault_arm(fio::FileCall::sync, 2, EIO);
  EXPECT_EQ(d4pack_deleted(), -1);
  EXPECT_EQ(last_error(), report(160, {"T.DBF"}));
  fio::file_fault_clear();
  ASSERT_EQ(d4close_current_unstamped(), 0);
  EXPECT_EQ(d4pack_unfinished("T"), 1);
  ASSERT_GE(d4open_table("T"), 0) << last_error();
  EXPECT_EQ(d4pack_unfinished("T"), 0);
  EXPECT_EQ(d4record_count(), 2);
  const std::string after = read_file("T.DBF");
  EXPECT_EQ(after.substr(32 + 32 + 1), " A2 A4\x1A");
}

TEST_F(D4FailureReturnsTest, MeasureAndRepairOfTheCount) {
  struct Case {
    const char* name;
    std::vector<std::string> records;
    int header_count;
  } cases[] = {{"two records left of five", {"A1", "A2"}, 5}, {"none left of two", {}, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = table_bytes({{"REF", 'C', 2}}, c.records);
    bytes[4] = static_cast<char>(c.header_count);
    write_file("T.DBF", bytes);
    // Measured on a shared open: the look takes the append area and gives
    // it back.
    const std::int16_t shared = d4open_shared("T");
    ASSERT_GE(shared, 0);
    D4LengthFit fit;
    ASSERT_EQ(d4length_fit(shared, &fit), 0) << last_error();
    EXPECT_EQ(fit.header_count, c.header_count);
    EXPECT_EQ(fit.whole_records, static_cast<long long>(c.records.size()));
    EXPECT_FALSE(fit.fits);
    EXPECT_EQ(current()->lock_state, kD4NoFileLock);
    ASSERT_EQ(d4close_current(), 0);

    ASSERT_GE(d4open_table("T"), 0);
    // The flags before are the opposite of those the repair must leave.
    if (!c.records.empty()) {
      ASSERT_EQ(d4first(), 0);
      ASSERT_EQ(d4step(-1), 1);
      ASSERT_EQ(d4at_start(), 1);
    } else {
      ASSERT_EQ(d4at_start(), 0);
    }
    ASSERT_EQ(d4repair_count(&fit), 0) << last_error();
    const auto kept = static_cast<std::int32_t>(c.records.size());
    EXPECT_EQ(d4record_count(), kept);
    EXPECT_EQ(d4at_end(), 1);
    EXPECT_EQ(d4at_start(), kept == 0 ? 1 : 0);
    EXPECT_EQ(d4record_number(), kept + 1);
    EXPECT_EQ(d4test::u32_at(read_file("T.DBF"), 4), static_cast<std::uint32_t>(kept));
    ASSERT_EQ(d4close_current(), 0);
  }
}

TEST_F(D4FailureReturnsTest, AStraySideFileWithoutThePackByteIsLeftToWhoeverPacks) {
  write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, {"A1"}));
  write_file("T.DBF.PACK", "DBKPACK1 another program's pack, nothing moved yet");
  EXPECT_EQ(d4pack_unfinished("T"), 0);
  // Opened shared, the pack may be under way in another program: its side
  // file stays. Opened alone, nobody else can be packing: it goes.
  ASSERT_GE(d4open_shared("T"), 0) << last_error();
  EXPECT_EQ(d4record_count(), 1);
  EXPECT_TRUE(std::filesystem::exists("T.DBF.PACK"));
  ASSERT_EQ(d4close_current(), 0);
  ASSERT_GE(d4open_table("T"), 0) << last_error();
  EXPECT_FALSE(std::filesystem::exists("T.DBF.PACK"));
  EXPECT_EQ(d4record_count(), 1);
}

TEST_F(D4FailureReturnsTest, ACutAnotherProgramMadeAfterTheAppendsWereReleasedIsNotHidden) {
  write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, {"A1", "A2"}));
  ASSERT_GE(d4open_shared("T"), 0);
  ASSERT_EQ(f4put_text(f4ref("REF"), "A3"), 0);
  ASSERT_EQ(d4add_record(), 0);
  ASSERT_EQ(d4release(-1), 0);
  EXPECT_EQ(d4test::u32_at(read_file("T.DBF"), 4), 3u) << "the release wrote the count";
  // Another program cuts the file back to one record.
  ASSERT_EQ(::truncate("T.DBF", 32 + 32 + 1 + 3), 0);
  ASSERT_EQ(d4close_current(), 0);
  EXPECT_EQ(d4test::u32_at(read_file("T.DBF"), 4), 3u)
      << "the header still says how many records there were";
}

TEST_F(D4FailureReturnsTest, StepsAtTheEndInIndexOrderStayThere) {
  write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, {"B2", "A1"}));
  ASSERT_GE(d4open_table("T"), 0);
  ASSERT_GE(i4create_file("TREF", "REF", 0), 0) << last_error();
  ASSERT_EQ(d4last(), 0);
  ASSERT_EQ(d4step(1), 3);
  for (std::int32_t n : {0, 1, 5}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(d4step(n), 3);
    EXPECT_EQ(d4at_end(), 1);
    EXPECT_EQ(buffer(), "   ");
  }
  EXPECT_EQ(d4step(-1), 0);
  EXPECT_STREQ(f4as_text(f4ref("REF")), "B2");
}

TEST_F(D4FailureReturnsTest, AnAppendSideFileCountingMoreRecordsThanThereAreIsRefused) {
  // The count before the append has its high byte set: far more records
  // than the table holds, so the side file is not to be believed.
  write_file("T.DBF", table_bytes({{"REF", 'C', 2}}, {"A1", "A2"}));
  const std::string before = read_file("T.DBF");
  write_file("T.DBF.APPEND", append_side(0x01000001u, 3, 1));
  EXPECT_EQ(d4open_table("T"), -1);
  EXPECT_EQ(last_error(),
            report(120, {"T.DBF", "Import not finished: its side file is damaged"}));
  EXPECT_EQ(read_file("T.DBF"), before) << "nothing was cut";
}

TEST_F(D4FailureReturnsTest, AnAppendOfMoreThanOneWriteLandsEveryRecordInItsPlace) {
  // Records of 1000 bytes, 1100 of them: more than one write's worth.
  write_file("T.DBF", table_bytes({{"ID", 'C', 5}, {"REST", 'C', 994}}, {"00000"}));
  ASSERT_GE(d4open_table("T"), 0);
  constexpr int kCount = 1100, kLength = 1000;
  std::string records;
  for (int i = 1; i <= kCount; ++i) {
    char id[6];
    std::snprintf(id, sizeof id, "%05d", i);
    std::string r = std::string(" ") + id;
    r.resize(kLength, static_cast<char>('a' + i % 26));
    records += r;
  }
  ASSERT_EQ(d4append_all(reinterpret_cast<const unsigned char*>(records.data()), kCount), 0)
      << last_error();
  ASSERT_EQ(d4close_current(), 0);
  const std::string bytes = read_file("T.DBF");
  const std::size_t header = 32 + 2 * 32 + 1;
  ASSERT_EQ(bytes.size(), header + (kCount + 1) * kLength + 1);
  EXPECT_TRUE(bytes.compare(header + kLength, records.size(), records) == 0);
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_EQ(d4test::u32_at(bytes, 4), static_cast<std::uint32_t>(kCount + 1));
}

}  // namespace
