// Picture templates: which characters are codes, which positions can be
// edited, moving between editable positions, which typed characters a
// code accepts, and the blank or '/' that only separates a date's parts.
#include <algorithm>
#include <cstring>

#include "dbkit/get/field_internal.h"
#include "dbkit/window/numtext.h"

namespace dbkit::get {

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
int upper(int c) { return c4upper(c); }

}  // namespace

// The zero test matters because strchr also finds the terminator, so a zero byte would otherwise
// count as a code.
bool is_code(unsigned char c) {
  return c != 0 && std::strchr("!9#ALNYXCMD", c) != nullptr;
}

// Positions past the end of the picture are free, so an empty picture leaves the whole field
// editable. A negative position is not editable.
bool editable(std::string_view pic, int p) {
  if (p < 0) return false;
  if (p >= static_cast<int>(pic.size())) return true;
  return is_code(static_cast<unsigned char>(pic[p]));
}

// Counts from p to the first literal or to width. Under "99/99" with width 5, p = 0 gives 2, and a
// p on the slash gives 0.
int editable_run(std::string_view pic, int p, int width) {
  int n = 0;
  while (p + n < width && editable(pic, p + n)) ++n;
  return n;
}

// Looks right first, then back from p itself, so the cursor stays put at the end of a field. Under
// "99/99" with width 5, 1 goes to 3 and 4 stays at 4. With nothing editable the result is 0.
int next_editable(std::string_view pic, int p, int width) {
  for (int q = std::max(p + 1, 0); q < width; ++q)
    if (editable(pic, q)) return q;
  for (int q = std::min(p, width - 1); q >= 0; --q)
    if (editable(pic, q)) return q;
  return 0;
}

int previous_editable(std::string_view pic, int p) {
  for (int q = p - 1; q >= 0; --q)
    if (editable(pic, q)) return q;
  return -1;
}

// Returns the character to store, which may be the upper-case form of c, or -1 to refuse it. Past
// the picture every character is taken unchanged.
int accept_char(char type, std::string_view pic, int p, int c) {
  if (p < 0) return -1;
  if (p >= static_cast<int>(pic.size())) return c;
  const bool date = type == 'D';
  switch (pic[p]) {
    case '!':
      return upper(c);
    case '9':
      return is_digit(c) ? c : -1;
    case '#':
      return (is_digit(c) || c == ' ' || c == '+' || c == '-') ? c : -1;
    case 'A':
      return is_letter(c) ? c : -1;
    case 'L': {
      int u = upper(c);
      return (u == 'T' || u == 'F' || u == 'Y' || u == 'N') ? u : -1;
    }
    case 'N':
      return (is_letter(c) || is_digit(c)) ? c : -1;
    case 'Y':
      if (date) return (is_digit(c) || c == ' ') ? c : -1;
      return (upper(c) == 'Y' || upper(c) == 'N') ? upper(c) : -1;
    case 'X':
      return c;
    case 'C':
    case 'D':
      if (!date) return -1;
      return (is_digit(c) || c == ' ') ? c : -1;
    case 'M': {
      if (!date) return -1;
      // More than two Ms anywhere in the picture mean a month written in letters; with one or two
      // the month is typed as digits.
      bool names = std::count(pic.begin(), pic.end(), 'M') > 2;
      if (names) return (is_letter(c) || c == ' ') ? c : -1;
      return (is_digit(c) || c == ' ') ? c : -1;
    }
    default:
      return -1;  // a literal or a control character
  }
}

bool date_separator_typed(std::string_view pic, const char* text, int p, int c) {
  if (c != ' ' && c != '/') return false;
  constexpr std::string_view kParts = "DMY";
  const int n = static_cast<int>(pic.size());
  if (p < 2 || p >= n || p >= kEditMax) return false;
  // The first place of a part, after one literal.
  if (kParts.find(pic[p]) == std::string_view::npos ||
      is_code(static_cast<unsigned char>(pic[p - 1])))
    return false;
  // The part before that literal, complete: every place of it a digit.
  const char part = pic[p - 2];
  if (kParts.find(part) == std::string_view::npos || part == pic[p]) return false;
  int q = p - 2;
  for (; q >= 0 && pic[q] == part; --q)
    if (!is_digit(static_cast<unsigned char>(text[q]))) return false;
  return true;
}

}  // namespace dbkit::get
