// The presenter on cells: display memory in, escape sequences out; only
// changed cells are sent, an unchanged screen sends nothing.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dbkit/platform/terminal.h"

using dbkit::platform::kScreenBytes;
using dbkit::platform::Presenter;
using Cells = std::array<std::uint8_t, kScreenBytes>;

namespace {

Cells blank_screen(std::uint8_t attr = 7) {
  Cells c{};
  for (int i = 0; i < kScreenBytes; i += 2) {
    c[static_cast<std::size_t>(i)] = ' ';
    c[static_cast<std::size_t>(i + 1)] = attr;
  }
  return c;
}

void put(Cells& c, int row, int col, std::uint8_t ch, std::uint8_t attr) {
  std::size_t i = static_cast<std::size_t>((row * 80 + col) * 2);
  c[i] = ch;
  c[i + 1] = attr;
}

Presenter::CursorState cursor_at(int row, int col) {
  Presenter::CursorState s;
  s.row = row;
  s.col = col;
  return s;
}

}  // namespace

TEST(Presenter, UnchangedScreenSendsNothing) {
  Presenter p;
  p.assume_cleared();
  Cells c{};  // never written: shows as blanks of attribute 7
  const auto cur = cursor_at(0, 0);
  std::string first = p.update(c, cur);
  // No cell goes to a cleared terminal: only the cursor.
  EXPECT_EQ(first, "\x1b[1;1H\x1b[4 q\x1b[?25h");
  EXPECT_EQ(p.update(c, cur), "");
  EXPECT_EQ(p.update(blank_screen(), cur), "");
}

TEST(Presenter, OneChangedCellIsAShortUpdate) {
  Presenter p;
  p.assume_cleared();
  Cells c = blank_screen();
  p.update(c, cursor_at(23, 0));
  put(c, 10, 20, 'X', 0x1E);
  std::string out = p.update(c, cursor_at(23, 0));
  // Yellow on blue: bright yellow foreground 93, blue background 44.
  EXPECT_EQ(out, "\x1b[11;21H\x1b[0;93;44mX\x1b[0m\x1b[24;1H");
  EXPECT_EQ(p.update(c, cursor_at(23, 0)), "");
}

TEST(Presenter, RunsOfCellsShareOneMoveAndOneAttribute) {
  Presenter p;
  p.assume_cleared();
  Cells c = blank_screen();
  p.update(c, cursor_at(0, 0));
  for (int col = 5; col < 8; ++col) put(c, 2, col, static_cast<std::uint8_t>('a' + col - 5), 0x70);
  put(c, 2, 8, 'd', 0x0F);
  std::string out = p.update(c, cursor_at(0, 0));
  EXPECT_EQ(out, "\x1b[3;6H\x1b[0;30;47mabc\x1b[0;97;40md\x1b[0m\x1b[1;1H");
}

TEST(Presenter, AttributesBecomeSixteenColourSgr) {
  struct Case {
    std::uint8_t attr;
    const char* sgr;
  };
  const Case cases[] = {
      {0x07, "\x1b[0;37;40m"}, {0x1E, "\x1b[0;93;44m"}, {0x70, "\x1b[0;30;47m"},
      {0x0F, "\x1b[0;97;40m"}, {0x4C, "\x1b[0;91;41m"}, {0x21, "\x1b[0;34;42m"},
      {0x63, "\x1b[0;36;43m"}, {0x95, "\x1b[0;35;44;5m"}, {0xF8, "\x1b[0;90;47;5m"},
  };
  for (const Case& c : cases) EXPECT_EQ(Presenter::sgr(c.attr), c.sgr) << int(c.attr);
}

TEST(Presenter, CodePage437BecomesUtf8) {
  Presenter p;
  p.assume_cleared();
  Cells c = blank_screen();
  p.update(c, cursor_at(0, 0));
  const std::uint8_t chars[] = {0xC9, 0xCD, 0xBB, 0xB3, 156, 1, 127, 0xDB, 0};
  for (int i = 0; i < 9; ++i) put(c, 0, i, chars[i], 0x1F);
  std::string out = p.update(c, cursor_at(0, 0));
  EXPECT_NE(out.find("\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\xe2\x94\x82\xc2\xa3"
                     "\xe2\x98\xba\xe2\x8c\x82\xe2\x96\x88 "),
            std::string::npos)
      << out;
}

TEST(Presenter, FullTableRoundTripsForTheCharactersAbove127) {
  for (int c = 128; c < 256; ++c) {
    char32_t u = dbkit::platform::cp437_to_unicode(static_cast<std::uint8_t>(c));
    EXPECT_GT(u, 127u) << c;
    EXPECT_EQ(dbkit::platform::unicode_to_cp437(u), c) << c;
  }
  EXPECT_EQ(dbkit::platform::cp437_to_unicode(156), U'\u00A3');
  EXPECT_EQ(dbkit::platform::cp437_to_unicode(0xC4), U'\u2500');
  EXPECT_EQ(dbkit::platform::cp437_to_unicode(0xBA), U'\u2551');
  EXPECT_EQ(dbkit::platform::unicode_to_cp437(U'\u20AC'), -1);
}

TEST(Presenter, CursorVisibilityAndShapeAreSentOnlyWhenTheyChange) {
  Presenter p;
  p.assume_cleared();
  Cells c = blank_screen();
  auto cur = cursor_at(5, 5);
  std::string first = p.update(c, cur);
  EXPECT_EQ(first, "\x1b[6;6H\x1b[4 q\x1b[?25h");  // lines 6-7: underline
  EXPECT_EQ(p.update(c, cur), "");

  cur.first_line = 0;  // 0-7: block
  EXPECT_EQ(p.update(c, cur), "\x1b[2 q");
  cur.row = 24;
  cur.col = 79;
  EXPECT_EQ(p.update(c, cur), "\x1b[25;80H");

  Presenter::CursorState hidden = cursor_at(25, 0);
  hidden.visible = false;
  EXPECT_EQ(p.update(c, hidden), "\x1b[?25l");
  EXPECT_EQ(p.update(c, hidden), "");
  hidden.row = 30;  // moving a hidden cursor sends nothing
  EXPECT_EQ(p.update(c, hidden), "");

  cur = cursor_at(1, 2);
  cur.first_line = 0;
  EXPECT_EQ(p.update(c, cur), "\x1b[2;3H\x1b[2 q\x1b[?25h");
}

TEST(Presenter, FirstUpdateWithoutAClearDrawsEveryCell) {
  Presenter p;
  Cells c = blank_screen(0x1E);
  std::string out = p.update(c, cursor_at(0, 0));
  EXPECT_EQ(out.substr(0, 6), "\x1b[1;1H");
  // Each row after the first starts with a move, since the terminal's wrap
  // after column 80 is not relied on.
  EXPECT_NE(out.find("\x1b[25;1H"), std::string::npos);
  EXPECT_EQ(p.update(c, cursor_at(0, 0)), "");
  p.invalidate();
  EXPECT_EQ(p.update(c, cursor_at(0, 0)), out);
}

TEST(Presenter, ShortGapsAreFilledLongGapsAreJumped) {
  Presenter p;
  p.assume_cleared();
  Cells c = blank_screen();
  p.update(c, cursor_at(0, 0));
  put(c, 4, 0, 'a', 7);
  put(c, 4, 3, 'b', 7);   // gap of 2 unchanged blanks in the same attribute
  put(c, 4, 20, 'c', 7);  // long gap: a move
  put(c, 4, 22, 'd', 0x1E);  // the blank before it is written in attribute 7
  put(c, 4, 24, 'e', 0x1E);  // gap cell has attribute 7, not 0x1E: a move
  EXPECT_EQ(p.update(c, cursor_at(0, 0)),
            "\x1b[5;1H\x1b[0;37;40ma  b\x1b[5;21Hc \x1b[0;93;44md\x1b[5;25He"
            "\x1b[0m\x1b[1;1H");
}
