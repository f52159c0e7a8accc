// Damaged and foreign files: the refusals at open (200, 260) and the
// readings that must stay inside the file and the buffers; a file length
// measured against the header's count, with the marker other writers may
// leave out, a table cut short left as it is by a close and an append, and
// the repair of its count, which marks the table's indexes.
#include "d4_fixture.h"
#include "dbkit/table/index/index.h"

namespace {

using d4test::report;
using d4test::table_bytes;
using d4test::write_file;

// Builds sound table images with table_bytes, bends their bytes or field widths, writes them out
// and opens them through the d4 calls. A refused file must give -1 and leave its report as the
// last error. An odd but readable file must open with a record length worked out from its field
// descriptors. The fixture gives each test its own directory and collects the error lines.
class D4DamagedTest : public d4test::TableTest {
 protected:
  // Low byte first, as the header keeps its 16-bit numbers: 0x8001 is stored as 01 80. Both bytes
  // must already exist in the string.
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
  // The deletion flag counts too: 1 + 20000 + 12767 = 32768, one over the limit. OK.DBF below is
  // one byte narrower and opens.
  write_file("WIDE.DBF", table_bytes({{"A", 'C', 20000}, {"B", 'C', 12767}}));
  EXPECT_EQ(d4open_table("WIDE"), -1);
  EXPECT_EQ(last_error(), report(260));
  // Widths that would wrap a 16-bit sum back to a small length.
  std::vector<d4test::FieldSpec> many;
  // The true length is 1 + 65535 + 65535 = 131071; kept in 16 bits it would end as 65535, or -1 if
  // signed, which is under the limit.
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
  // 1 for the flag plus the 2 of the only field kept; the header was built for both fields and
  // says 6.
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
    // 301 digits and a sign, more than the widest field here (200) can hold.
    f4put_double(ref, -1e300);
    f4put_text(ref, "abc");
  }
  // The loop's last put leaves "abc" in the date field, which fills its 3 bytes exactly.
  EXPECT_EQ(std::string(f4data_at(f4ref("D")), 3), "abc");
  EXPECT_EQ(f4as_double(f4ref("D")), 0.0) << "an illegal date reads as 0";
}

}  // namespace

namespace {

using d4test::read_file;

// Five records of "abc" (record length 4), then whatever the case makes
// of the end of the file.
std::string five_records() {
  return table_bytes({{"A", 'C', 3}}, {"ab1", "ab2", "ab3", "ab4", "ab5"});
}

void set_count(std::string& bytes, std::uint32_t n) {
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
}

TEST_F(D4DamagedTest, LengthIsMeasuredAgainstTheHeaderCount) {
  const std::string good = five_records();
  struct Case {
    const char* what;
    std::string bytes;
    bool fits;
    long long whole, count, cut;
  } cases[] = {
      {"as written, with the end marker", good, true, 5, 5, 1},
      {"no end marker", good.substr(0, good.size() - 1), true, 5, 5, 0},
      {"one other byte after the records", good.substr(0, good.size() - 1) + "x", true, 5, 5, 1},
      {"two bytes after the records", good + "x", false, 5, 5, 2},
      {"cut inside the last record", good.substr(0, good.size() - 3), false, 4, 5, 2},
      {"cut after four records", good.substr(0, good.size() - 5), false, 4, 5, 0},
      {"records past the count",
       [&] {
         std::string b = good;
         set_count(b, 3);
         return b;
       }(),
       false, 5, 3, 1},
      {"an empty table, header only", table_bytes({{"A", 'C', 3}}).substr(0, 65), true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("T.DBF", c.bytes);
    const std::int16_t t = d4open_table("T");
    ASSERT_GE(t, 0);
    D4LengthFit fit;
    ASSERT_EQ(d4length_fit(t, &fit), 0);
    EXPECT_EQ(fit.fits, c.fits);
    EXPECT_EQ(fit.whole_records, c.whole);
    EXPECT_EQ(fit.header_count, c.count);
    EXPECT_EQ(fit.cut_bytes, c.cut);
    EXPECT_EQ(fit.file_length, static_cast<long long>(c.bytes.size()));
    EXPECT_EQ(d4close_current(), 0);
  }
  EXPECT_TRUE(errors().empty()) << last_error();
}

// What a table cut short still says about its loss is its header's count:
// closing it (as a program quitting at once does) or appending to it must
// not lower that count to what is left.
TEST_F(D4DamagedTest, ATableCutShortKeepsItsCountThroughACloseAndRefusesAnAppend) {
  const std::string cut = five_records().substr(0, five_records().size() - 7);
  write_file("T.DBF", cut);
  ASSERT_GE(d4open_table("T"), 0);
  EXPECT_EQ(d4record_count(), 3);
  d4move_to(0);
  f4put_text(f4ref("A"), "new");
  EXPECT_EQ(d4add_record(), -1);
  EXPECT_EQ(last_error(),
            report(160, {"T.DBF", "Cut short: it holds fewer records than its header counts"}));
  EXPECT_EQ(d4close_current(), 0);
  EXPECT_EQ(read_file("T.DBF"), cut) << "nothing written, the count not lowered";

  // A count this process lowered itself (a pack) is written.
  write_file("T.DBF", five_records());
  ASSERT_GE(d4open_table("T"), 0);
  ASSERT_EQ(d4mark_deleted(2), 0);
  ASSERT_EQ(d4pack_deleted(), 0);
  EXPECT_EQ(d4close_current(), 0);
  EXPECT_EQ(d4test::u32_at(read_file("T.DBF"), 4), 4u);
}

TEST_F(D4DamagedTest, TheRepairSetsTheCountToTheWholeRecordsAndMarksTheIndexes) {
  write_file("T.DBF", five_records());
  ASSERT_GE(d4open_table("T"), 0);
  ASSERT_GE(i4create_file("TA", "A", 0), 0);
  ASSERT_EQ(d4close_current(), 0);
  const std::string whole = read_file("T.DBF");
  write_file("T.DBF", whole.substr(0, whole.size() - 3));  // record 5 cut

  ASSERT_GE(d4open_table("T"), 0);
  ASSERT_GE(i4open_to_rebuild("TA"), 0);
  D4LengthFit before;
  ASSERT_EQ(d4repair_count(&before), 0);
  EXPECT_EQ(before.header_count, 5);
  EXPECT_EQ(before.whole_records, 4);
  EXPECT_EQ(d4record_count(), 4);
  ASSERT_EQ(d4close_current(), 0);
  EXPECT_TRUE(errors().empty()) << last_error();

  const std::string repaired = read_file("T.DBF");
  EXPECT_EQ(d4test::u32_at(repaired, 4), 4u);
  EXPECT_EQ(repaired, [&] {
    std::string w = whole.substr(0, whole.size() - 5) + "\x1A";
    set_count(w, 4);
    w.replace(1, 3, repaired.substr(1, 3));  // the date of the repair
    return w;
  }());
  EXPECT_EQ(repaired.substr(1, 3), std::string("\x7E\x07\x04", 3)) << "stamped today";

  // The index still holds record 5's key: refused until rebuilt.
  ASSERT_GE(d4open_table("T"), 0);
  D4LengthFit after;
  ASSERT_EQ(d4length_fit(d4current(-1), &after), 0);
  EXPECT_TRUE(after.fits);
  EXPECT_EQ(i4open_file("TA"), -1);
  EXPECT_EQ(last_error(), report(330, {"TA.NDX", "Left half-changed: the index must be rebuilt"}));
  const std::int16_t i = i4open_to_rebuild("TA");
  ASSERT_GE(i, 0);
  EXPECT_EQ(i4rebuild(i), 0);
  EXPECT_EQ(i4refused(i), 0);

  // A table that fits is left alone, its indexes unmarked.
  const std::string fitting = read_file("T.DBF");
  D4LengthFit fit;
  EXPECT_EQ(d4repair_count(&fit), 0);
  EXPECT_TRUE(fit.fits);
  EXPECT_EQ(d4close_current(), 0);
  EXPECT_EQ(read_file("T.DBF").substr(4), fitting.substr(4));
}

}  // namespace
