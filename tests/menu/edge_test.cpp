// A pop-up box laid out at the screen's edges: it keeps its place while its
// frame fits on the screen, and moves left (or shows fewer rows) by just
// what it lacks when the frame would run past the last column (row).
#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace k = dbkit::keys;

namespace {

TEST_F(MenuTest, BoxAtTheEdgesMovesOnlyByWhatDoesNotFit) {
  // Items five wide: seven columns inside the frame, nine with it.
  struct Case {
    int row, col;
    int first_row, first_col, rows;
  };
  const Case cases[] = {
      {5, 70, 6, 71, 3},   // frame in columns 70 to 78
      {5, 71, 6, 72, 3},   // frame ends in the last column
      {5, 72, 6, 72, 3},   // one column past: moved back by one
      {5, 76, 6, 72, 3},   // five past: moved back by five
      {20, 10, 21, 11, 3}, // frame ends on the last row
      {21, 10, 22, 11, 2}, // one row past: one item row less
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.row << "," << c.col);
    w4reset_system();
    std::int16_t w = box({"Alpha", "Bravo", "Delta"}, c.row, c.col);
    const W4Window* r = w4record(w);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->first_row, c.first_row);
    EXPECT_EQ(r->first_col, c.first_col);
    EXPECT_EQ(r->rows, c.rows);
    EXPECT_EQ(r->cols, 7);
    EXPECT_EQ(run(w, {k::kEsc}), 27);
    // The right frame is drawn in the column after the area, on the screen.
    const int right = r->first_col + r->cols;
    ASSERT_LT(right, 80);
    EXPECT_EQ(shots[0].ch(r->first_row - 1, right), 0277);
    EXPECT_EQ(shots[0].ch(r->first_row + r->rows, right), 0331);
    EXPECT_EQ(shots[0].text(r->first_row, r->first_col + 1, 5), "Alpha");
  }
}

}  // namespace
