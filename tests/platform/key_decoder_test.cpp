// The key decoder on byte strings: sequences in, key codes out, in any split,
// with lone Esc settled by the timeout and unknown sequences swallowed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbkit/platform/keys.h"
#include "dbkit/platform/terminal.h"

using dbkit::platform::KeyDecoder;
namespace k = dbkit::keys;

namespace {

// Stops at the first empty next(), which means either that nothing is left or that only an
// unfinished sequence is. Such a remainder stays in the decoder, so a caller may feed more bytes
// or report the timeout and drain again.
std::vector<int> drain(KeyDecoder& d) {
  std::vector<int> out;
  while (auto key = d.next()) out.push_back(*key);
  return out;
}

// Feeds everything at once, then lets the timeout settle what is left.
std::vector<int> decode(const std::string& bytes) {
  KeyDecoder d;
  d.feed(bytes);
  std::vector<int> out = drain(d);
  // For "a\x1b" the first drain gives 'a' and holds the Esc back; 27 comes only from the drain
  // after this call.
  d.timeout_elapsed();
  for (int key : drain(d)) out.push_back(key);
  return out;
}

struct Case {
  const char* name;
  // Built from a plain literal, so the text ends at its first zero byte and a case written that
  // way cannot contain one.
  std::string bytes;
  std::vector<int> keys;
};

}  // namespace

TEST(KeyDecoder, SequencesGiveTheirKeys) {
  // Some literals are split because \x takes every hex digit that follows: "\x1b" "a" written as
  // one would read as the single escape \x1ba. The unknown CSI row also holds a known sequence,
  // \x1b[1;2Q, which gives kF2 between 'x' and 'y'.
  const std::vector<Case> cases = {
      {"plain", "aZ1 ", {'a', 'Z', '1', ' '}},
      {"enter", "\r", {13}},
      {"tab", "\t", {9}},
      {"backspace DEL", "\x7f", {8}},
      {"backspace BS", "\x08", {8}},
      {"ctrl letters", "\x03\x1a\x13\x11\x16", {3, 26, 19, 17, 22}},
      {"arrows CSI", "\x1b[A\x1b[B\x1b[D\x1b[C", {k::kUp, k::kDown, k::kLeft, k::kRight}},
      {"arrows SS3", "\x1bOA\x1bOB\x1bOD\x1bOC", {k::kUp, k::kDown, k::kLeft, k::kRight}},
      {"home end CSI H F", "\x1b[H\x1b[F", {k::kHome, k::kEnd}},
      {"home end 1~ 4~", "\x1b[1~\x1b[4~", {k::kHome, k::kEnd}},
      {"home end 7~ 8~", "\x1b[7~\x1b[8~", {k::kHome, k::kEnd}},
      {"home end SS3", "\x1bOH\x1bOF", {k::kHome, k::kEnd}},
      {"ctrl home end", "\x1b[1;5H\x1b[1;5F", {k::kCtrlHome, k::kCtrlEnd}},
      {"ctrl home end tilde", "\x1b[1;5~\x1b[4;5~", {k::kCtrlHome, k::kCtrlEnd}},
      {"page keys", "\x1b[5~\x1b[6~", {k::kPgUp, k::kPgDn}},
      {"ins del", "\x1b[2~\x1b[3~", {k::kIns, k::kDel}},
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {k::kF1, k::kF2, k::kF3, k::kF4}},
      {"F1-F5 tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
       {k::kF1, k::kF2, k::kF3, k::kF4, k::kF5}},
      {"F6-F10 tilde", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {k::kF6, k::kF7, k::kF8, k::kF9, k::kF10}},
      {"F1-F5 linux console", "\x1b[[A\x1b[[E", {k::kF1, k::kF5}},
      {"shift tab", "\x1b[Z", {0x0F00}},
      {"alt letters either case", "\x1bx\x1bX\x1b" "a\x1bz", {0x2D00, 0x2D00, 0x1E00, 0x2C00}},
      {"alt digit", "\x1b" "1\x1b" "0", {0x7800, 0x8100}},
      {"pound sign", "\xc2\xa3", {156}},
      {"accented and box", "\xc3\xa9\xe2\x94\x80", {130, 196}},
      {"utf8 without a code page 437 form announced", "\xe2\x82\xac" "a\xf0\x9f\x98\x80",
       {k::kNotInCodePage, 'a', k::kNotInCodePage}},
      {"C1 control is no key", "\xc2\x85" "b", {'b'}},
      {"invalid utf8 dropped", "\xff\xc3(", {'('}},
      {"unknown CSI swallowed", "\x1b[99~x\x1b[1;2Qy\x1b[?1;2cz", {'x', k::kF2, 'y', 'z'}},
      {"unknown SS3 swallowed", "\x1bOjq", {'q'}},
      {"mouse-like CSI swallowed", "\x1b[<0;12;5Mw", {'w'}},
      {"keypad enter in application mode", "\x1bOM", {13}},
      {"CSI M is no key", "\x1b[Mv", {'v'}},
      {"esc then enter", "\x1b\r", {27, 13}},
      {"double esc", "\x1b\x1b", {27, 27}},
      {"esc alone at the end", "a\x1b", {'a', 27}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(KeyDecoder, AltUsesThePcScanCodesOfAllLetters) {
  // In order a to z, while the codes run along the keyboard rows: Q to P are 0x10 to 0x19, A to L
  // 0x1E to 0x26, Z to M 0x2C to 0x32.
  const int expected[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) {
    std::string lower = std::string("\x1b") + static_cast<char>('a' + i);
    std::string upper = std::string("\x1b") + static_cast<char>('A' + i);
    // The scan code sits in the high byte over a zero low byte: a is 0x1E, so Alt-A is 0x1E00.
    EXPECT_EQ(decode(lower), std::vector<int>{expected[i] * 256}) << lower;
    EXPECT_EQ(decode(upper), std::vector<int>{expected[i] * 256}) << upper;
    // The way back gives the capital, whichever case was typed.
    EXPECT_EQ(k::alt_letter(expected[i] * 256), 'A' + i);
  }
}

TEST(KeyDecoder, SplitAnywhereGivesTheSameKeys) {
  const std::string all =
      "a\x1b[1;5H\xc2\xa3\x1b[21~\x1bOP\x1bx\x1b[99;3~\x1b[Z\x7f\xe2\x95\x90q";
  // Ten keys from eleven inputs, as the unknown \x1b[99;3~ gives none.
  const std::vector<int> want = {'a', k::kCtrlHome, 156, k::kF10, k::kF1, 0x2D00,
                                 0x0F00, 8, 205, 'q'};
  // Stops here if the unsplit text already decodes wrongly, since every cut below would then fail
  // for the same reason.
  ASSERT_EQ(decode(all), want);
  // Every split into two reads, and byte by byte.
  for (std::size_t cut = 0; cut <= all.size(); ++cut) {
    KeyDecoder d;
    d.feed(all.substr(0, cut));
    // No timeout is reported between the two reads, so a cut just after an Esc must hold it back
    // and not give 27. The text ends in a plain 'q', which leaves nothing waiting for a timeout at
    // the end either.
    std::vector<int> got = drain(d);
    d.feed(all.substr(cut));
    for (int key : drain(d)) got.push_back(key);
    EXPECT_EQ(got, want) << "cut at " << cut;
  }
  KeyDecoder d;
  std::vector<int> got;
  for (char c : all) {
    d.feed(std::string(1, c));
    for (int key : drain(d)) got.push_back(key);
  }
  EXPECT_EQ(got, want);
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder d;
  d.feed("\x1b");
  EXPECT_FALSE(d.next().has_value());
  // An empty next() alone does not tell an idle decoder from a waiting one; pending() does.
  EXPECT_TRUE(d.pending());
  d.timeout_elapsed();
  EXPECT_EQ(d.next(), 27);
  EXPECT_FALSE(d.pending());

  // The rest of a sequence arriving before the timeout makes it one key.
  d.feed("\x1b");
  EXPECT_FALSE(d.next().has_value());
  d.feed("[");
  EXPECT_FALSE(d.next().has_value());
  d.feed("B");
  EXPECT_EQ(d.next(), k::kDown);

  // A sequence cut off by the timeout is dropped, never Esc plus letters.
  d.feed("\x1b[1;5");
  EXPECT_FALSE(d.next().has_value());
  d.timeout_elapsed();
  EXPECT_FALSE(d.next().has_value());
  EXPECT_FALSE(d.pending());
  // Were \x1b[1;5 still held, this k would be taken as its final byte and no key would come out.
  d.feed("k");
  EXPECT_EQ(d.next(), 'k');

  // A half UTF-8 character at the timeout is dropped too.
  d.feed("\xc2");
  EXPECT_FALSE(d.next().has_value());
  d.timeout_elapsed();
  EXPECT_FALSE(d.next().has_value());
}

TEST(KeyDecoder, OverlongJunkSequenceDoesNotGrowForEver) {
  KeyDecoder d;
  // A decoder that gave up partway and read the rest as text would return stray '1' or '~' keys
  // ahead of the 'z'.
  d.feed("\x1b[" + std::string(1000, '1') + "~z");
  std::vector<int> got = drain(d);
  // Brings out whatever is still held, so that leftovers would show in the comparison.
  d.timeout_elapsed();
  for (int key : drain(d)) got.push_back(key);
  // The junk is dropped whole, its tail included; the key after it comes
  // through.
  EXPECT_EQ(got, std::vector<int>{'z'});
  EXPECT_FALSE(d.pending());
}
