// The text encodings dbktool moves between: tables hold code page 437 (or,
// written by another program, the code page their language byte names), the
// world outside holds UTF-8. Reading a table's language byte, converting a
// table's bytes to UTF-8 and UTF-8 to code page 437.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The code page a table's language byte (header offset 29) names: 437 for
// 0 and 0x01, 850 for 0x02, 1252 for 0x03 and 0x57; 0 for any other value.
int code_page_of(int language_byte);
// "code page 850" and the like; for 0, the byte itself ("language byte 0x64").
std::string code_page_name(int language_byte);

// The language byte of the table file NAME (completed as the storage does),
// or -1 when the file cannot be read.
int table_language_byte(const std::string& name);

// The bytes of code page `page` (437, 850 or 1252; anything else is taken
// as 437) as UTF-8. Bytes below 32 and 127 stay as they are.
std::string to_utf8(std::string_view bytes, int page);

// UTF-8 text as code page 437. False when a character has no form there or
// the text is not UTF-8: `at` is then the character's position (from 1) and
// `why` says what it is.
bool utf8_to_cp437(std::string_view text, std::string& out, std::size_t& at,
                   std::string& why);
