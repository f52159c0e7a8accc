// d4create_table: the new table opens with its fields as described and no
// records; a field list that cannot be a table and an existing file are
// refused with their reports, leaving no file or the old one as it was.
#include <filesystem>
#include <string>
#include <vector>

#include "d4_fixture.h"

namespace {

using d4test::TableTest;

TEST_F(TableTest, CreateTableOpensWithItsFieldsAndNoRecords) {
  const D4FieldSpec fields[] = {{"ref", 'C', 6, 0}, {"AMOUNT", 'n', 8, 2}, {"WHEN", 'D', 0, 0},
                                {"DONE", 'L', 1, 0}};
  ASSERT_EQ(d4create_table("ledger", fields, 4), 0) << last_error();
  EXPECT_TRUE(errors().empty());
  ASSERT_GE(d4open_table("LEDGER"), 0);
  EXPECT_EQ(d4record_count(), 0);
  const std::int32_t amount = f4ref("AMOUNT");
  EXPECT_EQ(f4type_of(amount), 'N');
  EXPECT_EQ(f4width_of(amount), 8);
  EXPECT_EQ(f4decimals_of(amount), 2);
  EXPECT_EQ(f4width_of(f4ref("WHEN")), 8);
  EXPECT_GE(f4ref("REF"), 0);
  EXPECT_EQ(current()->record_length, 1 + 6 + 8 + 8 + 1);
  const std::string bytes = d4test::read_file("LEDGER.DBF");
  EXPECT_EQ(bytes.substr(1, 3), std::string("\x7E\x07\x04", 3)) << "today's date";
  EXPECT_EQ(bytes[29], '\x01') << "code page 437";
}

// A record of 256 bytes or more and a header of more than 255 bytes keep
// the high bytes of their lengths (both 16-bit, low byte first), and the
// table opens and stores its records at those lengths.
TEST_F(TableTest, LengthsOver255KeepTheirHighBytes) {
  std::vector<D4FieldSpec> fields;
  const char* names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  for (const char* n : names) fields.push_back({n, 'C', 30, 0});  // 1 + 300 bytes
  ASSERT_EQ(d4create_table("WIDE", fields.data(), static_cast<int>(fields.size())), 0) << last_error();
  std::string bytes = d4test::read_file("WIDE.DBF");
  const int header = 32 + 32 * 10 + 1;  // 353
  EXPECT_EQ(static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8, header);
  EXPECT_EQ(static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8, 301);
  const std::int16_t t = d4open_table("WIDE");
  ASSERT_GE(t, 0);
  EXPECT_EQ(d4record_length_of(t), 301);
  EXPECT_EQ(d4header_length_of(t), header);
  ASSERT_EQ(f4put_text(f4ref("J"), "last"), 0);
  ASSERT_EQ(f4put_text(f4ref("A"), "first"), 0);
  ASSERT_EQ(d4add_record(), 0);
  ASSERT_EQ(d4close_every(), 0);
  bytes = d4test::read_file("WIDE.DBF");
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(header + 301 + 1));
  EXPECT_EQ(bytes.substr(header, 6), " first");
  EXPECT_EQ(bytes.substr(header + 1 + 270, 4), "last");
  ASSERT_GE(d4open_table("WIDE"), 0);
  ASSERT_EQ(d4first(), 0);
  EXPECT_STREQ(f4as_text(f4ref("J")), ("last" + std::string(26, ' ')).c_str());
}

TEST_F(TableTest, CreateTableRefusals) {
  const D4FieldSpec twice[] = {{"A", 'C', 1, 0}, {"a", 'N', 2, 0}};
  EXPECT_EQ(d4create_table("NEW", twice, 2), -1);
  EXPECT_EQ(last_error(), d4test::report(100, {"NEW.DBF", "field \"A\" is named twice"}));
  const D4FieldSpec wide[] = {{"A", 'N', 20, 0}};
  EXPECT_EQ(d4create_table("NEW", wide, 1), -1);
  EXPECT_EQ(last_error(),
            d4test::report(100, {"NEW.DBF", "a numeric field is 1 to 19 characters wide"}));
  EXPECT_EQ(d4create_table("NEW", wide, 0), -1);
  EXPECT_FALSE(std::filesystem::exists("NEW.DBF"));

  d4test::write_file("OLD.DBF", "keep");
  const D4FieldSpec one[] = {{"A", 'C', 1, 0}};
  EXPECT_EQ(d4create_table("OLD", one, 1), -1);
  EXPECT_EQ(last_error().rfind(d4test::report(100, {"OLD.DBF"}), 0), 0u) << last_error();
  EXPECT_EQ(d4test::read_file("OLD.DBF"), "keep");
}

}  // namespace
