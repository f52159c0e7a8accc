// What a pack leaves behind, seen in the file and in the table's position:
// only the live records, the end-of-file byte right after them (whatever
// lay past the last record is gone), the header's pack byte clear and no
// side file, a count of the records kept, and the table at end of file with
// a blank buffer even when it stood on a record before.
#include <filesystem>

#include "d4_fixture.h"

namespace {

using d4test::read_file;
using d4test::table_bytes;
using d4test::u32_at;
using d4test::write_file;

class D4PackResultTest : public d4test::TableTest {};

TEST_F(D4PackResultTest, LeavesOnlyTheLiveRecordsTheMarkerAndAClearPackByte) {
  struct Case {
    const char* name;
    std::vector<std::string> records;  // each with its deletion flag
    std::string after_records;         // bytes past the records (marker included)
    std::vector<std::string> kept;
  } cases[] = {
      {"nothing deleted, stray bytes after the marker",
       {" A1", " A2", " A3"}, "\x1A" "ab", {" A1", " A2", " A3"}},
      {"the only record deleted", {"*A1"}, "\x1A", {}},
      {"an empty table", {}, "\x1A", {}},
      {"first and last deleted", {"*A1", " A2", "xA3", " A4", "*A5"}, "\x1A", {" A2", " A4"}},
  };
  const std::vector<d4test::FieldSpec> fields = {{"REF", 'C', 2}};
  const std::size_t header = 32 + 32 + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = table_bytes(fields, c.records, true);
    bytes.pop_back();  // the marker table_bytes put there
    write_file("T.DBF", bytes + c.after_records);
    ASSERT_GE(d4open_table("T"), 0);
    // Standing on a record (or at the end of an empty table) before the pack.
    const int first = d4first();
    ASSERT_EQ(first, c.records.empty() ? 3 : 0);
    ASSERT_EQ(d4pack_deleted(), 0) << last_error();
    EXPECT_EQ(d4at_end(), 1);
    EXPECT_EQ(d4record_number(), 1);
    EXPECT_EQ(buffer(), "   ") << "the buffer is blank";
    EXPECT_EQ(d4record_count(), static_cast<std::int32_t>(c.kept.size()));

    const std::string after = read_file("T.DBF");
    std::string expected_records;
    for (const std::string& r : c.kept) expected_records += r;
    ASSERT_EQ(after.size(), header + expected_records.size() + 1);
    EXPECT_EQ(after.substr(header), expected_records + "\x1A");
    EXPECT_EQ(after[14], '\0') << "the pack byte is cleared";
    EXPECT_FALSE(std::filesystem::exists("T.DBF.PACK"));
    ASSERT_EQ(d4close_current(), 0);
    EXPECT_EQ(u32_at(read_file("T.DBF"), 4), c.kept.size());
    EXPECT_EQ(d4pack_unfinished("T"), 0);
  }
}

}  // namespace
