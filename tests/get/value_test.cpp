// Fields over the caller's variables (types L, d, i, l): how each shows its
// value, what typing stores, and the widths and default pictures computed
// for every type.
#include <cstring>
#include <string>
#include <vector>

#include "get_fixture.h"

using namespace dbkit::keys;

namespace {

std::vector<int> K(const std::string& s) { return {s.begin(), s.end()}; }

TEST_F(GetTest, LogicalFieldShowsTAndFAndStoresTyping) {
  struct Case {
    const char* picture;
    std::int16_t value;
    std::vector<int> keys;
    std::string before, after;
    std::int16_t stored;
  } cases[] = {
      {nullptr, 0, K("y"), "F", "T", 1},
      {nullptr, 1, K("f"), "T", "F", 0},
      {nullptr, 0, {'q', 't'}, "F", "T", 1},  // q refused with the bell
      {"Y", 1, K("n"), "Y", "N", 0},
      {"Y", 0, {kEnter}, "N", "N", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + " -> " + c.after);
    std::int16_t v = c.value;
    g4add_logical(1, 2, &v);
    if (c.picture) g4set_picture(c.picture);
    g4show_all();
    EXPECT_EQ(shown(1, 2, 1), c.before);
    keys(c.keys);
    EXPECT_EQ(g4read_form(), kEnter);
    EXPECT_EQ(v, c.stored);
    EXPECT_EQ(shown(1, 2, 1), c.after);
  }
  EXPECT_EQ(screen.bells(), 1);
}

TEST_F(GetTest, NumberVariablesShowAndStore) {
  double d = 0;
  std::int16_t i = 0;
  std::int32_t l = 0;
  double dp = 2.5;

  g4add_double(0, 0, &d);
  g4add_int(1, 0, &i);
  g4add_long(2, 0, &l);
  g4add_double(3, 0, &dp);
  g4set_picture("999.9");
  g4show_all();
  EXPECT_EQ(shown(0, 0, 8), "    0.00");
  EXPECT_EQ(shown(1, 0, 4), "   0");
  EXPECT_EQ(shown(2, 0, 8), "       0");
  EXPECT_EQ(shown(3, 0, 5), "  2.5");

  // d: the point moves the integer part before it; i and l read what is
  // typed over their text; the pictured d field ends by itself.
  keys(K("3.5"));
  keys({kEnter, '-', '5', kEnter, ctrl('y'), '1', '2', '3', '4', '5', '6', kEnter});
  keys(K("12.3"));
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_DOUBLE_EQ(d, 3.5);
  EXPECT_EQ(i, -5);
  EXPECT_EQ(l, 123456);
  EXPECT_DOUBLE_EQ(dp, 12.3);
  EXPECT_EQ(shown(0, 0, 8), "    3.50");
  EXPECT_EQ(shown(1, 0, 4), "  -5");
  EXPECT_EQ(shown(2, 0, 8), "  123456");
  EXPECT_EQ(shown(3, 0, 5), " 12.3");
}

TEST_F(GetTest, WidthsAndDecimalsComputedPerType) {
  char text[] = "HELLO";
  char num[] = " 12.345";
  char num10[] = "   1234.56";
  char wide[] = "HELLO       ";
  char date[] = "19911231";
  double d = 0;
  std::int16_t i = 0, b = 0;
  std::int32_t l = 0;
  struct Expect {
    G4Field* f;
    int input, display, decimals;
  };
  std::vector<Expect> ex;
  ex.push_back({g4add_text(0, 0, text), 5, 5, -1});  // the data's length
  ex.push_back({g4add_numeric(1, 0, num), 7, 7, 3});  // decimals from the data's point
  ex.push_back({g4add_numeric(2, 0, num10), 10, 4, 2});
  g4set_picture("9999999.99");
  g4set_width(0, 4);
  ex.push_back({g4add_date(3, 0, date), 8, 8, -1});
  ex.push_back({g4add_date(4, 0, date), 9, 9, -1});
  g4set_picture("DD MMM YY");
  ex.push_back({g4add_logical(5, 0, &b), 1, 1, -1});
  ex.push_back({g4add_double(6, 0, &d), 8, 8, 2});
  ex.push_back({g4add_double(7, 0, &d), 2, 2, 0});  // decimals not below the width
  g4set_width(0, 2);
  ex.push_back({g4add_double(8, 0, &d), 6, 6, 3});
  g4set_picture("99.999");
  ex.push_back({g4add_int(9, 0, &i), 4, 4, -1});
  ex.push_back({g4add_long(10, 0, &l), 8, 8, -1});
  ex.push_back({g4add_long(11, 0, &l), 3, 3, -1});
  g4set_picture("999");
  ex.push_back({g4add_text(12, 0, wide), 12, 12, -1});  // input width wins over the data
  g4set_width(12, 20);
  g4show_all();
  for (std::size_t k = 0; k < ex.size(); ++k) {
    SCOPED_TRACE(k);
    ASSERT_NE(ex[k].f, nullptr);
    EXPECT_EQ(ex[k].f->input_width, ex[k].input);
    EXPECT_EQ(ex[k].f->display_width, ex[k].display);
    EXPECT_EQ(ex[k].f->decimals, ex[k].decimals);
  }
  EXPECT_EQ(shown(4, 0, 9), "31 Dec 91");
  EXPECT_EQ(shown(2, 0, 4), "   1");  // the first display-width characters
}

TEST_F(GetTest, DefaultNumericPictureTakesDigitsSignsAndBlanks) {
  double d = 0;
  g4add_double(0, 0, &d);
  // "#####.##": a letter is refused, a sign and blanks are taken.
  keys({ctrl('y'), 'x', '-', '4', '2', kEnter});
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_DOUBLE_EQ(d, -42);
  EXPECT_EQ(screen.bells(), 1);
}

}  // namespace
