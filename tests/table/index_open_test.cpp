// Opening index files: every header check with its error number, the key
// type checks on a blank record, the expression cut at byte 279, a short
// header, and damaged blocks, which end in the fatal inconsistent-path
// report instead of being followed, read past or looped on.
#include <unistd.h>

#include "index_fixture.h"

namespace {

using d4test::read_file;
using d4test::report;
using d4test::u32_at;
using d4test::write_file;
using dbkit::platform::ProcessExit;

class IndexOpenTest : public ixtest::IndexTest {
 protected:
  // PEOPLE: NAME C10, AGE N3; `n` records NAME000, NAME001, ...
  void make_people(int n) {
    std::vector<std::string> records;
    for (int i = 0; i < n; ++i) {
      char r[32];
      std::snprintf(r, sizeof r, "NAME%03d   %3d", i, i % 90);
      records.push_back(r);
    }
    ASSERT_GE(make_table("PEOPLE.DBF", {{"NAME", 'C', 10}, {"AGE", 'N', 3, 0}}, records), 0);
  }
  // Builds NAMES.NDX (and AGES.NDX) on PEOPLE, closes and reopens the table.
  void build(int n) {
    make_people(n);
    ASSERT_GE(i4create_file("NAMES", "NAME", 0), 0);
    ASSERT_GE(i4create_file("AGES", "AGE", 0), 0);
    d4close_every();
    ASSERT_GE(d4open_table("PEOPLE"), 0);
  }
  static void patch16(std::string& f, std::size_t at, int v) {
    f[at] = char(v & 0xFF);
    f[at + 1] = char(v >> 8);
  }
  static void patch32(std::string& f, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = char(v >> (8 * i));
  }
};

TEST_F(IndexOpenTest, HeaderChecks) {
  build(3);
  const std::string good_c = read_file("NAMES.NDX");
  const std::string good_n = read_file("AGES.NDX");
  struct Case {
    const char* what;
    bool numeric_file;
    std::size_t at;
    int value;
    int error;
  } cases[] = {
      {"key length 0", false, 12, 0, 320},
      {"key length 101", false, 12, 101, 320},
      {"entry length below key length + 8", false, 18, 17, 320},
      {"3 keys per block", false, 14, 3, 320},
      {"51 keys per block", false, 14, 51, 320},
      {"keys x entry length over 504", false, 14, 26, 320},
      {"numeric flag on character keys", false, 16, 1, 360},
      {"character key of another length", false, 12, 9, 360},
      {"numeric key not 8 long", true, 12, 4, 360},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string f = c.numeric_file ? good_n : good_c;
    patch16(f, c.at, c.value);
    write_file("BAD.NDX", f);
    const std::size_t before = errors().size();
    EXPECT_EQ(i4open_file("BAD"), -1);
    ASSERT_EQ(errors().size(), before + 1);
    EXPECT_EQ(last_error(), report(c.error, {"BAD.NDX"}));
    EXPECT_EQ(i4lookup("BAD"), -1);  // nothing left open
  }
  // A numeric expression in a header whose numeric flag is clear is
  // accepted, and its keys are reals.
  std::string f = good_n;
  patch16(f, 16, 0);
  write_file("FLAGLESS.NDX", f);
  const std::int16_t i = i4open_file("FLAGLESS");
  ASSERT_GE(i, 0);
  EXPECT_EQ(i4type_of(i), 'N');
  EXPECT_EQ(d4seek_number(1), 0);
  EXPECT_EQ(d4record_number(), 2);
}

TEST_F(IndexOpenTest, KeyTypeChecksAndShortHeader) {
  build(3);
  std::string f = read_file("NAMES.NDX");
  std::memset(f.data() + 24, 0, 256);
  std::memcpy(f.data() + 24, "NAME = 'X'", 10);
  write_file("LOGICAL.NDX", f);
  EXPECT_EQ(i4open_file("LOGICAL"), -1);
  EXPECT_EQ(last_error(), report(350, {"LOGICAL.NDX"}));

  write_file("SHORT.NDX", f.substr(0, 279));
  EXPECT_EQ(i4open_file("SHORT"), -1);
  EXPECT_EQ(last_error(), report(140, {"SHORT.NDX"}));

  EXPECT_EQ(i4open_file("MISSING"), -1);
  EXPECT_EQ(last_error(), report(120, {"MISSING.NDX"}));
}

TEST_F(IndexOpenTest, CreationRefusesAnExpressionTheHeaderCannotHold) {
  make_people(2);
  std::string text = "NAME";
  for (int k = 0; k < 84; ++k) text += "+''";  // 256 characters
  EXPECT_EQ(i4create_file("TOOLONG", text.c_str(), 0), -1);
  EXPECT_EQ(last_error(), report(370, {"TOOLONG.NDX", "Expression:", text}));
  EXPECT_EQ(access("TOOLONG.NDX", F_OK), -1);
  text.resize(253);
  text += "  ";  // 255 characters, the most the header holds
  EXPECT_GE(i4create_file("LONGEST", text.c_str(), 0), 0) << last_error();
  EXPECT_EQ(std::string(read_file("LONGEST.NDX").data() + 24), text);
}

TEST_F(IndexOpenTest, ExpressionWithoutItsZeroByteIsCutAtByte279) {
  build(3);
  std::string f = read_file("NAMES.NDX");
  std::memset(f.data() + 24, ' ', 256 + 232);  // blanks over the whole rest of the block
  std::memcpy(f.data() + 24, "NAME", 4);
  write_file("LONG.NDX", f);
  const std::int16_t i = i4open_file("LONG");
  ASSERT_GE(i, 0) << last_error();
  EXPECT_EQ(d4seek_text("NAME001"), 1);
  EXPECT_EQ(d4record_number(), 2);
}

TEST_F(IndexOpenTest, DamagedBlocksAreAnInconsistentPath) {
  build(200);  // a root over 8 leaves
  const std::string good = read_file("NAMES.NDX");
  const std::uint32_t root = u32_at(good, 0);
  const std::uint32_t count = u32_at(good, 4);
  const std::size_t r = root * 512;
  ASSERT_GE(u32_at(good, r), 2u) << "the root is an interior block";
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
  } cases[] = {
      {"key count above keys per block", r, 26},
      {"child at the block count", r + 4 + 20, count},
      {"child 0 in an interior block", r + 4 + 20, 0},
      {"child far past the file", r + 4 + 20, 0x7FFFFFFF},
      {"child pointing back at the root", r + 4 + 20, root},
      {"root at the block count", 0, count},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string f = good;
    patch32(f, c.at, c.value);
    write_file("NAMES.NDX", f);
    ASSERT_GE(i4open_file("NAMES"), 0);
    // NAME030 lies under the second child of the root.
    EXPECT_THROW(d4seek_text("NAME030"), ProcessExit);
    EXPECT_EQ(last_error(), report(950, {"b4get"}));
    d4close_every();
    ASSERT_GE(d4open_table("PEOPLE"), 0);
  }
}

TEST_F(IndexOpenTest, DamageMetWhileSkippingIsReportedAsTheSkips) {
  build(200);
  std::string f = read_file("NAMES.NDX");
  const std::uint32_t root = u32_at(f, 0);
  patch32(f, root * 512 + 4 + 20, root);  // second child: the root itself
  write_file("NAMES.NDX", f);
  ASSERT_GE(i4open_file("NAMES"), 0);
  ASSERT_EQ(d4first(), 0);
  EXPECT_THROW(d4step(30), ProcessExit);
  EXPECT_EQ(last_error(), report(950, {"i4skip"}));
}

TEST_F(IndexOpenTest, SkipFailureIsNotAShortSkip) {
  build(200);
  const std::int16_t i = i4open_file("NAMES");
  ASSERT_GE(i, 0);
  ASSERT_EQ(d4first(), 0);
  ASSERT_EQ(d4release(-1), 0);
  // Another program changes the index: its counter moves and the second
  // leaf now lies past the end of the file.
  std::string f = read_file("NAMES.NDX");
  const std::uint32_t root = u32_at(f, 0);
  patch32(f, 8, u32_at(f, 8) + 1);
  patch32(f, 4, 5000);
  patch32(f, root * 512 + 4 + 20, 4000);
  write_file("NAMES.NDX", f);
  EXPECT_EQ(i4skip(i, 30), kI4SkipFailed);
  EXPECT_EQ(last_error(), report(140, {"NAMES.NDX"}));
  ASSERT_EQ(d4first(), 0);
  EXPECT_EQ(d4step(30), -1);
  EXPECT_EQ(d4step(-1), 1);  // a real short skip backward
  EXPECT_EQ(d4record_number(), 1);
}

TEST_F(IndexOpenTest, HeaderRewrittenByAnotherProgramIsCheckedAgain) {
  build(3);
  ASSERT_GE(i4open_file("NAMES"), 0);
  ASSERT_EQ(d4seek_text("NAME001"), 1);
  ASSERT_EQ(d4release(-1), 0);
  const std::string good = read_file("NAMES.NDX");
  std::string f = good;
  patch16(f, 12, 300);  // a key longer than any key buffer
  write_file("NAMES.NDX", f);
  EXPECT_EQ(d4seek_text("NAME001"), -1);
  EXPECT_EQ(last_error(), report(320, {"NAMES.NDX"}));
  f = good;
  patch16(f, 12, 9);  // sound, but not the key the index was opened with
  write_file("NAMES.NDX", f);
  EXPECT_EQ(d4seek_text("NAME001"), -1);
  EXPECT_EQ(last_error(), report(360, {"NAMES.NDX"}));
  write_file("NAMES.NDX", good);
  EXPECT_EQ(d4seek_text("NAME002"), 1);
  EXPECT_EQ(d4record_number(), 3);
}

}  // namespace
