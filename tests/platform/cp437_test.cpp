// Code page 437 and Unicode: the characters the display shows for codes
// below 32, at 127 and above 127, the reverse lookup the keyboard uses (with
// its look-alikes), and the UTF-8 forms the terminal is sent.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "dbkit/platform/terminal.h"

namespace dp = dbkit::platform;

TEST(Cp437, CodesShowTheirCharacters) {
  struct Case {
    int code;
    char32_t shown;
  };
  for (const Case& c : {Case{0, 0x20}, Case{1, 0x263A}, Case{15, 0x263C}, Case{16, 0x25BA},
                        Case{31, 0x25BC}, Case{32, ' '}, Case{'A', 'A'}, Case{126, '~'},
                        Case{127, 0x2302}, Case{128, 0x00C7}, Case{129, 0x00FC},
                        Case{156, 0x00A3}, Case{179, 0x2502}, Case{196, 0x2500},
                        Case{205, 0x2550}, Case{219, 0x2588}, Case{224, 0x03B1},
                        Case{230, 0x00B5}, Case{254, 0x25A0}, Case{255, 0x00A0}})
    EXPECT_EQ(static_cast<std::uint32_t>(dp::cp437_to_unicode(static_cast<std::uint8_t>(c.code))),
              static_cast<std::uint32_t>(c.shown))
        << c.code;
}

// Every code from 128 up is found again from its character; ASCII stands
// for itself; the look-alikes give the code that shows them; the rest has
// no code.
TEST(Cp437, CharactersFindTheirCodes) {
  std::set<char32_t> seen;
  for (int c = 128; c < 256; ++c) {
    const char32_t u = dp::cp437_to_unicode(static_cast<std::uint8_t>(c));
    EXPECT_GE(static_cast<std::uint32_t>(u), 0x80u) << c;
    EXPECT_TRUE(seen.insert(u).second) << "two codes show " << std::hex << static_cast<std::uint32_t>(u);
    EXPECT_EQ(dp::unicode_to_cp437(u), c) << c;
  }
  for (int u = 0; u < 128; ++u) EXPECT_EQ(dp::unicode_to_cp437(static_cast<char32_t>(u)), u);
  struct Case {
    char32_t typed;
    int code;
  };
  for (const Case& c : {Case{0x03B2, 225}, Case{0x03BC, 230}, Case{0x2211, 228},
                        Case{0x2126, 234}, Case{0x2205, 237}, Case{0x2208, 238},
                        Case{0x22C5, 250}, Case{0x20AC, -1}, Case{0x4E2D, -1},
                        Case{0x1F600, -1}, Case{0x00C0, -1}})
    EXPECT_EQ(dp::unicode_to_cp437(c.typed), c.code) << std::hex << static_cast<std::uint32_t>(c.typed);
}

TEST(Cp437, Utf8FormsAtEachLengthsEdges) {
  struct Case {
    char32_t u;
    std::string bytes;
  };
  for (const Case& c : {Case{0, std::string(1, '\0')}, Case{'A', "A"}, Case{0x7F, "\x7f"},
                        Case{0x80, "\xc2\x80"}, Case{0xA3, "\xc2\xa3"}, Case{0x7FF, "\xdf\xbf"},
                        Case{0x800, "\xe0\xa0\x80"}, Case{0x2500, "\xe2\x94\x80"},
                        Case{0xFFFF, "\xef\xbf\xbf"}, Case{0x10000, "\xf0\x90\x80\x80"},
                        Case{0x1F600, "\xf0\x9f\x98\x80"}, Case{0x10FFFF, "\xf4\x8f\xbf\xbf"}}) {
    std::string out = "<";
    dp::append_utf8(out, c.u);
    EXPECT_EQ(out, "<" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.u);
  }
}
