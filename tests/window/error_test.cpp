// The error window and the message box: layouts, the key wait, what is
// restored afterwards, the fatal numbers, the report before the window
// system exists and the one-line reports of a platform without a screen.
#include <gtest/gtest.h>

#include <string>

#include "dbkit/platform/keys.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "screen_fixture.h"

namespace {

using Cells = std::array<std::uint8_t, dbkit::platform::kScreenBytes>;

// Checks reports and message boxes by what stood on the screen at the moment they asked for a key.
// A test queues its keys first, since the call under test reads them before it returns; the on_key
// hook then copies the cells and the cursor into this class. at() and attr_at() read that copy,
// while screen.text() and screen.attr() read the screen as it is now, after the call. Each key
// wait overwrites the copy, so it shows the latest wait only. Where a report ends the program, the
// test catches ProcessExit and goes on.
class ErrorWindow : public WindowTest {
 protected:
  // The screen as it was while the routine waited for its key.
  Cells waiting{};
  // -1 is no screen position, so a cursor check fails if no key was waited for.
  int cursor_row = -1, cursor_col = -1;
  bool cursor_seen = false;
  void SetUp() override {
    WindowTest::SetUp();
    // Set after the base SetUp, and it captures this, so the copy lands in the running test's own
    // fields.
    screen.on_key = [this] {
      waiting = screen.cells();
      cursor_row = screen.cursor_row();
      cursor_col = screen.cursor_col();
      cursor_seen = screen.cursor_visible();
    };
  }
  // A cell is two bytes, character then attribute, with 80 cells to a row. Row 1, column 10 is
  // cell 90, so its character is byte 180 and its attribute byte 181.
  std::string at(int row, int col, int n) const {
    std::string s;
    for (int c = col; c < col + n; ++c)
      s.push_back(static_cast<char>(waiting[static_cast<std::size_t>((row * 80 + c) * 2)]));
    return s;
  }
  int attr_at(int row, int col) const {
    return waiting[static_cast<std::size_t>((row * 80 + col) * 2 + 1)];
  }
};

TEST_F(ErrorWindow, OpeningFileLayoutThenTheImageWindowsComeBack) {
  std::int16_t form = w4new(2, 2, 8, 40);
  w4keep_image();
  w4show(form);
  w4put_text(1, 1, "form");
  std::int16_t plain = w4new(15, 0, 16, 10);
  w4show(plain);
  w4put_text(0, 0, "plain");
  // Makes form current again after plain was shown, so the last check can tell that the report
  // gave back the window current before it.
  w4current(form);

  screen.push_keys({'k'});
  EXPECT_EQ(w4report_error(120, "INVEST1.DBF", nullptr), 'k');
  EXPECT_EQ(w4last_error(), 120);

  // The label takes 13 cells and the number is right-aligned in 7, so 120 has four blanks before
  // it and ends in column 29.
  EXPECT_EQ(at(1, 10, 20), "Error Number:    120");
  EXPECT_EQ(at(1, 30, 1), " ");
  EXPECT_EQ(at(2, 10, 20), std::string(20, ' '));
  EXPECT_EQ(at(3, 10, 13), "Opening File ");
  EXPECT_EQ(at(4, 10, 12), "INVEST1.DBF ");
  EXPECT_EQ(at(5, 10, 15), std::string(15, ' '));
  EXPECT_EQ(at(6, 10, 16), "Press a key ... ");
  EXPECT_EQ(at(0, 0, 80), std::string(80, ' '));
  for (int r = 0; r < 25; r += 6)
    for (int c = 0; c < 80; c += 9) EXPECT_EQ(attr_at(r, c), 0x1E);
  EXPECT_TRUE(cursor_seen);
  EXPECT_EQ(cursor_row, 6);
  // The 15 characters of the prompt fill columns 10 to 24; the cursor waits one cell after them.
  EXPECT_EQ(cursor_col, 25);

  // Afterwards: blue background, the image window redrawn, the plain one not.
  EXPECT_EQ(screen.text(3, 3, 4), "form");
  EXPECT_EQ(screen.text(15, 0, 5), "     ");
  EXPECT_EQ(screen.text(1, 10, 13), std::string(13, ' '));
  EXPECT_EQ(screen.attr(20, 70), 0x1E);
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_EQ(w4current(-1), form);
}

TEST_F(ErrorWindow, NumberWithoutDescriptionPutsExtrasFromRowThree) {
  w4new(0, 0, 1, 1);
  screen.push_keys({0x3B00});
  // A key code above 255 must come back whole: cut to a byte, 0x3B00 would be 0.
  EXPECT_EQ(w4report_error(980, "first", "second", nullptr), 0x3B00);
  EXPECT_EQ(at(1, 10, 20), "Error Number:    980");
  EXPECT_EQ(at(3, 10, 6), "first ");
  EXPECT_EQ(at(4, 10, 7), "second ");
  // The extras take rows 3 and 4, row 5 stays blank and the prompt follows. With no description,
  // the first extra moves up into its row.
  EXPECT_EQ(at(6, 10, 15), "Press a key ...");
  EXPECT_EQ(at(5, 10, 15), std::string(15, ' '));
}

TEST_F(ErrorWindow, NoExtrasAndTextsOfTheTable) {
  w4new(0, 0, 1, 1);
  // One key for each of the two reports below.
  screen.push_keys({' ', ' '});
  w4report_error(520, nullptr);
  EXPECT_EQ(at(3, 10, 48), "Expecting \",\" or \")\" while Evaluating Expression");
  // The prompt stands in row 4 plus the number of text lines: one description gives row 5 here,
  // and no text at all gives row 4 for error 5 below.
  EXPECT_EQ(at(5, 10, 15), "Press a key ...");
  w4report_error(5, nullptr);
  EXPECT_EQ(at(1, 10, 20), "Error Number:      5");
  EXPECT_EQ(at(4, 10, 15), "Press a key ...");
  EXPECT_STREQ(w4error_text(1010), "Too Many Records in Sort");
  EXPECT_STREQ(w4error_text(200), "File is not a Database:");
  EXPECT_EQ(w4error_text(980), nullptr);
}

TEST_F(ErrorWindow, FatalNumbersEndWithStatusOneAfterTheKey) {
  // w4current(-1) gives 0 after each exit, so every round makes a window again before it reports.
  for (int number : {900, 920, 950}) {
    w4new(3, 3, 5, 5);
    screen.push_keys({'x'});
    try {
      w4report_error(number, nullptr);
      // Reached only when the report returns instead of ending the program.
      ADD_FAILURE() << number << " returned";
    } catch (const dbkit::platform::ProcessExit& e) {
      EXPECT_EQ(e.status, 1);
    }
    EXPECT_TRUE(screen.keys_left() == 0) << "the key was read first";
    EXPECT_EQ(screen.text(1, 10, 13), "Error Number:");  // the screen stays
    EXPECT_EQ(screen.cursor_row(), 23);
    EXPECT_EQ(screen.cursor_col(), 0);
    EXPECT_EQ(w4current(-1), 0);
  }
  // Error 1000 also concerns memory, yet it does not end the program.
  EXPECT_FALSE(w4error_is_fatal(1000));
}

TEST_F(ErrorWindow, BeforeTheWindowSystemOnlyOneLineAndTheEnd) {
  try {
    // No window has been made in this test, which is what leads to the one-line form.
    w4report_error(120, "X.DBF", nullptr);
    ADD_FAILURE() << "returned";
  } catch (const dbkit::platform::ProcessExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(screen.output(0), "\nError Number: 980, No Error Window");
  // The newline in front counts: 1 + 34 characters.
  EXPECT_EQ(screen.output(0).size(), 35u);
  // The line printed names 980, but the number kept is the one that was reported.
  EXPECT_EQ(w4last_error(), 120);
}

TEST_F(ErrorWindow, LinePlatformsReportOneLine) {
  screen.set_errors_as_lines(true);
  // No key is queued and no window made: this form returns 0 without waiting.
  EXPECT_EQ(w4report_error(120, "INVEST1.DBF", nullptr), 0);
  EXPECT_EQ(w4report_error(140, "INVEST2.DBF", "Record:", "12", nullptr), 0);
  EXPECT_EQ(w4report_error(200, "A.DBF", nullptr), 0);
  EXPECT_EQ(w4report_error(240, nullptr), 0);
  ASSERT_EQ(screen.error_lines().size(), 4u);
  // A colon is put between the description and the first extra; later extras are joined by single
  // blanks.
  EXPECT_EQ(screen.error_lines()[0], "error 120 Opening File: INVEST1.DBF");
  EXPECT_EQ(screen.error_lines()[1], "error 140 Reading from File: INVEST2.DBF Record: 12");
  // This description already ends in a colon, so no second one is added.
  EXPECT_EQ(screen.error_lines()[2], "error 200 File is not a Database: A.DBF");
  EXPECT_EQ(screen.error_lines()[3], "error 240 No Open Database");
  try {
    // A fatal number still ends the program here, but its line is written first.
    w4report_error(900, nullptr);
    ADD_FAILURE() << "returned";
  } catch (const dbkit::platform::ProcessExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(screen.error_lines().back(), "error 900 Out of Memory");
  EXPECT_EQ(w4last_error(), 900);
}

// True when w4report can be called with these argument types, so the test can state a refused call
// as a value instead of failing to compile.
template <class... A>
concept Reportable = requires(const A&... a) { w4report(120, a...); };
template <class... A>
concept Showable = requires(const A&... a) { w4message_box(" T ", a...); };

// The counted form gives the same reports as the terminated one, and it
// takes texts only: a terminator left in by habit, or a number, is refused
// when the call is compiled.
TEST_F(ErrorWindow, CountedReportsMatchTerminatedOnesAndTakeTextsOnly) {
  screen.set_errors_as_lines(true);
  const std::string record = "12";
  EXPECT_EQ(w4report(140, "INVEST2.DBF", "Record:", record.c_str()), 0);
  EXPECT_EQ(w4report_error(140, "INVEST2.DBF", "Record:", "12", nullptr), 0);
  // With no extras the count is zero and the line ends after the description.
  EXPECT_EQ(w4report(240), 0);
  ASSERT_EQ(screen.error_lines().size(), 3u);
  EXPECT_EQ(screen.error_lines()[0], screen.error_lines()[1]);
  EXPECT_EQ(screen.error_lines()[2], "error 240 No Open Database");
  static_assert(Reportable<const char*, const char*>);
  // nullptr would convert to const char* by itself, so it has to be refused by its own type.
  static_assert(!Reportable<const char*, std::nullptr_t>);
  static_assert(!Reportable<int>);
  static_assert(!Showable<const char*, std::nullptr_t>);
}

TEST_F(ErrorWindow, MessageBoxWithOneTextHasNoTitle) {
  screen.fill('.', 7);
  std::int16_t mine = w4new(0, 0, 3, 3);
  // Taken after w4new, so the comparison at the end covers only what the box changed.
  Cells before = screen.cells();
  screen.push_keys({'y'});
  EXPECT_EQ(w4message("Press a key to continue", nullptr), 'y');
  // 5 rows by 29 columns, centred: rows 10 to 14, columns 26 to 54.
  EXPECT_EQ(at(10, 25, 31), "." "\311" + std::string(27, '\315') + "\273" ".");
  EXPECT_EQ(at(11, 26, 29), "\272" + std::string(27, ' ') + "\272");
  // The width is 23 for the text, two blanks on each side and two border cells: 29. Of the 51
  // columns left over, 26 go to the left.
  EXPECT_EQ(at(12, 26, 29), "\272  Press a key to continue  \272");
  EXPECT_EQ(at(13, 26, 29), "\272" + std::string(27, ' ') + "\272");
  EXPECT_EQ(at(14, 26, 29), "\310" + std::string(27, '\315') + "\274");
  EXPECT_EQ(at(9, 26, 29), std::string(29, '.'));
  EXPECT_EQ(at(15, 26, 29), std::string(29, '.'));
  EXPECT_EQ(attr_at(10, 26), 7);
  EXPECT_EQ(attr_at(12, 29), 0x1E);
  EXPECT_FALSE(cursor_seen);
  EXPECT_EQ(screen.cells(), before);
  EXPECT_EQ(w4current(-1), mine);
  // The box's window is given back: the handle after mine is not in use.
  EXPECT_FALSE(w4is_window(mine + 1));
}

// A character code page 437 cannot hold is no key to a box (nor to a menu or
// a pause): the key read passes over it.
TEST_F(ErrorWindow, MessageBoxPassesOverACharacterNotInTheCodePage) {
  screen.push_keys({dbkit::keys::kNotInCodePage, 'y'});
  EXPECT_EQ(w4message("Press a key to continue", nullptr), 'y');
  // Both keys are gone, so the first was read and dropped rather than left in the queue.
  EXPECT_EQ(screen.keys_left(), 0u);
}

TEST_F(ErrorWindow, MessageBoxWithTitleAndLines) {
  screen.fill('.', 7);
  screen.push_keys({27});
  EXPECT_EQ(w4message("Title", "a", "bc", nullptr), 27);
  // 6 rows by 11 columns: rows 9 to 14, columns 35 to 45.
  EXPECT_EQ(at(9, 35, 11), "\311\315\315Title\315\315\273");
  EXPECT_EQ(attr_at(9, 38), 15);
  EXPECT_EQ(attr_at(9, 37), 7);
  EXPECT_EQ(at(10, 35, 11), "\272         \272");
  EXPECT_EQ(at(11, 35, 11), "\272  a      \272");
  EXPECT_EQ(at(12, 35, 11), "\272  bc     \272");
  EXPECT_EQ(at(13, 35, 11), "\272         \272");
  EXPECT_EQ(at(14, 35, 11), "\310\315\315\315\315\315\315\315\315\315\274");
  EXPECT_EQ(at(8, 35, 11), std::string(11, '.'));
  EXPECT_EQ(at(15, 35, 11), std::string(11, '.'));
  // Reads the screen after the call, where the dots under the box are back.
  EXPECT_EQ(screen.text(11, 35, 11), std::string(11, '.'));
}

TEST_F(ErrorWindow, MessageBoxWithoutTitleShowsNothing) {
  screen.fill('.', 7);
  Cells before = screen.cells();
  // No key is queued: without a title each of the three forms returns -1 before any key wait.
  EXPECT_EQ(w4message(nullptr), -1);
  const char* lines[] = {"a line"};
  EXPECT_EQ(w4message_list(nullptr, lines), -1);
  EXPECT_EQ(w4message_box(nullptr, "a line"), -1);
  EXPECT_EQ(screen.cells(), before);
}

}  // namespace
