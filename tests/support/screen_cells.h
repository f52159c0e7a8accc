// A copy of display memory taken during a test, with readers for a cell's
// character and attribute and for a run of characters along a row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dbkit/platform/platform.h"

using Cells = std::array<std::uint8_t, dbkit::platform::kScreenBytes>;

struct ScreenCells {
  Cells cells;

  unsigned char ch(int row, int col) const {
    return cells[static_cast<std::size_t>((row * dbkit::platform::kScreenCols + col) * 2)];
  }
  int attr(int row, int col) const {
    return cells[static_cast<std::size_t>((row * dbkit::platform::kScreenCols + col) * 2 + 1)];
  }
  std::string text(int row, int col, int n) const {
    std::string s;
    for (int c = col; c < col + n; ++c) s.push_back(static_cast<char>(ch(row, c)));
    return s;
  }
};
