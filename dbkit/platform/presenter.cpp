// The terminal presenter: turns display memory and the cursor state into the
// escape sequences that bring a VT/xterm-compatible UTF-8 terminal up to date,
// sending only the cells that differ from what it sent before.
#include <string>

#include "dbkit/platform/terminal.h"

namespace dbkit::platform {

namespace {

constexpr int kCells = kScreenRows * kScreenCols;
// Gaps of unchanged cells up to this many are sent again rather than jumped.
constexpr int kShortGap = 3;

// PC colour bits are blue 1, green 2, red 4; the terminal's are red 1,
// green 2, blue 4.
int ansi_colour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// A cell that was never written (both bytes 0) shows as a blank of
// attribute 7, like a cleared screen.
void effective(const std::uint8_t* cell, std::uint8_t& ch, std::uint8_t& attr) {
  ch = cell[0];
  attr = cell[1];
  if (ch == 0 && attr == 0) {
    ch = ' ';
    attr = 7;
  }
}

void append_number(std::string& out, int v) { out += std::to_string(v); }

void move_to(std::string& out, int row, int col) {
  out += "\x1b[";
  append_number(out, row + 1);
  out.push_back(';');
  append_number(out, col + 1);
  out.push_back('H');
}

// DECSCUSR code for a cursor of scan lines first..last in an 8-line cell:
// 2 a steady block when it covers half the cell or more, else 4 a steady
// underline.
int cursor_style(int first, int last) {
  if (last - first + 1 >= 4 || first > last) return 2;
  return 4;
}

// The PC hides the cursor when bit 5 of the first scan line is set.
bool shape_hides(int first) { return (first & 0x20) != 0; }

}  // namespace

Presenter::Presenter() { invalidate(); }

void Presenter::invalidate() {
  known_.fill(false);
  shown_cursor_.reset();
}

void Presenter::assume_cleared() {
  for (int i = 0; i < kCells; ++i) {
    shown_[static_cast<std::size_t>(i * 2)] = ' ';
    shown_[static_cast<std::size_t>(i * 2 + 1)] = 7;
  }
  known_.fill(true);
  shown_cursor_.reset();
}

std::string Presenter::sgr(std::uint8_t attr) {
  std::string s = "\x1b[0;";
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  append_number(s, (fg & 8 ? 90 : 30) + ansi_colour(fg & 7));
  s.push_back(';');
  append_number(s, 40 + ansi_colour(bg));
  if (attr & 0x80) s += ";5";
  s.push_back('m');
  return s;
}

std::string Presenter::update(const std::array<std::uint8_t, kScreenBytes>& cells,
                              const CursorState& cursor) {
  std::string out;
  // Where the terminal's cursor is while cells are sent (-1: not known) and
  // the attribute it writes with (-1: not known).
  int at_row = -1, at_col = -1;
  int attr_now = -1;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const std::size_t i = static_cast<std::size_t>(r * kScreenCols + c);
      std::uint8_t ch, attr;
      effective(&cells[i * 2], ch, attr);
      if (known_[i] && shown_[i * 2] == ch && shown_[i * 2 + 1] == attr) continue;
      if (at_row == r && at_col >= 0 && at_col < c && c - at_col <= kShortGap) {
        // A short run of unchanged cells in the writing attribute costs less
        // sent again than a cursor move.
        bool same_attr = true;
        for (int g = at_col; g < c; ++g)
          same_attr = same_attr && shown_[static_cast<std::size_t>(r * kScreenCols + g) * 2 + 1] == attr_now;
        if (same_attr) {
          for (int g = at_col; g < c; ++g)
            append_utf8(out, cp437_to_unicode(shown_[static_cast<std::size_t>(r * kScreenCols + g) * 2]));
          at_col = c;
        }
      }
      if (at_row != r || at_col != c) move_to(out, r, c);
      if (attr != attr_now) {
        out += sgr(attr);
        attr_now = attr;
      }
      append_utf8(out, cp437_to_unicode(ch));
      shown_[i * 2] = ch;
      shown_[i * 2 + 1] = attr;
      known_[i] = true;
      at_row = r;
      // After the last column the terminal holds a pending wrap: its cursor
      // position is then not to be relied on.
      at_col = c + 1 < kScreenCols ? c + 1 : -1;
      if (at_col < 0) at_row = -1;
    }
  }
  const bool cells_sent = !out.empty();
  if (cells_sent) out += "\x1b[0m";

  const bool visible = cursor.visible && !shape_hides(cursor.first_line);
  const bool was_visible = shown_cursor_ && shown_cursor_->visible &&
                           !shape_hides(shown_cursor_->first_line);
  if (visible) {
    if (cells_sent || !shown_cursor_ || shown_cursor_->row != cursor.row ||
        shown_cursor_->col != cursor.col || !was_visible)
      move_to(out, cursor.row, cursor.col);
    const int style = cursor_style(cursor.first_line, cursor.last_line);
    if (!shown_cursor_ || !was_visible ||
        cursor_style(shown_cursor_->first_line, shown_cursor_->last_line) != style) {
      out += "\x1b[";
      append_number(out, style);
      out += " q";
    }
    if (!shown_cursor_ || !was_visible) out += "\x1b[?25h";
  } else if (!shown_cursor_ || was_visible) {
    out += "\x1b[?25l";
  }
  CursorState now = cursor;
  // Remember the cursor position only where it matters: a hidden cursor's
  // position is not sent.
  if (!visible && shown_cursor_ && !was_visible) now = *shown_cursor_;
  shown_cursor_ = now;
  return out;
}

}  // namespace dbkit::platform
