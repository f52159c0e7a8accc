// d4create_table: the new table opens with its fields as described and no
// records; a field list that cannot be a table and an existing file are
// refused with their reports, leaving no file or the old one as it was.
#include <filesystem>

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
