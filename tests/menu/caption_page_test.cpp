// Captions at the end of a scrolling menu, reached by End or by paging
// forward past them: the skip runs off the end of the chain and starts again
// from the last item in the last slot, so the page shows the captions on its
// last rows with the last item that can be chosen above them.
#include <string>
#include <vector>

#include "dbkit/platform/keys.h"
#include "menu_fixture.h"

namespace k = dbkit::keys;

namespace {

TEST_F(MenuTest, LastPageShowsTheEndCaptionsBelowTheHighlight) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // the last key shows the page looked at
  };
  const Case cases[] = {
      {"End", {k::kEnd, k::kEsc}},
      {"PgDn twice", {k::kPgDn, k::kPgDn, k::kEsc}},
  };
  static const char* const texts[] = {"Item 0", "Item 1", "Item 2", "Item 3", "Item 4", "Item 5"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w4reset_system();
    std::int16_t w = w4new(-1, -1, -1, -1);
    for (const char* t : texts) n4item_add(t);
    n4item_skip(n4item_add("-- end"), 1);
    n4item_skip(n4item_add(""), 1);
    n4calc(w, 19, 2);  // a page of four rows: screen rows 20 to 23, from column 4
    ASSERT_EQ(w4record(w)->rows, 4);
    EXPECT_EQ(run(w, c.keys), 27);
    const Snapshot& s = shots.back();
    EXPECT_EQ(s.text(20, 4, 6), "Item 4");
    EXPECT_EQ(s.text(21, 4, 6), "Item 5");
    EXPECT_EQ(s.text(22, 4, 6), "-- end");
    EXPECT_EQ(s.text(23, 4, 6), "      ");
    EXPECT_EQ(s.row_with_attr(4, 0x70), 21);
  }
}

}  // namespace
