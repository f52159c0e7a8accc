// How the virtual platform reads display memory back: the whole screen as
// 25 lines, a row's text cut at the screen's edges, and cells outside the
// screen read as 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dbkit/platform/virtual.h"

using namespace dbkit::platform;

TEST(VirtualScreen, TextRowsCellsAndTheirEdges) {
  VirtualPlatform p;
  const std::vector<std::uint8_t> top = {'T', 0x1E, 'o', 0x1E, 'p', 0x1E};
  const std::vector<std::uint8_t> end = {'E', 0x70, 'n', 0x70, 'd', 0x70};
  p.write_cells(0, top);
  p.write_cells((24 * 80 + 77) * 2, end);

  const std::string screen = p.screen_text();
  ASSERT_EQ(screen.size(), 25u * 81u);
  for (int r = 0; r < 25; ++r) EXPECT_EQ(screen[static_cast<std::size_t>(r * 81 + 80)], '\n') << r;
  EXPECT_EQ(screen.substr(0, 3), "Top");
  EXPECT_EQ(screen.substr(24 * 81 + 77, 4), "End\n");

  struct Case {
    int row, col, n;
    std::string text;
  };
  for (const Case& c : {Case{0, 0, 3, "Top"}, Case{0, -5, 3, "Top"} /* from column 0 */,
                        Case{24, 77, 10, "End"} /* cut at the edge */, Case{24, 79, 1, "d"},
                        Case{25, 0, 3, ""}, Case{-1, 0, 3, ""}, Case{0, 80, 3, ""}})
    EXPECT_EQ(p.row_text(c.row, c.col, c.n), c.text) << c.row << "," << c.col << "," << c.n;
  EXPECT_EQ(p.row_text(24).substr(77), "End");
  EXPECT_EQ(p.row_text(24).size(), 80u);

  EXPECT_EQ(p.ch(24, 79), 'd');
  EXPECT_EQ(p.attr(24, 79), 0x70);
  EXPECT_EQ(p.attr(0, 2), 0x1E);
  for (auto [r, c] : std::vector<std::pair<int, int>>{{25, 0}, {-1, 0}, {0, 80}, {0, -1}}) {
    EXPECT_EQ(p.ch(r, c), 0) << r << "," << c;
    EXPECT_EQ(p.attr(r, c), 0) << r << "," << c;
  }
}
