// File services: name completion, the open modes (never touching an
// existing file on create, never following a link), the case-insensitive
// fallback for names and the refusal of names too long to keep.
#include <sys/stat.h>
#include <unistd.h>

#include "d4_fixture.h"
#include "dbkit/table/u4.h"

namespace {

using d4test::read_file;
using d4test::report;
using d4test::write_file;

class U4Test : public d4test::TableTest {};

TEST(U4DefaultExt, CompletesTheLastComponentOnly) {
  struct Case {
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"invest1", ".DBF", "INVEST1.DBF"},
      {"INVEST1.DBF", ".NDX", "INVEST1.DBF"},
      {"inv5.ndx", ".NDX", "INV5.NDX"},
      {"data.dir/invest1", ".DBF", "data.dir/INVEST1.DBF"},
      {"Data\\sub.x\\fcb1", ".DBF", "Data\\sub.x\\FCB1.DBF"},
      {"Books/fcb2.old", ".DBF", "Books/FCB2.OLD"},
      {"fcbind1   ", "NDX", "FCBIND1.NDX"},
      {"", ".DBF", ".DBF"},
  };
  for (const Case& c : cases) {
    char out[kU4NameBuffer];
    EXPECT_STREQ(u4default_ext(out, c.name, c.ext), c.expected) << c.name;
  }
  // The whole name is taken; one the storage cannot hold gives nullptr.
  std::string longname(70, 'a');
  char out[kU4NameBuffer];
  ASSERT_NE(u4default_ext(out, longname.c_str(), ".DBF"), nullptr);
  EXPECT_EQ(std::string(out), std::string(70, 'A') + ".DBF");
  std::string too_long(kU4NameMax - 3, 'a');
  EXPECT_EQ(u4default_ext(out, too_long.c_str(), ".DBF"), nullptr);
  EXPECT_STREQ(out, "");
}

TEST_F(U4Test, CreateNewNeverTouchesAnExistingFileOrFollowsALink) {
  write_file("KEEP.DBF", "precious");
  EXPECT_EQ(u4file_open("KEEP.DBF", 1), -1);
  EXPECT_EQ(last_error(), report(100, {"KEEP.DBF"}));
  EXPECT_EQ(read_file("KEEP.DBF"), "precious");

  std::size_t before = errors().size();
  EXPECT_EQ(u4file_open("KEEP.DBF", 9), -1);
  EXPECT_EQ(errors().size(), before) << "mode + 8 is quiet";

  write_file("target", "other");
  ASSERT_EQ(symlink("target", "LINK.DBF"), 0);
  EXPECT_EQ(u4file_open("LINK.DBF", 1), -1);
  EXPECT_EQ(read_file("target"), "other");

  // A file that differs only in case counts as existing.
  write_file("lower.dbf", "x");
  EXPECT_EQ(u4file_open("LOWER.DBF", 1), -1);
  EXPECT_FALSE(std::filesystem::exists("LOWER.DBF"));

  int fd = u4file_open("NEW.DBF", 1);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(u4file_close(fd), 0);
  struct stat st {};
  ASSERT_EQ(stat("NEW.DBF", &st), 0);
  EXPECT_EQ(st.st_size, 0);
  EXPECT_TRUE(st.st_mode & S_IRUSR);
  EXPECT_TRUE(st.st_mode & S_IWUSR);
}

TEST_F(U4Test, ReplaceRemovesFirstAndMissingFilesReportTheirModeError) {
  write_file("OLD.NDX", "old contents");
  int fd = u4file_open("OLD.NDX", 2);
  ASSERT_GE(fd, 0);
  u4file_close(fd);
  EXPECT_EQ(read_file("OLD.NDX"), "");

  EXPECT_EQ(u4file_open("MISSING.DBF", 0), -1);
  EXPECT_EQ(last_error(), report(120, {"MISSING.DBF"}));
  EXPECT_EQ(u4file_open("MISSING.DBF", 4), -1);
  EXPECT_EQ(last_error(), report(120, {"MISSING.DBF"}));
  EXPECT_EQ(u4file_open("MISSING.DBF", 3), -1);
  EXPECT_EQ(last_error(), report(100, {"MISSING.DBF"}));
  std::size_t before = errors().size();
  EXPECT_EQ(u4file_open("MISSING.DBF", 12), -1);
  EXPECT_EQ(errors().size(), before);
}

TEST_F(U4Test, NamesDifferingOnlyInCaseAreFoundWhenUnique) {
  std::filesystem::create_directory("Books");
  write_file("Books/invest1.dbf", "lower");
  int fd = u4file_open("Books/INVEST1.DBF", 0);
  ASSERT_GE(fd, 0);
  u4file_close(fd);

  // The exact name wins over case variants.
  write_file("FCB1.DBF", "exact");
  write_file("fcb1.dbf", "variant");
  fd = u4file_open("FCB1.DBF", 0);
  ASSERT_GE(fd, 0);
  u4file_close(fd);

  // Two variants and no exact name: which one was meant cannot be told.
  write_file("fcb2.dbf", "a");
  write_file("Fcb2.Dbf", "b");
  EXPECT_EQ(u4file_open("FCB2.DBF", 0), -1);
  EXPECT_EQ(last_error(), report(120, {"FCB2.DBF"}));
  // The directory part keeps its case.
  EXPECT_EQ(u4file_open("BOOKS/INVEST1.DBF", 0), -1);
}

TEST_F(U4Test, NamesAreUsedWholeAndOnesPastThePathLimitRefused) {
  // A file whose name is the first 64 characters of a longer one is never
  // taken for it.
  std::string cut(64, 'A');
  write_file(cut, "would be the wrong file");
  std::string name = cut + "B";
  EXPECT_EQ(u4file_open(name.c_str(), 0), -1);
  EXPECT_EQ(last_error(), report(120, {name}));
  EXPECT_STREQ(u4open_reason(), "no such file");
  write_file(name, "right");
  int fd = u4file_open(name.c_str(), 0);
  EXPECT_GE(fd, 0);
  u4file_close(fd);

  // Through the table layer: long names open, and are told apart from the
  // open table whose name they begin with.
  std::string kept(90, 'K');
  write_file(kept + ".DBF", d4test::table_bytes({{"A", 'C', 3}}));
  std::int16_t open = d4open_table(kept.c_str());
  ASSERT_GE(open, 0);
  EXPECT_STREQ(d4table(open)->name, (kept + ".DBF").c_str());
  EXPECT_EQ(d4open_table((kept + ".DBFX").c_str()), -1);
  EXPECT_EQ(d4find_open((kept + ".DBFX").c_str()), -1);
  EXPECT_EQ(d4find_open(kept.c_str()), open);

  // Past the system's path limit: refused with the mode's error.
  std::string past;
  while (past.size() <= static_cast<std::size_t>(kU4NameMax)) past += "d/";
  EXPECT_EQ(u4file_open((past + "X").c_str(), 1), -1);
  EXPECT_EQ(last_error(), report(100, {past + "X"}));
  EXPECT_STREQ(u4open_reason(), "name too long");
}

TEST_F(U4Test, RegionLockErrorsOtherThanBusyAreError400) {
  int fd = u4file_open("LOCKED.DBF", 1);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(u4lock_region(fd, kU4LockBase, 1, 0), 0);
  u4file_close(fd);
  // A handle that is not open: EBADF.
  EXPECT_EQ(u4lock_region(fd, kU4LockBase, 1, 1), -1);
  EXPECT_EQ(last_error(), report(400, {"errno", "         9"}));
  EXPECT_EQ(u4unlock_region(fd, kU4LockBase, 1), -1);
  EXPECT_EQ(last_error(), report(450));
}

}  // namespace

namespace {

// The lock wait setting is on or off whatever non-negative value sets it;
// a negative one only asks.
TEST(U4LockWait, SetToOnOrOffAndAsked) {
  const int saved = u4lock_wait(-1);
  struct Case {
    int set;
    int then_asked;
  } cases[] = {{0, 0}, {1, 1}, {5, 1}, {0, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    u4lock_wait(c.set);
    EXPECT_EQ(u4lock_wait(-1), c.then_asked);
  }
  u4lock_wait(saved);
}

}  // namespace
