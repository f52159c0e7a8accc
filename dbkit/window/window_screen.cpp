// Screen-cell access for the window module: writing runs of cells into a
// window's rectangle with wrapping, saving and restoring rectangles, and
// clearing them through the platform's scroll-rectangle service.
#include <algorithm>

#include "dbkit/platform/platform.h"
#include "dbkit/window/window_state.h"

namespace dbkit::window {

namespace {

// Clips a run of n bytes at a screen byte offset to display memory: the
// bytes before its start and past its end are dropped. Returns how many of
// the run's first bytes to skip, or -1 when nothing is left.
long clip_run(long& offset, long& n) {
  if (n <= 0) return -1;
  long skip = 0;
  if (offset < 0) {
    skip = -offset;
    if (skip >= n) return -1;
    n -= skip;
    offset = 0;
  }
  if (offset >= dbkit::platform::kScreenBytes) return -1;
  n = std::min<long>(n, dbkit::platform::kScreenBytes - offset);
  return skip;
}

// Writes cells at a screen byte offset, dropping what lies outside display
// memory.
void put_cells(long offset, const std::uint8_t* data, long n) {
  const long skip = clip_run(offset, n);
  if (skip < 0) return;
  dbkit::platform::platform().write_cells(
      static_cast<int>(offset),
      std::span<const std::uint8_t>(data + skip, static_cast<std::size_t>(n)));
}

void get_cells(long offset, std::uint8_t* data, long n) {
  const long skip = clip_run(offset, n);
  if (skip < 0) return;
  dbkit::platform::platform().read_cells(
      static_cast<int>(offset),
      std::span<std::uint8_t>(data + skip, static_cast<std::size_t>(n)));
}

long cell_offset(int row, int col) {
  return (static_cast<long>(row) * state().screen_cols + col) * 2;
}

}  // namespace

void rect_write(const Rect& r, int& row, int& col, const char* text, int n,
                std::uint8_t attr) {
  if (row < 0) row = 0;
  if (col < 0) col = 0;
  if (r.rows <= 0 || r.cols <= 0) return;
  if (col >= r.cols) {
    row += col / r.cols;
    col %= r.cols;
  }
  row %= r.rows;
  std::vector<std::uint8_t> cells;
  int done = 0;
  while (done < n) {
    int piece = std::min(n - done, r.cols - col);
    cells.resize(static_cast<std::size_t>(piece) * 2);
    for (int k = 0; k < piece; ++k) {
      cells[static_cast<std::size_t>(k) * 2] = static_cast<std::uint8_t>(text[done + k]);
      cells[static_cast<std::size_t>(k) * 2 + 1] = attr;
    }
    put_cells(cell_offset(r.row + row, r.col + col), cells.data(),
              static_cast<long>(cells.size()));
    done += piece;
    col += piece;
    if (col >= r.cols) {
      col = 0;
      row = (row + 1) % r.rows;
    }
  }
}

void save_rect(const Rect& r, std::vector<std::uint8_t>& buf) {
  if (r.rows <= 0 || r.cols <= 0) return;
  std::size_t need = static_cast<std::size_t>(r.rows) * static_cast<std::size_t>(r.cols) * 2;
  if (buf.size() < need) buf.resize(need, 0);
  for (int i = 0; i < r.rows; ++i)
    get_cells(cell_offset(r.row + i, r.col),
              buf.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(r.cols) * 2,
              static_cast<long>(r.cols) * 2);
}

void restore_rect(const Rect& r, const std::vector<std::uint8_t>& buf) {
  if (r.rows <= 0 || r.cols <= 0) return;
  std::size_t row_bytes = static_cast<std::size_t>(r.cols) * 2;
  for (int i = 0; i < r.rows; ++i) {
    std::size_t at = static_cast<std::size_t>(i) * row_bytes;
    if (at >= buf.size()) break;
    long n = static_cast<long>(std::min(row_bytes, buf.size() - at));
    put_cells(cell_offset(r.row + i, r.col), buf.data() + at, n);
  }
}

void clear_rect(const Rect& r, std::uint8_t attr) {
  if (r.rows <= 0 || r.cols <= 0) return;
  int top = std::max(r.row, 0);
  int left = std::max(r.col, 0);
  int bottom = std::min(r.row + r.rows - 1, dbkit::platform::kScreenRows - 1);
  int right = std::min(r.col + r.cols - 1, state().screen_cols - 1);
  if (top > bottom || left > right) return;
  dbkit::platform::platform().scroll_rect(top, left, bottom, right, 0, attr);
}

}  // namespace dbkit::window
