// Windows whose output goes to a device handle: line ends, blanks in pieces,
// a form feed on a move back, wrapping at the width, no drawing, and a
// printer file that cannot be written reported once per direction.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "screen_fixture.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/report_line.h"

namespace {

class DeviceWindow : public WindowTest {
 protected:
  std::string out() const { return screen.output(4); }
};

TEST_F(DeviceWindow, RowsBecomeLineEndsColumnsBlanksAndGoingBackANewPage) {
  w4new(0, 0, 24, 79);
  EXPECT_EQ(w4output_to(4), -1);
  w4put_text(0, 5, "A");
  w4put_text(2, 0, "B");
  EXPECT_EQ(out(), "     A\r\n\r\nB");
  screen.clear_output();
  w4put_text(1, 0, "C");
  EXPECT_EQ(out(), "\f\r\nC");
  EXPECT_EQ(w4cursor_row(), 1);
  EXPECT_EQ(w4cursor_col(), 1);
  screen.clear_output();
  w4put_text(1, 0, "D");  // same row, earlier column: back is a new page
  EXPECT_EQ(out(), "\f\r\nD");
}

TEST_F(DeviceWindow, BlanksGoOutInPiecesOfAtMost80) {
  w4new(0, 0, 24, 249);  // 250 columns, wider than any screen
  w4output_to(4);
  screen.device_writes.clear();
  w4move_to(0, 170);
  EXPECT_EQ(out(), std::string(170, ' '));
  ASSERT_EQ(screen.device_writes.size(), 3u);
  EXPECT_EQ(screen.device_writes[0].second, 80u);
  EXPECT_EQ(screen.device_writes[1].second, 80u);
  EXPECT_EQ(screen.device_writes[2].second, 10u);
  EXPECT_EQ(w4cursor_col(), 170);
}

TEST_F(DeviceWindow, TextWrapsAtTheWidthWithoutWrappingRows) {
  w4new(0, 0, 1, 9);  // 2 rows of 10
  w4output_to(1);
  w4put_text(0, 0, "0123456789abcdefghijKLMNO");
  EXPECT_EQ(screen.output(1), "0123456789\r\nabcdefghij\r\nKLMNO");
  EXPECT_EQ(w4cursor_row(), 2);  // rows go on past the window's height
  EXPECT_EQ(w4cursor_col(), 5);
  w4put_text(0, 12, "x");  // folds to row 1, column 2: before the position
  EXPECT_EQ(screen.output(1).substr(screen.output(1).size() - 6), "\f\r\n  x");
}

TEST_F(DeviceWindow, NumbersPositionsFormFeedAndNoDrawing) {
  screen.fill('.', 7);
  w4new(5, 5, 10, 60);
  w4output_to(4);
  w4show(-1);  // a device window is never drawn
  EXPECT_EQ(screen.ch(5, 5), '.');
  EXPECT_EQ(w4record(w4current(-1))->shown, 0);
  w4put_long(0, 0, -42, 5);
  w4put_double(0, 6, 2.5, 6, 2);
  EXPECT_EQ(out(), "  -42   2.50");
  w4set_position(3, 0);  // nothing written, even on a device
  EXPECT_EQ(out(), "  -42   2.50");
  w4put_text(3, 1, "z");
  EXPECT_EQ(out(), "  -42   2.50 z");
  w4form_feed();
  EXPECT_EQ(out().back(), '\f');
  EXPECT_EQ(w4cursor_row(), 0);
  EXPECT_EQ(w4cursor_col(), 0);
  w4put_text(1, 0, "n");
  EXPECT_EQ(out().substr(out().size() - 4), "\f\r\nn");
  EXPECT_EQ(screen.ch(5, 5), '.');
  // Back to the screen.
  EXPECT_EQ(w4output_to(-1), 4);
  EXPECT_EQ(w4output_to(-2), -1);  // below -1 only asks
}

TEST_F(DeviceWindow, FormFeedOnAScreenWindowOnlyResetsThePosition) {
  w4new(0, 0, 5, 5);
  w4put_text(2, 2, "x");
  w4form_feed();
  EXPECT_TRUE(screen.device_writes.empty());
  EXPECT_EQ(w4cursor_row(), 0);
  EXPECT_EQ(w4cursor_col(), 0);
}

// The printer file cannot be written: the write that meets it returns -1
// and reports the file and the reason once; the window's later writes,
// moves and form feeds are dropped without a report until its output is
// directed again, which tries (and here reports) afresh.
TEST_F(DeviceWindow, FailedPrinterWriteIsReportedOncePerDirection) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    void (*spoil)();
    const char* reason;
  };
  const Case cases[] = {
      {"a folder in the printer file's place",
       [] {
         fs::remove("PRINTER.PRN");
         fs::create_directory("PRINTER.PRN");
       },
       "Is a directory"},
      {"a read-only folder",
       [] {
         fs::remove("PRINTER.PRN");
         fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
         // Permissions as an ordinary user meets them, also when run as root.
         if (::geteuid() == 0) ::setfsuid(65534);
       },
       "Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testfiles::ScratchDir here("dbkit-device");
    screen.set_errors_as_lines(true);
    screen.printer_file(true);
    const std::size_t before = screen.error_lines().size();
    const std::int16_t w = w4new(0, 0, 24, 79);
    w4output_to(4);
    ASSERT_EQ(w4put_text(0, 0, "first"), 0);
    ASSERT_EQ(testfiles::read_file("PRINTER.PRN"), "first");
    c.spoil();
    EXPECT_EQ(w4put_text(1, 0, "lost"), -1);
    const std::string line = testreport::report_line(160, {"PRINTER.PRN", c.reason});
    ASSERT_EQ(screen.error_lines().size(), before + 1);
    EXPECT_EQ(screen.error_lines().back(), line);
    EXPECT_EQ(w4current(-1), w) << "the report leaves the window current";
    EXPECT_EQ(w4put_long(2, 0, 7, 3), -1);
    EXPECT_EQ(w4move_to(3, 5), -1);
    EXPECT_EQ(w4form_feed(), -1);
    EXPECT_EQ(screen.error_lines().size(), before + 1) << "reported once, not for every write";
    w4output_to(4);
    EXPECT_EQ(w4put_text(0, 0, "again"), -1);
    ASSERT_EQ(screen.error_lines().size(), before + 2);
    EXPECT_EQ(screen.error_lines().back(), line);
    if (::geteuid() == 0) ::setfsuid(0);
    fs::permissions(".", fs::perms::owner_all);
    w4close_window(w);
  }
}

// A handle the platform refuses is not reported, and a form feed on a
// screen window writes nothing: both count as done.
TEST_F(DeviceWindow, RefusedHandleAndScreenFormFeedAreNotReported) {
  screen.set_errors_as_lines(true);
  w4new(0, 0, 5, 5);
  EXPECT_EQ(w4form_feed(), 0);
  w4output_to(9);
  EXPECT_EQ(w4put_text(0, 0, "x"), 0);
  EXPECT_EQ(w4form_feed(), 0);
  EXPECT_FALSE(screen.device_writes.empty()) << "the write was offered";
  EXPECT_TRUE(screen.error_lines().empty());
}

}  // namespace
