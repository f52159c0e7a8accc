// The display is asked for its mode at every window definition, not only at
// the first: a display that became monochrome (or colour) since the last
// definition scales the cursor shape from the next definition on.
#include <gtest/gtest.h>

#include "dbkit/window/window.h"
#include "screen_fixture.h"

namespace {

namespace pf = dbkit::platform;

TEST_F(WindowTest, EachDefinitionAsksTheDisplayMode) {
  struct Case {
    int first_mode, then_mode;
    int first_line, last_line;  // of w4cursor_shape(6, 7) after the second definition
  };
  const Case cases[] = {
      {3, pf::kModeMonochrome, 10, 12},
      {pf::kModeMonochrome, 3, 6, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_mode);
    w4reset_system();
    screen.set_display_mode(c.first_mode);
    ASSERT_GE(w4new(0, 0, 1, 1), 0);
    screen.set_display_mode(c.then_mode);
    // Until the next definition the display is taken as it was.
    ASSERT_EQ(w4cursor_shape(6, 7), 0);
    EXPECT_EQ(screen.cursor_first_line(), c.first_mode == pf::kModeMonochrome ? 10 : 6);
    ASSERT_GE(w4new(2, 2, 3, 3), 0);
    ASSERT_EQ(w4cursor_shape(6, 7), 0);
    EXPECT_EQ(screen.cursor_first_line(), c.first_line);
    EXPECT_EQ(screen.cursor_last_line(), c.last_line);
  }
}

}  // namespace
