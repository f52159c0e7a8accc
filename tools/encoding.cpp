// Code page conversions of dbktool: the language byte, code pages 437, 850
// and 1252 to UTF-8, and UTF-8 to code page 437.
#include "tools/encoding.h"

#include <cstdio>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/terminal.h"
#include "dbkit/table/u4.h"

namespace {

// Code page 850, bytes 128 to 255.
constexpr char16_t kCp850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
    0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
    0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1,
    0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD,
    0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2,
    0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4,
    0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD,
    0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0,
    0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Code page 1252, bytes 128 to 159 (the rest is Latin-1); 0 where the page
// has no character, kept as the byte's Latin-1 control.
constexpr char16_t kCp1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Maps one byte of a code page to its Unicode character. The lower half is the same in all three
// pages and returns first, which also keeps the index c - 128 within the tables. Any page other
// than 850 and 1252 falls through to the code page 437 lookup.
char32_t decode(unsigned char c, int page) {
  if (c < 128) return c;
  if (page == 850) return kCp850[c - 128];
  if (page == 1252) {
    if (c >= 160) return c;
    // A 0 entry falls back to the byte's own value: 0x80 gives U+20AC, while 0x81, whose entry is
    // 0, gives U+0081.
    return kCp1252[c - 128] ? kCp1252[c - 128] : c;
  }
  return dbkit::platform::cp437_to_unicode(c);
}

}  // namespace

// The result 0 means "no known page" and is no page number itself, so a caller has to test for it,
// as code_page_name does.
int code_page_of(int language_byte) {
  switch (language_byte) {
    case 0x00:
    case 0x01:
      return 437;
    case 0x02:
      return 850;
    case 0x03:
    case 0x57:
      return 1252;
    default:
      return 0;
  }
}

std::string code_page_name(int language_byte) {
  const int page = code_page_of(language_byte);
  if (page != 0) return "code page " + std::to_string(page);
  char text[32];
  // The mask keeps the number to two digits: the -1 that table_language_byte returns on failure
  // would print as 0xFF, not as eight digits.
  std::snprintf(text, sizeof text, "language byte 0x%02X", language_byte & 0xFF);
  return text;
}

int table_language_byte(const std::string& name) {
  namespace fio = dbkit::platform;
  const std::string path = fio::file_resolve_case(u4complete_name(name.c_str(), ".DBF"));
  const int fd = fio::file_open(path, fio::OpenHow::read_only);
  if (fd < 0) return -1;
  unsigned char header[32];
  const long long got = fio::file_read_at(fd, header, 0);
  // Closed before the result is looked at, so a short read leaves no descriptor open. Byte 29 is
  // used only when all 32 bytes arrived; a shorter file gives -1.
  fio::file_close(fd);
  return got == static_cast<long long>(sizeof header) ? header[29] : -1;
}

std::string to_utf8(std::string_view bytes, int page) {
  std::string out;
  // Only a lower bound: each byte from 128 up grows to two or three bytes of UTF-8.
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 128)
      out.push_back(ch);
    else
      dbkit::platform::append_utf8(out, decode(c, page));
  }
  return out;
}

bool utf8_to_cp437(std::string_view text, std::string& out, std::size_t& at,
                   std::string& why) {
  // Cleared before text is read, so text must not be a view of out. After a failure out still
  // holds the characters converted so far.
  out.clear();
  std::size_t i = 0;
  // i counts bytes and at counts characters. The step runs after the continue below as well, so in
  // "é?" the question mark is at 2 although its byte offset is 2 from 0. On success at ends one
  // past the last character.
  for (at = 1; i < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 128) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const std::size_t n = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    // The lead byte gives the top bits and each later byte adds six. For E2 82 AC: 0x2, then 0x82,
    // then 0x20AC, the euro sign.
    char32_t u = n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    // A stray continuation byte has n = 0 and fails here. So does a character cut off by the end
    // of the text, before the loop could read past it.
    bool valid = n != 0 && i + n <= text.size();
    for (std::size_t k = 1; valid && k < n; ++k) {
      const unsigned char d = static_cast<unsigned char>(text[i + k]);
      valid = (d & 0xC0) == 0x80;
      u = (u << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if (valid)
      valid = !(n == 3 && u < 0x800) && !(n == 4 && (u < 0x10000 || u > 0x10FFFF)) &&
              !(u >= 0xD800 && u <= 0xDFFF);
    if (!valid) {
      why = "is not UTF-8";
      return false;
    }
    const int b = dbkit::platform::unicode_to_cp437(u);
    // ASCII was copied above, so only a byte of the upper half counts as a form here. A lower
    // result would put a control or ASCII byte in place of a different character.
    if (b < 128) {
      std::string ch;
      dbkit::platform::append_utf8(ch, u);
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u));
      why = "\"" + ch + "\" (" + code + ") has no form in code page 437";
      return false;
    }
    out.push_back(static_cast<char>(b));
    i += n;
  }
  return true;
}
