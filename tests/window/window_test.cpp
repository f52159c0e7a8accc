// Windows on the screen: geometry and frames, drawing on show, stacking with
// hide and show restoring cells, closing, writes with folding and wrapping,
// number writes, clearing and scrolling, the cursor, message lines, keys
// and the end of the program.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "screen_fixture.h"

namespace {

using Cells = std::array<std::uint8_t, dbkit::platform::kScreenBytes>;

// Zeros for the last row and column stand for the screen's last ones, so 5 to 24 gives 20 rows and
// 10 to 79 gives 70 columns. The first w4new also sets up window 0, which is why the new window
// gets handle 1.
TEST_F(WindowTest, FirstDefinitionStartsTheSystemAndLastRowColumnDefault) {
  EXPECT_FALSE(w4started());
  std::int16_t w = w4new(5, 10, 0, 0);
  EXPECT_TRUE(w4started());
  EXPECT_EQ(w, 1);  // 0 is the whole-screen window
  // An argument of -1 only asks for the current window and leaves the selection as it is.
  EXPECT_EQ(w4current(-1), w);
  const W4Window* r = w4record(w);
  EXPECT_EQ(r->first_row, 5);
  EXPECT_EQ(r->rows, 20);  // rows 5 to 24
  EXPECT_EQ(r->first_col, 10);
  EXPECT_EQ(r->cols, 70);  // columns 10 to 79
  EXPECT_EQ(r->colour, 0x1E);
  EXPECT_EQ(r->output_handle, -1);
  EXPECT_EQ(r->release_option, -1);
  EXPECT_EQ(r->leave_key1, 27);
  EXPECT_EQ(r->leave_key2, 3);
  const W4Window* whole = w4record(0);
  EXPECT_EQ(whole->rows, 25);
  EXPECT_EQ(whole->cols, 80);
  EXPECT_EQ(whole->shown, 0);
  // A window not yet shown lies below window 0 in the stacking order, so it is the bottom one
  // while 0 is still the top.
  EXPECT_EQ(w4bottom_window(), w);
  EXPECT_EQ(w4top_window(), 0);
}

// The window covers rows 2 to 12 and columns 10 to 50. A frame takes one cell on every side, so 11
// by 41 becomes 9 by 39, and the record's position and size describe only what is inside.
TEST_F(WindowTest, FrameShrinksAndRestoresTheUsableArea) {
  w4new(2, 10, 12, 50);
  const W4Window* r = w4record(w4current(-1));
  w4set_border(kW4SingleFrame, 7);
  EXPECT_EQ(r->first_row, 3);
  EXPECT_EQ(r->first_row + r->rows - 1, 11);
  EXPECT_EQ(r->first_col, 11);
  EXPECT_EQ(r->first_col + r->cols - 1, 49);
  // Changing from one frame to another must not shrink the area a second time: it stays at 9 by
  // 39.
  w4set_border(kW4DoubleFrame, 7);
  EXPECT_EQ(r->first_row, 3);
  EXPECT_EQ(r->rows, 9);
  EXPECT_EQ(r->cols, 39);
  // A null frame gives the border cells back to the usable area.
  w4set_border(nullptr, 0);
  EXPECT_EQ(r->first_row, 2);
  EXPECT_EQ(r->rows, 11);
  EXPECT_EQ(r->first_col, 10);
  EXPECT_EQ(r->cols, 41);
}

// With a column of -1 the title is centred over the full framed width: (12 - 4) / 2 = 4 cells in
// from column 10, so "Menu" begins at column 14. Frame, title and inner area each keep their own
// attribute.
TEST_F(WindowTest, ShowDrawsAreaFrameAndCentredTitle) {
  screen.fill('.', 7);
  w4new(2, 10, 6, 21);  // 5 x 12 with the frame
  w4set_border(kW4SingleFrame, 0x0F);
  w4set_title(0, -1, "Menu", 0x4E);
  w4show(-1);
  EXPECT_EQ(screen.text(2, 10, 12), "\332\304\304\304Menu\304\304\304\277");
  EXPECT_EQ(screen.text(3, 10, 12), "\263          \263");
  EXPECT_EQ(screen.text(6, 10, 12), "\300\304\304\304\304\304\304\304\304\304\304\331");
  EXPECT_EQ(screen.text(7, 10, 12), "............");
  EXPECT_EQ(screen.text(2, 9, 1), ".");
  EXPECT_EQ(screen.attr(2, 10), 0x0F);
  EXPECT_EQ(screen.attr(2, 14), 0x4E);
  EXPECT_EQ(screen.attr(4, 12), 0x1E);
  EXPECT_EQ(w4record(w4current(-1))->shown, 1);
  EXPECT_EQ(w4top_window(), w4current(-1));
}

// Without a frame the title row is an ordinary row of the window, and the text starts at the given
// column, counted from the window's left edge.
TEST_F(WindowTest, TitleAtAGivenColumnAndWithoutFrame) {
  w4new(0, 0, 2, 9);
  w4set_title(1, 2, "ab", 0x70);
  w4show(-1);
  EXPECT_EQ(screen.text(1, 0, 10), "  ab      ");
  EXPECT_EQ(screen.attr(1, 2), 0x70);
}

// Writing starts at row 2, column 30, where 10 characters fit. The text then goes on at row 0 with
// 40, row 1 with 40 and row 2 with the last 10, which leaves the cursor at row 2, column 10. The
// 100 characters are fewer than the window's 120 cells, so none overwrites another.
TEST_F(WindowTest, WritesFoldAndWrapInsideTheWindow) {
  w4new(10, 20, 12, 59);  // 3 rows of 40 columns
  std::string text;
  for (int i = 0; i < 100; ++i) text.push_back(static_cast<char>('A' + i % 26));
  w4put_field(2, 30, text.data(), 100);
  EXPECT_EQ(screen.text(12, 50, 10), text.substr(0, 10));
  EXPECT_EQ(screen.text(10, 20, 40), text.substr(10, 40));
  EXPECT_EQ(screen.text(11, 20, 40), text.substr(50, 40));
  EXPECT_EQ(screen.text(12, 20, 10), text.substr(90, 10));
  EXPECT_EQ(screen.ch(12, 60), '\0');  // nothing right of the window
  EXPECT_EQ(w4cursor_row(), 2);
  EXPECT_EQ(w4cursor_col(), 10);
  // The window was never shown: the text reached the screen all the same.
  EXPECT_EQ(screen.attr(10, 20), 0x1E);
}

// Negative positions count as 0. A column past the width is folded first, adding to the row, and
// only then is the row wrapped to the window's height.
TEST_F(WindowTest, WritePositionsNegativeFoldedAndPastTheLastRow) {
  w4new(0, 0, 2, 9);  // 3 x 10
  w4put_text(-3, -4, "x");
  EXPECT_EQ(screen.ch(0, 0), 'x');
  w4put_text(0, 25, "y");  // column 25 folds to row 2, column 5
  EXPECT_EQ(screen.ch(2, 5), 'y');
  w4put_text(4, 1, "z");   // row 4 wraps to row 1
  EXPECT_EQ(screen.ch(1, 1), 'z');
  w4put_text(2, 9, "pq");  // last cell, then wraps to the first row
  EXPECT_EQ(screen.ch(2, 9), 'p');
  EXPECT_EQ(screen.ch(0, 0), 'q');
  EXPECT_EQ(w4cursor_row(), 0);
  EXPECT_EQ(w4cursor_col(), 1);
  // Column 13 of 10 becomes one row more and column 3; row 8 of 3 then wraps to 2.
  w4move_to(7, 13);  // folds to row 8, wraps to 2
  EXPECT_EQ(w4cursor_row(), 2);
  EXPECT_EQ(w4cursor_col(), 3);
  // Unlike w4move_to, w4set_position stores the position as given. The next write brings it into
  // range: row 9 of 3 wraps to 0, so "n" lands at row 0, column 9.
  w4set_position(9, 9);
  EXPECT_EQ(w4cursor_row(), 9);
  w4put_next("n");
  EXPECT_EQ(screen.ch(0, 9), 'n');
}

// The colour given to w4put_coloured holds for that write alone. Centring puts four characters at
// (20 - 4) / 2 = 8, and w4put_next goes on from where the last write ended, column 12.
TEST_F(WindowTest, ColouredCentredNextAndFill) {
  w4new(0, 0, 3, 19);
  w4put_coloured(0, 0, "ab", 2, 0x47);
  EXPECT_EQ(screen.attr(0, 0), 0x47);
  EXPECT_EQ(w4set_colour(-1), 0x1E);  // restored
  w4put_centred(1, "abcd");
  EXPECT_EQ(screen.text(1, 8, 4), "abcd");
  w4put_next("!");
  EXPECT_EQ(screen.ch(1, 12), '!');
  // Two of the four characters fit in columns 18 and 19; the other two go on at the start of row
  // 3.
  w4fill_chars(2, 18, '-', 4);
  EXPECT_EQ(screen.text(2, 18, 2), "--");
  EXPECT_EQ(screen.text(3, 0, 2), "--");
  // A negative count writes nothing.
  w4fill_chars(0, 5, '#', -1);
  EXPECT_EQ(screen.ch(0, 5), '\0');
  // Setting a colour returns the new one, whereas w4current returns the window selected before.
  EXPECT_EQ(w4set_colour(0x30), 0x30);
  w4put_text(0, 5, "c");
  EXPECT_EQ(screen.attr(0, 5), 0x30);
}

// Numbers are set to the right in the given width. One that does not fit is shown as stars and
// never cut, since a cut number would read as a different value: -123 needs four characters, sign
// included, and gets three.
TEST_F(WindowTest, NumberWrites) {
  w4new(0, 0, 5, 39);
  w4put_int(0, 0, 0, 5);
  EXPECT_EQ(screen.text(0, 0, 5), "    0");
  w4put_int(1, 0, -12, 3);
  EXPECT_EQ(screen.text(1, 0, 3), "-12");
  w4put_int(2, 0, -123, 3);
  w4put_int(2, 4, 12345, 3);
  EXPECT_EQ(screen.text(2, 0, 3), "***");
  EXPECT_EQ(screen.text(2, 4, 3), "***");
  w4put_long(3, 0, 1234567, 9);
  EXPECT_EQ(screen.text(3, 0, 9), "  1234567");
  EXPECT_EQ(w4cursor_col(), 9);
  // Rounding to two decimals gives -1234.57, eight characters, so two blanks come first.
  w4put_double(4, 0, -1234.567, 10, 2);
  EXPECT_EQ(screen.text(4, 0, 10), "  -1234.57");
  w4put_int(5, 7, 99, 0);  // only moves
  EXPECT_EQ(screen.ch(5, 7), '\0');
  EXPECT_EQ(w4cursor_row(), 5);
  EXPECT_EQ(w4cursor_col(), 7);
}

// The pop-up is the top window and has an under buffer, so hiding it can put back the exact cells,
// frame area included, without redrawing any other window.
TEST_F(WindowTest, HidingTheTopPopUpRestoresExactlyTheCoveredCells) {
  screen.fill('.', 7);
  w4new(0, 0, 9, 39);
  w4keep_image();
  w4show(-1);
  w4put_text(3, 3, "underneath");
  Cells before = screen.cells();

  std::int16_t pop = w4new(2, 2, 6, 30);
  w4set_border(kW4DoubleFrame, 7);
  // This comes before w4show because the covered cells have to be taken before the pop-up is drawn
  // over them.
  w4save_under();
  w4show(pop);
  w4put_text(1, 1, "pop-up text");
  EXPECT_NE(screen.cells(), before);
  w4hide(pop);
  EXPECT_EQ(screen.cells(), before);
  EXPECT_EQ(w4record(pop)->shown, 0);
  // A hidden window goes back to the bottom of the stacking order.
  EXPECT_EQ(w4bottom_window(), pop);
}

// The plain window overlaps the keeper in rows 2 to 4, columns 10 to 19, and the top window in
// rows 5 and 6, columns 25 to 29. Only the keeper has an image to be redrawn from.
TEST_F(WindowTest, HidingAWindowBelowClearsItAndRedrawsOnlyImageWindows) {
  screen.fill('.', 7);
  std::int16_t keeper = w4new(0, 0, 4, 19);
  w4keep_image();
  w4show(keeper);
  w4put_text(0, 0, "keeper");
  std::int16_t plain = w4new(2, 10, 6, 29);
  w4show(plain);
  w4put_text(0, 0, "plain");
  std::int16_t top = w4new(5, 25, 8, 35);
  w4show(top);
  w4put_text(0, 0, "top");

  // This window is neither on top nor has an under buffer, so there are no saved cells to put back
  // and its rectangle has to be cleared.
  w4hide(plain);
  // Its rectangle is cleared with its colour, then the image windows come
  // back: the keeper's cells under the plain window reappear.
  EXPECT_EQ(screen.text(0, 0, 6), "keeper");
  EXPECT_EQ(screen.ch(2, 10), ' ');
  EXPECT_EQ(screen.attr(2, 10), 0x1E);
  EXPECT_EQ(screen.ch(6, 20), ' ');   // was the plain window, not under the keeper
  EXPECT_EQ(screen.attr(6, 20), 0x1E);
  // The top window keeps no image, so its cells inside the cleared area go.
  EXPECT_EQ(screen.text(5, 25, 3), "   ");
  // Cells outside the cleared rectangle are untouched.
  EXPECT_EQ(screen.ch(10, 0), '.');
  EXPECT_EQ(screen.ch(2, 30), '.');
  // The shown top window is current again.
  EXPECT_EQ(w4current(-1), top);
}

// With an image each window can be drawn again after others have covered it, contents included,
// whichever order they are shown in.
TEST_F(WindowTest, AnImageWindowSurvivesPopUpsAndComesToTheFront) {
  screen.fill('.', 7);
  std::int16_t form = w4new(1, 1, 8, 30);
  w4keep_image();
  w4show(form);
  w4put_text(0, 0, "form text");
  std::int16_t other = w4new(3, 3, 10, 40);
  w4keep_image();
  w4show(other);
  w4put_text(0, 0, "other");
  // Bringing the form to the front writes its saved image back.
  w4show(form);
  EXPECT_EQ(screen.text(1, 1, 9), "form text");
  EXPECT_EQ(w4top_window(), form);
  // Hiding the form (top, no under buffer) redraws the other from its image.
  w4hide(form);
  EXPECT_EQ(screen.text(3, 3, 5), "other");
  // This cell belonged to the form alone, so no image covers it and it stays cleared.
  EXPECT_EQ(screen.ch(1, 1), ' ');
  EXPECT_EQ(w4current(-1), other);
}

// The window keeps no image, so drawing it again would blank its text. Showing the window that is
// already on top must therefore leave the screen alone.
TEST_F(WindowTest, ShowingTheTopWindowAgainAndHidingAHiddenOneDoNothing) {
  std::int16_t w = w4new(0, 0, 2, 9);
  w4show(w);
  w4put_text(0, 0, "kept");
  w4show(w);
  EXPECT_EQ(screen.text(0, 0, 4), "kept");
  w4hide(w);
  Cells after = screen.cells();
  w4hide(w);
  EXPECT_EQ(screen.cells(), after);
}

// Closing differs from hiding: the cells stay as they are and only the window's record and handle
// go. When the current window is closed, the top one becomes current.
TEST_F(WindowTest, ClosingLeavesTheScreenAndReusesTheHandle) {
  std::int16_t a = w4new(0, 0, 2, 9);
  w4show(a);
  std::int16_t b = w4new(5, 0, 7, 9);
  w4show(b);
  std::int16_t c = w4new(10, 0, 12, 9);
  w4put_text(0, 0, "c");
  Cells before = screen.cells();
  w4current(b);
  w4close_window(-1);
  EXPECT_EQ(screen.cells(), before);
  EXPECT_FALSE(w4is_window(b));
  EXPECT_EQ(w4top_window(), a);
  EXPECT_EQ(w4current(-1), a);  // the closed window was current
  w4close_window(c);            // the bottom-most
  // The window left is shown and so lies above window 0, which makes 0 the bottom.
  EXPECT_EQ(w4bottom_window(), 0);
  EXPECT_EQ(w4current(-1), a);
  EXPECT_EQ(w4new(0, 0, 0, 0), c);  // most recently freed first
  EXPECT_EQ(w4new(0, 0, 0, 0), b);
}

// Before the window system has started there is no selection and the answer is -1. Each w4new
// selects its window, so b is the one replaced when a is selected.
TEST_F(WindowTest, CurrentReturnsThePreviousSelection) {
  EXPECT_EQ(w4current(-1), -1);
  std::int16_t a = w4new(0, 0, 1, 1);
  std::int16_t b = w4new(0, 0, 1, 1);
  EXPECT_EQ(w4current(a), b);
  EXPECT_EQ(w4current(-1), a);
  EXPECT_EQ(w4current(0), a);
  EXPECT_EQ(w4current(-1), 0);
}

TEST_F(WindowTest, ClearRowsAndScroll) {
  screen.fill('.', 0x07);
  w4new(2, 2, 5, 11);  // 4 x 10
  w4clear_rows(1);
  EXPECT_EQ(screen.text(2, 2, 10), "..........");
  EXPECT_EQ(screen.text(3, 2, 10), "          ");
  EXPECT_EQ(screen.text(5, 2, 10), "          ");
  EXPECT_EQ(screen.text(6, 2, 10), "..........") << "nothing below the window";
  EXPECT_EQ(screen.attr(5, 11), 0x1E);
  EXPECT_EQ(screen.text(3, 12, 1), ".");
  EXPECT_EQ(w4cursor_row(), 1);
  EXPECT_EQ(w4cursor_col(), 0);

  w4put_text(0, 0, "row0");
  w4put_text(1, 0, "row1");
  w4put_text(1, 9, "|");  // the last column scrolls with the rest
  w4scroll_lines(1);
  EXPECT_EQ(screen.text(2, 2, 10), "row1     |");
  EXPECT_EQ(screen.text(5, 2, 4), "    ");
  EXPECT_EQ(screen.text(2, 12, 1), ".") << "and nothing right of it";
  w4scroll_lines(-2);
  EXPECT_EQ(screen.text(4, 2, 4), "row1");
  w4scroll_lines(4);  // at least the rows: clears
  EXPECT_EQ(screen.text(4, 2, 4), "    ");

  w4clear_rows(-1);
  for (int r = 0; r < 25; ++r) {
    EXPECT_EQ(screen.text(r), std::string(80, ' '));
    EXPECT_EQ(screen.attr(r, 79), 7);
  }
  EXPECT_TRUE(w4is_window(1));
}

// A window of one row keeps what it covered like any other.
TEST_F(WindowTest, AOneRowPopUpRestoresTheCellsItCovered) {
  screen.fill('.', 0x07);
  std::int16_t w = w4new(10, 5, 10, 30);
  w4save_under();
  w4show(w);
  w4put_text(0, 0, "one row");
  EXPECT_EQ(screen.text(10, 5, 7), "one row");
  w4hide(w);
  EXPECT_EQ(screen.text(10, 5, 26), std::string(26, '.'));
}

// No window has been defined here, so the call itself has to start the system and select window 0.
TEST_F(WindowTest, ClearingTheWholeScreenStartsTheWindowSystem) {
  w4clear_rows(-1);
  EXPECT_TRUE(w4started());
  EXPECT_EQ(w4current(-1), 0);
}

TEST_F(WindowTest, CursorPlacementHidingAndShape) {
  w4new(3, 4, 10, 20);
  w4set_border(kW4SingleFrame, 7);
  EXPECT_EQ(w4place_cursor(2, 3), 0);
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_row(), 6);
  EXPECT_EQ(screen.cursor_col(), 8);
  w4place_cursor(-1, -1);
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_EQ(w4cursor_shape(0, 7), 0);  // a block, not the underline it starts as
  EXPECT_EQ(screen.cursor_first_line(), 0);
  EXPECT_EQ(screen.cursor_last_line(), 7);
}

// A cursor placed off the screen goes below its last row or past its last
// column, the other coordinate at 0, so that none is seen anywhere.
TEST_F(WindowTest, ACursorPlacedOffTheScreenIsPutPastItsEdge) {
  w4new(3, 4, 10, 20);
  struct Case {
    std::int16_t row, col;
    int screen_row, screen_col;
  };
  for (const Case& c : {Case{-1, 0, 25, 0}, Case{-1, 7, 25, 0}, Case{0, -1, 0, 80},
                        Case{4, -3, 0, 80}, Case{-2, -2, 25, 80}}) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
    EXPECT_EQ(w4place_cursor(c.row, c.col), 0);
    EXPECT_EQ(screen.cursor_row(), c.screen_row);
    EXPECT_EQ(screen.cursor_col(), c.screen_col);
  }
}

// A message line placed above or below the screen shows nothing and writes
// nothing.
TEST_F(WindowTest, AMessageLineOffTheScreenWritesNothing) {
  w4new(3, 4, 10, 20);
  screen.fill('.', 7);
  const std::string before = screen.screen_text();
  EXPECT_EQ(w4menu_message(""), 0) << "nothing shown, nothing to blank";
  for (std::int16_t row : {std::int16_t(25), std::int16_t(-1)}) {
    w4set_menu_message_line(row, 0);
    EXPECT_EQ(w4menu_message("off the screen"), 0);
    EXPECT_EQ(screen.screen_text(), before) << row;
  }
  w4set_menu_message_line(24, 70);  // cut at the end of display memory
  EXPECT_EQ(w4menu_message("ends past the last cell"), 0);
  EXPECT_EQ(screen.text(24, 70), "ends past ");
}

// A framed window shown before it was placed takes the screen inside its
// frame; widening a window that keeps its image keeps the new columns too.
TEST_F(WindowTest, UnplacedFramedWindowsAndWidenedImages) {
  std::int16_t v = w4new(0, 0, 3, 3);
  w4set_border(kW4SingleFrame, 7);
  W4Window* r = w4record(v);
  r->first_row = r->first_col = -2;  // the frame's corner at -1
  r->rows = r->cols = -3;
  w4show(v);
  EXPECT_EQ(r->first_row, 1);
  EXPECT_EQ(r->first_col, 1);
  EXPECT_EQ(r->rows, 23);
  EXPECT_EQ(r->cols, 78);
  EXPECT_EQ(r->image_size, 23 * 78 * 2);
  EXPECT_EQ(screen.ch(24, 79), 0331);
  w4hide(v);

  std::int16_t w = w4new(5, 5, 6, 9);
  w4keep_image();
  EXPECT_EQ(w4set_cols(30), 30);
  EXPECT_EQ(w4record(w)->image_size, 2 * 30 * 2);
  w4show(w);
  w4put_text(1, 25, "TAIL");
  std::int16_t cover = w4new(4, 0, 8, 79);
  w4show(cover);
  EXPECT_EQ(screen.text(6, 30, 4), "    ");
  w4show(w);  // back to the front from its image, the new columns included
  EXPECT_EQ(screen.text(6, 30, 4), "TAIL");
}

TEST_F(WindowTest, CursorShapeIsScaledOnAMonochromeDisplay) {
  screen.set_display_mode(dbkit::platform::kModeMonochrome);
  w4new(0, 0, 1, 1);
  w4cursor_shape(6, 7);
  EXPECT_EQ(screen.cursor_first_line(), 10);
  EXPECT_EQ(screen.cursor_last_line(), 12);
}

// Only as many cells are blanked as the last message filled: "Hi" is followed by four blanks to
// cover "Choose", and the cell after them is never touched.
TEST_F(WindowTest, MessageLinesBlankOutTheRestOfTheLastMessage) {
  std::int16_t w = w4new(0, 0, 5, 5);
  w4record(w)->item_colour = 0x0E;
  w4menu_message("Choose");
  // The zero is added as a character because one inside the literal would end the string early.
  EXPECT_EQ(screen.text(24, 0, 7), std::string("Choose") + '\0');
  EXPECT_EQ(screen.attr(24, 0), 0x0E);
  w4menu_message("Hi");
  EXPECT_EQ(screen.text(24, 0, 7), std::string("Hi    ") + '\0');
  w4menu_message(nullptr);
  EXPECT_EQ(screen.text(24, 0, 7), std::string("      ") + '\0');
  EXPECT_EQ(screen.text(24, 2, 1), " ");
  // Nothing shown and nothing to show: the line is left alone.
  screen.fill('x', 7);
  w4menu_message("");
  EXPECT_EQ(screen.ch(24, 0), 'x');
}

// Each kind of message has its own line, so moving the menu line leaves the field message alone.
// The new position is in screen coordinates: column 10 lies outside the 6-column current window.
TEST_F(WindowTest, MessageLinesAreSeparateAndTheMenuLineMoves) {
  std::int16_t w = w4new(0, 0, 5, 5);
  w4record(w)->item_colour = 0x2A;
  w4field_message("field");
  w4set_menu_message_line(3, 10);
  w4menu_message("menu");
  EXPECT_EQ(screen.text(24, 0, 5), "field");
  EXPECT_EQ(screen.text(3, 10, 4), "menu");
  EXPECT_EQ(screen.attr(3, 10), 0x2A);
  // A long text is cut at 80 characters and does not wrap.
  w4set_menu_message_line(24, 0);
  std::string longer(100, 'L');
  w4menu_message(longer.c_str());
  EXPECT_EQ(screen.text(24), std::string(80, 'L'));
}

// An extended key arrives whole in a single read, as a value above 255, so it cannot be mistaken
// for a character.
TEST_F(WindowTest, ReadKeyReturnsCharactersAndExtendedKeys) {
  screen.push_keys({'a', 0x4800, 13});
  EXPECT_EQ(g4read_key(), 'a');
  EXPECT_EQ(g4read_key(), 0x4800);
  EXPECT_EQ(g4read_key(), 13);
}

TEST_F(WindowTest, QuitSelectsTheWholeScreenPlacesTheCursorAndEnds) {
  std::int16_t w = w4new(3, 3, 10, 10);
  w4show(w);
  w4put_text(0, 0, "stays");
  try {
    // On the virtual platform the end of the program arrives as a ProcessExit exception, which
    // lets the test look at the state left behind.
    w4quit(3);
    FAIL() << "w4quit returned";
  } catch (const dbkit::platform::ProcessExit& e) {
    EXPECT_EQ(e.status, 3);
  }
  EXPECT_EQ(w4current(-1), 0);
  EXPECT_EQ(screen.cursor_row(), 23);
  EXPECT_EQ(screen.cursor_col(), 0);
  EXPECT_EQ(screen.text(3, 3, 5), "stays");
}

// The under buffer is asked for while the window is 3 by 3, so it must be made anew when the
// window grows to 6 by 20.
TEST_F(WindowTest, ResizingRemakesBuffersAndUnplacedWindowsTakeTheScreen) {
  std::int16_t w = w4new(2, 2, 4, 4);
  w4save_under();
  EXPECT_EQ(w4set_rows(6), 6);
  // Zero asks for the present number of rows without changing it.
  EXPECT_EQ(w4set_rows(0), 6);
  EXPECT_EQ(w4set_cols(20), 20);
  screen.fill('.', 7);
  w4show(w);
  w4hide(w);
  // Row 7 is the last row of the enlarged window; a buffer of the old size could not have restored
  // it.
  EXPECT_EQ(screen.text(7, 2, 20), std::string(20, '.'));

  std::int16_t v = w4new(0, 0, 3, 3);
  W4Window* r = w4record(v);
  // A window with -1 in these members has no place yet, and w4show gives it the whole screen.
  r->first_row = -1;
  r->first_col = -1;
  r->rows = -1;
  r->cols = -1;
  w4show(v);
  EXPECT_EQ(r->first_row, 0);
  EXPECT_EQ(r->first_col, 0);
  EXPECT_EQ(r->rows, 25);
  EXPECT_EQ(r->cols, 80);
}

}  // namespace

namespace {

TEST_F(WindowTest, WindowsPastTheScreenEdgesAreCutNotOverrun) {
  screen.fill('.', 7);
  // Reaches past the last row and the last column.
  std::int16_t w = w4new(22, 70, 30, 100);
  w4set_border(kW4DoubleFrame, 7);
  w4save_under();
  w4keep_image();
  w4show(w);
  std::string text(500, 'x');
  // The usable area, even counted past the screen's edges, is 7 rows of 29 columns or 203 cells,
  // so 500 characters wrap round it more than once.
  w4put_field(0, 0, text.data(), static_cast<int>(text.size()));
  w4clear_rows(0);
  w4scroll_lines(2);
  w4hide(w);
  EXPECT_EQ(screen.text(24, 60, 10), std::string(10, '.'));
  EXPECT_EQ(screen.ch(21, 69), '.');
  // A frame on a window too small for one leaves no usable area.
  std::int16_t tiny = w4new(5, 5, 5, 5);
  w4set_border(kW4SingleFrame, 7);
  // One row less two for the frame gives -1. The calls that follow must all cope with such a size,
  // and hiding must bring back the single cell.
  EXPECT_EQ(w4record(tiny)->rows, -1);
  w4save_under();
  w4show(tiny);
  w4put_text(0, 0, "abc");
  w4fill_chars(0, 0, '*', 20);
  w4hide(tiny);
  EXPECT_EQ(screen.ch(5, 5), '.');
}

}  // namespace
