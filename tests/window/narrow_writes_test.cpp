// Writes at the small ends: a number one character wide, a window of one
// row (every row given is its only row), and clearing the whole screen.
#include <gtest/gtest.h>

#include <string>

#include "dbkit/window/window.h"
#include "screen_fixture.h"

namespace {

TEST_F(WindowTest, NumbersOfWidthOneAndZero) {
  screen.fill('.', 7);
  w4new(2, 0, 10, 40);
  w4show(-1);
  struct Case {
    std::int32_t value;
    int width;
    const char* shown;  // at row 0 from column 5, 3 cells
  };
  const Case cases[] = {
      {7, 1, "7  "},
      {0, 1, "0  "},
      {12, 1, "*  "},
      {-3, 1, "*  "},
      {7, 0, "   "},  // nothing written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " in " << c.width);
    w4clear_rows(0);
    EXPECT_EQ(w4put_long(0, 5, c.value, static_cast<std::int16_t>(c.width)), 0);
    EXPECT_EQ(screen.text(2, 5, 3), c.shown);
    EXPECT_EQ(w4cursor_col(), 5 + c.width);
    w4clear_rows(0);
    EXPECT_EQ(w4put_int(0, 5, static_cast<std::int16_t>(c.value), static_cast<std::int16_t>(c.width)), 0);
    EXPECT_EQ(screen.text(2, 5, 3), c.shown);
  }
  // A real number of width 0 writes nothing either.
  w4clear_rows(0);
  EXPECT_EQ(w4put_double(0, 5, 1.5, 0, 0), 0);
  EXPECT_EQ(screen.text(2, 5, 3), "   ");
  EXPECT_EQ(w4cursor_col(), 5);
}

TEST_F(WindowTest, AOneRowWindowWritesEveryRowOnItsOnlyRow) {
  screen.fill('.', 7);
  w4new(5, 10, 5, 30);
  w4show(-1);
  for (int row : {0, 1, 3, 24}) {
    SCOPED_TRACE(row);
    w4clear_rows(0);
    w4put_text(static_cast<std::int16_t>(row), 2, "here");
    EXPECT_EQ(w4cursor_row(), 0);
    EXPECT_EQ(screen.text(5, 12, 4), "here");
    EXPECT_EQ(screen.text(6, 12, 4), "....");
    // A move alone lands there too.
    w4move_to(static_cast<std::int16_t>(row), 7);
    EXPECT_EQ(w4cursor_row(), 0);
    EXPECT_EQ(w4cursor_col(), 7);
  }
}

TEST_F(WindowTest, ClearingTheWholeScreenReturnsZero) {
  screen.fill('x', 0x4F);
  EXPECT_EQ(w4clear_rows(-1), 0);
  EXPECT_EQ(screen.text(12), std::string(80, ' '));
  EXPECT_EQ(screen.attr(24, 79), 7);
}

}  // namespace
