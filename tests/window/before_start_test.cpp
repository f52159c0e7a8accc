// The window calls made before the window system has started (no window
// defined, nothing cleared): each one fails or does nothing and touches no
// cell of the screen (the message lines, which belong to the screen and not
// to a window, are shown), and the system stays unstarted, so that a later
// definition starts it as usual.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "screen_fixture.h"

namespace {

struct Call {
  const char* name;
  std::function<long()> run;
  long expected;
};

TEST_F(WindowTest, CallsBeforeTheSystemStartsTouchNothing) {
  screen.fill('.', 0x07);
  const std::string before = screen.screen_text();
  const std::vector<Call> calls = {
      {"w4current", [] { return long(w4current(3)); }, -1},
      {"w4current(-1)", [] { return long(w4current(-1)); }, -1},
      {"w4show", [] { return long(w4show(-1)); }, -1},
      {"w4hide", [] { return long(w4hide(-1)); }, 0},
      {"w4close_window", [] { return long(w4close_window(1)); }, -1},
      {"w4is_window", [] { return long(w4is_window(0)); }, 0},
      {"w4windows_in_use", [] { return long(w4windows_in_use()); }, 0},
      {"w4set_border", [] { return long(w4set_border(kW4SingleFrame, 0x07)); }, -1},
      {"w4set_title", [] { return long(w4set_title(0, -1, "T", 0x07)); }, -1},
      {"w4set_colour", [] { return long(w4set_colour(0x17)); }, -1},
      {"w4keep_image", [] { return long(w4keep_image()); }, -1},
      {"w4save_under", [] { return long(w4save_under()); }, -1},
      {"w4set_rows", [] { return long(w4set_rows(3)); }, -1},
      {"w4set_cols", [] { return long(w4set_cols(3)); }, -1},
      {"w4output_to", [] { return long(w4output_to(1)); }, -1},
      {"w4put_text", [] { return long(w4put_text(0, 0, "X")); }, -1},
      {"w4put_field", [] { return long(w4put_field(0, 0, "X", 1)); }, -1},
      {"w4put_coloured", [] { return long(w4put_coloured(0, 0, "X", 1, 0x70)); }, -1},
      {"w4put_centred", [] { return long(w4put_centred(0, "X")); }, -1},
      {"w4put_next", [] { return long(w4put_next("X")); }, -1},
      {"w4put_int", [] { return long(w4put_int(0, 0, 7, 3)); }, -1},
      {"w4put_long", [] { return long(w4put_long(0, 0, 7, 3)); }, -1},
      {"w4put_double", [] { return long(w4put_double(0, 0, 7.5, 5, 1)); }, -1},
      {"w4fill_chars", [] { return long(w4fill_chars(0, 0, 'X', 5)); }, -1},
      {"w4set_position", [] { return long(w4set_position(1, 1)); }, -1},
      {"w4move_to", [] { return long(w4move_to(1, 1)); }, -1},
      {"w4place_cursor", [] { return long(w4place_cursor(1, 1)); }, -1},
      {"w4cursor_row", [] { return long(w4cursor_row()); }, 0},
      {"w4cursor_col", [] { return long(w4cursor_col()); }, 0},
      {"w4scroll_lines", [] { return long(w4scroll_lines(1)); }, 0},
      {"w4form_feed", [] { return long(w4form_feed()); }, -1},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), c.expected);
    EXPECT_FALSE(w4started());
    EXPECT_EQ(screen.screen_text(), before);
  }
  EXPECT_EQ(w4field_message("FIELD"), 0);
  EXPECT_EQ(screen.text(24, 0, 6), "FIELD.");
  EXPECT_EQ(w4menu_message("MENU"), 0);
  EXPECT_EQ(screen.text(w4menu_message_row(), w4menu_message_col(), 4), "MENU");
  EXPECT_FALSE(w4started());
  // A definition then starts the system as at any start.
  EXPECT_EQ(w4new(5, 10, 10, 20), 1);
  EXPECT_TRUE(w4started());
  EXPECT_EQ(w4windows_in_use(), 2);
}

}  // namespace
