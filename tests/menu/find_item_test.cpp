// Finding an item by its text: the text less its trailing blanks must begin
// the item's text and be followed only by blanks (or the item's end), so a
// text padded with more blanks than the item has still finds it.
#include <string>

#include "menu_fixture.h"

namespace {

TEST_F(MenuTest, FindItemIgnoresTheTextsTrailingBlanks) {
  w4new(-1, -1, -1, -1);
  const std::int16_t beta = n4item_add("Beta");
  const std::int16_t names = n4item_add("Names    ");
  const std::int16_t nameplate = n4item_add("Nameplate");
  struct Case {
    const char* text;
    std::int16_t found;
  };
  const Case cases[] = {
      {"Beta", beta},         {"Beta   ", beta},      {"Be", beta},
      {"Beta x", -1},         {"Names", names},       {"Names           ", names},
      {"Namep", nameplate},   {"Namep  ", -1},      {"Names    x", -1},
      {"", beta},             {"   ", -1},          {"beta", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(n4find_item(c.text), c.found) << '"' << c.text << '"';
}

}  // namespace
