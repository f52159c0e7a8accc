// Fields bound to a table's record buffer: what g4from_field places for each
// field type, editing a record in place and writing it, and g4show_field.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbkit/table/d4.h"
#include "get_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace dbkit::keys;

namespace {

// One column of a test table; table_bytes turns it into a field descriptor.
struct FieldDef {
  const char* name;
  char type;
  // Each is stored in a single byte of the descriptor.
  int width, decimals;
};

// The order matters: refs_, the expected values and the numeric indexes in the tests all follow
// it, so refs_[1] is PRICE and refs_[4] the memo.
const FieldDef kFields[] = {
    {"NAME", 'C', 10, 0}, {"PRICE", 'N', 8, 2}, {"BOUGHT", 'D', 8, 0},
    {"FRESH", 'L', 1, 0}, {"NOTES", 'M', 10, 0}, {"QTY", 'F', 5, 0},
};
// The leading blank is the deletion mark. The columns follow without separators, 10 + 8 + 8 + 1 +
// 10 + 5, which makes 43 bytes in all.
const char kRecord[] = " Apple         1.2520240115T         1   12";

// A dBASE III table of the fields holding one record.
std::string table_bytes(const std::vector<FieldDef>& fields, const std::string& record) {
  int nfields = static_cast<int>(fields.size());
  // The header is 32 bytes, 32 more per field and one terminator: 225 for the six fields of
  // kFields. The record length starts at 1 for the deletion mark.
  int header = 32 + 32 * nfields + 1, length = 1;
  for (const FieldDef& f : fields) length += f.width;
  std::string h(32, '\0');
  h[0] = 0x03;
  h[1] = 124;
  h[2] = 1;
  h[3] = 15;
  h[4] = 1;
  // Low byte first: 225 is stored as 0xE1 and 0.
  h[8] = static_cast<char>(header & 0xFF);
  h[9] = static_cast<char>(header >> 8);
  // Only the low byte is written, so the widths and the deletion mark must add up to less than
  // 256.
  h[10] = static_cast<char>(length);
  for (const FieldDef& f : fields) {
    // Zero-filled, so a short name is padded with NULs up to the type at offset 11; names can have
    // ten characters at most.
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name, std::strlen(f.name));
    d[11] = f.type;
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
    h += d;
  }
  h += '\x0D';
  // Nothing checks the length: the caller must pass exactly the deletion mark and the field
  // widths.
  h += record;
  h += '\x1A';
  return h;
}

// Adds an open table, placed on its only record, to the form window of GetTest.
class TableFieldTest : public GetTest {
 protected:
  void SetUp() override {
    GetTest::SetUp();
    screen.set_errors_as_lines(true);
    ASSERT_TRUE(scratch_.make("dbkit-get"));
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before d4open_table reads it.
    std::ofstream("FRUIT.DBF", std::ios::binary)
        << table_bytes({std::begin(kFields), std::end(kFields)}, kRecord);
    d4start();
    table_ = d4open_table("FRUIT");
    ASSERT_GE(table_, 0);
    ASSERT_EQ(d4first(), 0);
    for (const FieldDef& f : kFields) refs_.push_back(f4ref(f.name));
    // Fields are placed in the current window, so the form window is selected last.
    w4current(win);
  }
  void TearDown() override {
    d4close_every();
    scratch_.remove();
    GetTest::TearDown();
  }
  // Reads the file itself and not the record buffer, so it shows what was really written; call it
  // after the tables are closed.
  std::string stored_record() {
    std::ifstream in("FRUIT.DBF", std::ios::binary);
    std::string all(std::istreambuf_iterator<char>(in), {});
    int header = 32 + 32 * static_cast<int>(std::size(kFields)) + 1;
    return all.substr(static_cast<std::size_t>(header), std::strlen(kRecord));
  }

  std::int16_t table_ = -1;
  std::vector<std::int32_t> refs_;
  testfiles::ScratchDir scratch_;
};

TEST_F(TableFieldTest, PlacesAFieldPerTypeOnTheRecordBuffer) {
  struct Expect {
    char type;
    const char* picture;
    int width, decimals;
  } expect[] = {{'C', nullptr, 10, 0}, {'N', nullptr, 8, 2}, {'D', nullptr, 8, -1},
                {'C', "L", 1, 0},      {0, nullptr, 0, 0},   {'N', nullptr, 5, 0}};
  // The index serves as the window row too, so each field gets a line of its own and the memo's
  // row stays empty.
  for (std::size_t k = 0; k < std::size(kFields); ++k) {
    SCOPED_TRACE(kFields[k].name);
    G4Field* f = g4from_field(static_cast<std::int16_t>(k), 0, refs_[k]);
    if (!expect[k].type) {
      EXPECT_EQ(f, nullptr);  // a memo field places nothing
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, expect[k].type);
    // The same address, not just equal text: typing changes the record buffer directly.
    EXPECT_EQ(f->data, f4data_at(refs_[k]));
    if (expect[k].picture)
      EXPECT_STREQ(f->picture, expect[k].picture);
    else
      EXPECT_EQ(f->picture, nullptr);
    g4show_all();
    EXPECT_EQ(f->input_width, expect[k].width);
    EXPECT_EQ(f->display_width, expect[k].width);
    EXPECT_EQ(f->decimals, expect[k].decimals);
  }
  EXPECT_EQ(shown(0, 0, 10), "Apple     ");
  EXPECT_EQ(shown(1, 0, 8), "    1.25");
  EXPECT_EQ(shown(2, 0, 8), "15/01/24");
  EXPECT_EQ(shown(3, 0, 1), "T");
  EXPECT_EQ(shown(5, 0, 5), "   12");
}

// The memo places no field, so the keys go straight from FRESH to QTY. The date and the logical
// field need no Enter, because filling their last position moves on.
TEST_F(TableFieldTest, EditsTheRecordInPlaceAndWritesIt) {
  for (std::size_t k = 0; k < std::size(kFields); ++k)
    g4from_field(static_cast<std::int16_t>(k), 0, refs_[k]);
  keys({ctrl('y')});
  keys({'B', 'a', 'n', 'a', 'n', 'a', kEnter});
  keys({ctrl('y'), '2', '.', '5', kEnter});
  keys({'0', '1', '0', '2', '9', '9'});  // 99 is 1999 in the clock's 2024
  keys({'n'});
  keys({ctrl('y'), '4', '0', kEnter});
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_EQ(std::string(f4as_text(refs_[0])), "Banana    ");
  EXPECT_EQ(std::string(f4as_text(refs_[1])), "    2.50");
  EXPECT_EQ(std::string(f4as_text(refs_[2])), "19990201");
  EXPECT_EQ(std::string(f4as_text(refs_[3])), "N");
  EXPECT_EQ(std::string(f4as_text(refs_[5])), "   40");
  // The form changed only the buffer; this call puts the record in the file, where the memo's ten
  // bytes must come out unchanged.
  ASSERT_EQ(d4write_record(d4record_number()), 0);
  ASSERT_EQ(d4close_every(), 0);
  EXPECT_EQ(stored_record(), " Banana        2.5019990201N         1   40");
  EXPECT_TRUE(screen.error_lines().empty());
}

TEST_F(TableFieldTest, ShowFieldWritesTheStoredValue) {
  for (std::size_t k = 0; k < std::size(kFields); ++k)
    EXPECT_EQ(g4show_field(static_cast<std::int16_t>(k), 3, refs_[k]), 0);
  // One column more than the field's width is read, to see that nothing is drawn beyond it.
  EXPECT_EQ(shown(0, 3, 11), "Apple     \x20");
  EXPECT_EQ(shown(1, 3, 8), "    1.25");
  EXPECT_EQ(shown(2, 3, 9), "15/01/24 ");
  EXPECT_EQ(shown(3, 3, 2), "T ");
  EXPECT_EQ(shown(4, 3, 10), std::string(10, ' '));  // memo: nothing
  EXPECT_EQ(shown(5, 3, 5), "   12");
  // Nothing is placed: a read has no field to edit.
  EXPECT_EQ(g4read_form(), 0);
  // A blank date shows its slashes only.
  ASSERT_EQ(d4move_to(0), 1);
  g4show_field(6, 3, refs_[2]);
  EXPECT_EQ(shown(6, 3, 8), "  /  /  ");
  EXPECT_EQ(g4show_field(7, 3, -1), -1);
}

TEST_F(TableFieldTest, DamagedWidthsStayInsideTheField) {
  // A date field of three characters at the end of the record and a
  // logical field of no width.
  std::ofstream("BAD.DBF", std::ios::binary)
      << table_bytes({{"CODE", 'C', 4, 0}, {"NONE", 'L', 0, 0}, {"WHEN", 'D', 3, 0}},
                     " ABCD199");
  ASSERT_GE(d4open_table("BAD"), 0);
  ASSERT_EQ(d4first(), 0);
  std::int32_t code = f4ref("CODE"), none = f4ref("NONE"), when = f4ref("WHEN");
  EXPECT_EQ(g4from_field(1, 0, none), nullptr);
  G4Field* f = g4from_field(0, 0, when);
  ASSERT_NE(f, nullptr);
  // Three characters cannot hold a date of eight, so the field is edited as plain text.
  EXPECT_EQ(f->type, 'C');
  keys({'2', '0', '2', kEnter});
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_EQ(std::string(f4as_text(code)), "ABCD");
  // Eight bytes cover CODE, WHEN and the byte after the record: it must still be NUL, which shows
  // that the edit stayed within its three characters.
  EXPECT_EQ(std::string(f4data_at(code), 8), std::string("ABCD202\0", 8));
  g4show_field(2, 0, when);
  EXPECT_EQ(shown(2, 0, 3), "202");
}

}  // namespace
