// The notice shown while the program waits for a lock another program
// holds: a framed box of a few lines centred on the screen, drawn straight
// into display memory over whatever is there (no window record is taken,
// so a wait inside any screen leaves the window table as it was), and the
// covered cells and the cursor put back when the wait ends.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "dbkit/platform/platform.h"
#include "dbkit/window/error.h"

namespace {

struct Notice {
  bool shown = false;
  int top = 0, left = 0, rows = 0, cols = 0;
  std::vector<std::uint8_t> under;  // the covered cells, row by row
  int cursor_row = 0, cursor_col = 0;
};
Notice& notice() {
  static Notice n;
  return n;
}

constexpr std::uint8_t kFrameAttr = 0x07;
constexpr std::uint8_t kTextAttr = 0x0F;

void put_cell(std::vector<std::uint8_t>& row, int col, std::uint8_t ch, std::uint8_t attr) {
  row[static_cast<std::size_t>(col) * 2] = ch;
  row[static_cast<std::size_t>(col) * 2 + 1] = attr;
}

}  // namespace

void w4wait_notice_show(const std::string& title, const std::vector<std::string>& lines) {
  namespace pf = dbkit::platform;
  pf::Platform& p = pf::platform();
  w4wait_notice_hide();
  Notice& n = notice();
  std::size_t width = title.size();
  for (const std::string& l : lines) width = std::max(width, l.size());
  const int columns = p.display_columns();
  n.cols = std::min(static_cast<int>(width) + 4, columns);
  n.rows = std::min(static_cast<int>(lines.size()) + 2, pf::kScreenRows);
  n.top = (pf::kScreenRows - n.rows) / 2;
  n.left = (columns - n.cols) / 2;
  const std::size_t row_bytes = static_cast<std::size_t>(n.cols) * 2;
  n.under.assign(row_bytes * static_cast<std::size_t>(n.rows), 0);
  n.cursor_row = p.cursor_row();
  n.cursor_col = p.cursor_col();
  for (int r = 0; r < n.rows; ++r) {
    const int offset = ((n.top + r) * columns + n.left) * 2;
    p.read_cells(offset, std::span<std::uint8_t>(n.under.data() + row_bytes * r, row_bytes));
    std::vector<std::uint8_t> row(row_bytes);
    const bool edge = r == 0 || r == n.rows - 1;
    for (int c = 0; c < n.cols; ++c) {
      std::uint8_t ch = ' ';
      std::uint8_t attr = kTextAttr;
      if (edge || c == 0 || c == n.cols - 1) attr = kFrameAttr;
      if (edge) ch = 0xCD;
      if (c == 0 || c == n.cols - 1) ch = 0xBA;
      if (r == 0 && c == 0) ch = 0xC9;
      if (r == 0 && c == n.cols - 1) ch = 0xBB;
      if (r == n.rows - 1 && c == 0) ch = 0xC8;
      if (r == n.rows - 1 && c == n.cols - 1) ch = 0xBC;
      put_cell(row, c, ch, attr);
    }
    const std::string* text = nullptr;
    int at = 2;
    if (r == 0 && !title.empty()) {
      text = &title;
      at = (n.cols - static_cast<int>(title.size())) / 2;
    } else if (r > 0 && r < n.rows - 1) {
      text = &lines[static_cast<std::size_t>(r - 1)];
    }
    if (text != nullptr)
      for (std::size_t i = 0; i < text->size() && at + static_cast<int>(i) < n.cols - 1; ++i)
        put_cell(row, at + static_cast<int>(i), static_cast<std::uint8_t>((*text)[i]),
                 kTextAttr);
    p.write_cells(offset, row);
  }
  p.set_cursor(-1, -1);
  n.shown = true;
  p.present();
}

void w4wait_notice_hide() {
  Notice& n = notice();
  if (!n.shown) return;
  namespace pf = dbkit::platform;
  pf::Platform& p = pf::platform();
  const int columns = p.display_columns();
  const std::size_t row_bytes = static_cast<std::size_t>(n.cols) * 2;
  for (int r = 0; r < n.rows; ++r)
    p.write_cells(((n.top + r) * columns + n.left) * 2,
                  std::span<const std::uint8_t>(n.under.data() + row_bytes * r, row_bytes));
  p.set_cursor(n.cursor_row, n.cursor_col);
  n.shown = false;
  n.under.clear();
  p.present();
}

bool w4wait_notice_shown() { return notice().shown; }
