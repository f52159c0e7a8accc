// The notice of a lock wait: a double-framed box centred on the screen with
// its title centred on the top line and the lines inside from the third
// column, drawn over the screen without a window of its own; hiding it puts
// back the cells it covered and the cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
#include "screen_fixture.h"

namespace {

class WaitNotice : public WindowTest {
 protected:
  void TearDown() override {
    w4wait_notice_hide();
    WindowTest::TearDown();
  }
};

TEST_F(WaitNotice, CentredFramedBoxThenTheScreenAndCursorComeBack) {
  screen.fill('.', 0x1E);
  screen.set_cursor(3, 4);
  const auto before = screen.cells();
  const int windows = w4windows_in_use();

  // 15 wide at most: 19 columns with the frame and a blank each side, and
  // two lines and the frame: 4 rows, from row (25 - 4) / 2 and column
  // (80 - 19) / 2.
  w4wait_notice_show("Waiting", {"T.DBF is in use", "Esc gives up"});
  EXPECT_TRUE(w4wait_notice_shown());
  EXPECT_EQ(w4windows_in_use(), windows);
  EXPECT_EQ(screen.text(9, 29, 21), std::string(21, '.'));
  EXPECT_EQ(screen.text(10, 29, 21),
            ".\311\315\315\315\315\315Waiting\315\315\315\315\315\273.");
  EXPECT_EQ(screen.text(11, 29, 21), ".\272 T.DBF is in use \272.");
  EXPECT_EQ(screen.text(12, 29, 21), ".\272 Esc gives up    \272.");
  EXPECT_EQ(screen.text(13, 29, 21),
            ".\310\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\315\274.");
  EXPECT_EQ(screen.text(14, 29, 21), std::string(21, '.'));
  EXPECT_EQ(screen.attr(10, 30), 0x07);
  EXPECT_EQ(screen.attr(10, 36), 0x0F);
  EXPECT_EQ(screen.attr(11, 30), 0x07);
  EXPECT_EQ(screen.attr(11, 31), 0x0F);
  EXPECT_EQ(screen.attr(12, 48), 0x07);
  EXPECT_EQ(screen.attr(13, 40), 0x07);
  EXPECT_FALSE(screen.cursor_visible());

  w4wait_notice_hide();
  EXPECT_FALSE(w4wait_notice_shown());
  EXPECT_TRUE(screen.cells() == before) << screen.screen_text();
  EXPECT_EQ(screen.cursor_row(), 3);
  EXPECT_EQ(screen.cursor_col(), 4);
}

TEST_F(WaitNotice, ShowingAgainReplacesItAndALongLineIsCutAtTheFrame) {
  screen.fill('.', 0x1E);
  const auto before = screen.cells();
  w4wait_notice_show("First", {"a line"});
  // The second notice is as wide as the screen: the first one's cells are
  // back under it, and its line stops short of the right frame.
  w4wait_notice_show("", {std::string(90, 'x')});
  EXPECT_EQ(screen.text(11), std::string("\311") + std::string(78, '\315') + "\273");
  EXPECT_EQ(screen.text(12), std::string("\272 ") + std::string(77, 'x') + "\272");
  EXPECT_EQ(screen.text(13), std::string("\310") + std::string(78, '\315') + "\274");
  EXPECT_EQ(screen.text(10), std::string(80, '.'));
  EXPECT_EQ(screen.text(14), std::string(80, '.'));
  w4wait_notice_hide();
  EXPECT_TRUE(screen.cells() == before) << screen.screen_text();
  // Hiding when nothing is shown changes nothing.
  w4wait_notice_hide();
  EXPECT_TRUE(screen.cells() == before);
}

}  // namespace
