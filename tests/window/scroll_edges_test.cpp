// Scrolling a window that touches the screen's edges: the first and last
// columns and rows of the screen scroll with the rest of the window.
#include <gtest/gtest.h>

#include <string>

#include "dbkit/window/window.h"
#include "screen_fixture.h"

namespace {

TEST_F(WindowTest, ScrollingAWindowAtTheScreensEdgesMovesItsEdgeCells) {
  struct Case {
    int first_row, first_col, last_row, last_col;
  };
  const Case cases[] = {
      {0, 0, 3, 9},      // top left corner of the screen
      {21, 70, 24, 79},  // bottom right corner
      {0, 0, 24, 79},    // the whole screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first_row << "," << c.first_col);
    w4reset_system();
    screen.fill('.', 7);
    w4new(static_cast<std::int16_t>(c.first_row), static_cast<std::int16_t>(c.first_col),
          static_cast<std::int16_t>(c.last_row), static_cast<std::int16_t>(c.last_col));
    w4show(-1);
    const int width = c.last_col - c.first_col + 1;
    const std::string second = "B" + std::string(static_cast<std::size_t>(width - 2), '-') + "b";
    const std::string last = "L" + std::string(static_cast<std::size_t>(width - 2), '=') + "l";
    const std::string blank(static_cast<std::size_t>(width), ' ');
    const int bottom = c.last_row - c.first_row;
    w4put_text(1, 0, second.c_str());
    w4put_text(static_cast<std::int16_t>(bottom), 0, last.c_str());
    w4scroll_lines(1);
    // The second row is now the first and the last the one above it, their
    // first and last cells with them; the last row is blank.
    EXPECT_EQ(screen.text(c.first_row, c.first_col, width), second);
    EXPECT_EQ(screen.text(c.last_row - 1, c.first_col, width), last);
    EXPECT_EQ(screen.text(c.last_row, c.first_col, width), blank);
    w4scroll_lines(-1);
    EXPECT_EQ(screen.text(c.first_row + 1, c.first_col, width), second);
    EXPECT_EQ(screen.text(c.last_row, c.first_col, width), last);
    EXPECT_EQ(screen.text(c.first_row, c.first_col, width), blank);
  }
}

}  // namespace
