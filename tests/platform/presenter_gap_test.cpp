// The presenter's short gaps: two changes on a row a few cells apart are sent
// as one run, the unchanged cells between them sent again as they are shown
// (the characters of that row and those columns), not as a cursor move.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dbkit/platform/terminal.h"

using dbkit::platform::kScreenBytes;
using dbkit::platform::Presenter;

TEST(PresenterGap, TheCellsBetweenTwoNearChangesAreSentAsShown) {
  std::array<std::uint8_t, kScreenBytes> c{};
  auto put = [&c](int row, int col, char ch) {
    const std::size_t i = static_cast<std::size_t>((row * 80 + col) * 2);
    c[i] = static_cast<std::uint8_t>(ch);
    c[i + 1] = 7;
  };
  for (int i = 0; i < kScreenBytes; i += 2) {
    c[static_cast<std::size_t>(i)] = ' ';
    c[static_cast<std::size_t>(i + 1)] = 7;
  }
  const std::string row5 = "0123456789ABCDEFGHIJ";
  for (int col = 0; col < 20; ++col) put(5, col, row5[static_cast<std::size_t>(col)]);
  Presenter p;
  p.assume_cleared();
  Presenter::CursorState cur;
  cur.row = 23;
  cur.col = 0;
  p.update(c, cur);
  put(5, 10, 'x');
  put(5, 13, 'y');
  const std::string out = p.update(c, cur);
  EXPECT_NE(out.find("xBCy"), std::string::npos) << out;
  EXPECT_EQ(out.find("\x1b[6;14H"), std::string::npos) << "no move for the second change: " << out;
}
