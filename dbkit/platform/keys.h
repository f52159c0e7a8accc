// Key codes as the keyboard reader returns them: an ordinary key is its
// character code (1..255, code page 437), an extended key its PC scan code
// times 256. The whole library names keys through these constants.
#pragma once

namespace dbkit::keys {

// Ordinary keys.
constexpr int kBackspace = 8;
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kCtrlC = 3;

// The control code of a Ctrl-letter: ctrl('a') == ctrl('A') == 1.
constexpr int ctrl(char letter) {
  return (letter >= 'a' && letter <= 'z') ? letter - 'a' + 1
                                          : (letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : 0);
}

// Extended keys.
constexpr int kShiftTab = 0x0F00;
constexpr int kF1 = 0x3B00;
constexpr int kF2 = 0x3C00;
constexpr int kF3 = 0x3D00;
constexpr int kF4 = 0x3E00;
constexpr int kF5 = 0x3F00;
constexpr int kF6 = 0x4000;
constexpr int kF7 = 0x4100;
constexpr int kF8 = 0x4200;
constexpr int kF9 = 0x4300;
constexpr int kF10 = 0x4400;
constexpr int kHome = 0x4700;
constexpr int kUp = 0x4800;
constexpr int kPgUp = 0x4900;
constexpr int kLeft = 0x4B00;
constexpr int kRight = 0x4D00;
constexpr int kEnd = 0x4F00;
constexpr int kDown = 0x5000;
constexpr int kPgDn = 0x5100;
constexpr int kIns = 0x5200;
constexpr int kDel = 0x5300;
constexpr int kCtrlEnd = 0x7500;
constexpr int kCtrlHome = 0x7700;

// Not a key of the PC keyboard: a character typed that code page 437 has no
// form for ("€", "中" from a UTF-8 terminal). The keyboard reader of the
// window system passes over it (g4read_key); the data-entry fields read it
// (g4read_entry_key) to say that such a character cannot be stored.
constexpr int kNotInCodePage = 0x10000;

// Function key n (1..10).
constexpr int fkey(int n) { return (n >= 1 && n <= 10) ? 0x3A00 + n * 0x100 : 0; }

// PC scan codes of the letter keys, A to Z.
constexpr unsigned char kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Alt-letter, either case: alt('x') == alt('X') == 0x2D00; 0 for a non-letter.
constexpr int alt(char letter) {
  return (letter >= 'a' && letter <= 'z')   ? kLetterScanCodes[letter - 'a'] * 256
         : (letter >= 'A' && letter <= 'Z') ? kLetterScanCodes[letter - 'A'] * 256
                                            : 0;
}

// The letter of an Alt-letter key code, upper case; 0 if `key` is none.
constexpr char alt_letter(int key) {
  if (key % 256 != 0) return 0;
  for (int i = 0; i < 26; ++i)
    if (kLetterScanCodes[i] * 256 == key) return static_cast<char>('A' + i);
  return 0;
}

}  // namespace dbkit::keys
