// Damaged and foreign files: the refusals at open (200, 260) and the
// readings that must stay inside the file and the buffers.
#include "d4_fixture.h"

namespace {

using d4test::report;
using d4test::table_bytes;
using d4test::write_file;

class D4DamagedTest : public d4test::TableTest {
 protected:
  static void set16(std::string& s, std::size_t at, int v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
};

TEST_F(D4DamagedTest, HeadersThatCannotBeReadAreNotADatabase) {
  std::string good = table_bytes({{"A", 'C', 3}}, {"abc"});
  std::string negative = good;
  set16(negative, 8, 0x8001);
  std::string beyond = good;
  set16(beyond, 8, 4000);
  // A header length that leaves no room for a single field descriptor:
  // the records would start inside the file header, and writing one would
  // overwrite the version, date and count.
  std::string inside = good;
  set16(inside, 8, 12);
  std::string no_field = good;
  set16(no_field, 8, 33);
  std::string terminator_first = good;
  terminator_first[32] = 0x0D;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"nine bytes", good.substr(0, 9)},
      {"negative header length", negative},
      {"header longer than the file", beyond},
      {"header length 12, inside the file header", inside},
      {"header length 33, no descriptor", no_field},
      {"terminator where the first descriptor starts", terminator_first},
  };
  write_file("GOOD.DBF", good);
  write_file("OTHER.DBF", good);
  std::int16_t kept = d4open_table("GOOD");
  d4open_table("OTHER");
  d4current(kept);
  for (const Case& c : cases) {
    write_file("BAD.DBF", c.bytes);
    EXPECT_EQ(d4open_table("BAD"), -1) << c.what;
    EXPECT_EQ(last_error(), report(200, {"BAD.DBF"})) << c.what;
    EXPECT_EQ(d4current(-1), kept) << c.what << ": the current table stays current";
    EXPECT_EQ(d4find_open("BAD"), -1) << c.what << ": the slot is freed";
  }
}

TEST_F(D4DamagedTest, RecordLengthOver32767IsError260AndWidthsCannotWrap) {
  write_file("WIDE.DBF", table_bytes({{"A", 'C', 20000}, {"B", 'C', 12767}}));
  EXPECT_EQ(d4open_table("WIDE"), -1);
  EXPECT_EQ(last_error(), report(260));
  // Widths that would wrap a 16-bit sum back to a small length.
  std::vector<d4test::FieldSpec> many;
  for (int i = 0; i < 2; ++i) many.push_back({"F" + std::to_string(i), 'C', 65535});
  write_file("WRAP.DBF", table_bytes(many));
  EXPECT_EQ(d4open_table("WRAP"), -1);
  EXPECT_EQ(last_error(), report(260));
  write_file("OK.DBF", table_bytes({{"A", 'C', 20000}, {"B", 'C', 12766}}));
  ASSERT_GE(d4open_table("OK"), 0);
  EXPECT_EQ(current()->record_length, 32767);
}

TEST_F(D4DamagedTest, DescriptorsAreReadOnlyWholeAndNamesAreCutAtTen) {
  std::string bytes = table_bytes({{"ABCDEFGHIJK", 'C', 2}, {"SECOND", 'N', 3}},
                                  {"xy 42"});
  // No terminator, and a header length that ends inside the second
  // descriptor: only the first is a field.
  bytes[32 + 64] = 'Z';
  set16(bytes, 8, 32 + 32 + 20);
  write_file("ODD.DBF", bytes);
  ASSERT_GE(d4open_table("ODD"), 0);
  D4Table* t = current();
  ASSERT_EQ(t->field_count, 1);
  EXPECT_STREQ(t->fields[0].name, "ABCDEFGHIJ");
  EXPECT_EQ(t->record_length, 3) << "the stored record length is not used";
  EXPECT_GE(f4ref("ABCDEFGHIJ"), 0);
  // Records start at the stored header length, wherever that falls.
  EXPECT_EQ(d4first(), 0);
  EXPECT_EQ(t->header_length, 84);
}

TEST_F(D4DamagedTest, OddTypesAndWidthsReadSafely) {
  std::string bytes = table_bytes(
      {{"D", 'D', 3}, {"L", 'L', 0}, {"Q", '?', 4}, {"N", 'N', 200, 190}},
      {"199" + std::string("junk") + std::string(200, '9')});
  write_file("ODD.DBF", bytes);
  ASSERT_GE(d4open_table("ODD"), 0);
  ASSERT_EQ(d4first(), 0);
  for (int i = 0; i < 4; ++i) {
    std::int32_t ref = (static_cast<std::int32_t>(d4current(-1)) << 16) | i;
    f4as_double(ref);
    f4as_int(ref);
    f4as_logical(ref);
    ASSERT_NE(f4as_text(ref), nullptr);
    EXPECT_EQ(std::strlen(f4as_text(ref)),
              static_cast<std::size_t>(std::min(f4width_of(ref), 256)));
    f4put_double(ref, 1.5);
    f4put_double(ref, -1e300);
    f4put_text(ref, "abc");
  }
  EXPECT_EQ(std::string(f4data_at(f4ref("D")), 3), "abc");
  EXPECT_EQ(f4as_double(f4ref("D")), 0.0) << "an illegal date reads as 0";
}

}  // namespace
