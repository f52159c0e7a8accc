// Windows whose output goes to a device handle: line ends, blanks in pieces,
// a form feed on a move back, wrapping at the width, and no drawing.
#include <gtest/gtest.h>

#include <string>

#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "screen_fixture.h"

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

}  // namespace
