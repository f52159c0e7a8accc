// Storing an edited text back into a field's data, with the century a date
// takes when its picture has none, and the checks for a date typed in part
// and for an illegal stored date.
#include <algorithm>
#include <cstring>
#include <string>

#include "dbkit/get/field_internal.h"
#include "dbkit/platform/platform.h"
#include "dbkit/table/date.h"
#include "dbkit/window/numtext.h"

namespace dbkit::get {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number conversions read only the first 49 (127) characters of a text,
// so a right-aligned number in a wider field would read as 0 and be stored
// so: the blanks before it are passed over first.
double text_to_double(const char* text, int len) {
  while (len > 0 && *text == ' ') ++text, --len;
  return c4text_to_double(text, len);
}
std::int32_t text_to_long(const char* text, int len) {
  while (len > 0 && *text == ' ') ++text, --len;
  return c4text_to_long(text, len);
}

template <class T>
void write_value(void* data, T v) {
  std::memcpy(data, &v, sizeof v);
}

// Stores the date text. A picture without "C" reads back with century 19;
// the century stored instead is the one that puts a typed two-digit year in
// the hundred years around today (see window_century), so that a date is
// entered, or a mistyped year corrected, the same way in a new record and in
// one held. A year left as the field showed it keeps the century it had: the
// screen shows no century, so passing over a date of another century must
// not move it.
void store_date(G4Field& f, const char* text, std::string_view pic) {
  char held[8];
  std::memcpy(held, f.data, 8);
  std::string t(text, strnlen(text, kEditMax));
  std::string p(pic);
  const char* r = c4date_from_picture(t.c_str(), p.c_str());
  char date[8];
  std::memcpy(date, r, 8);
  const bool blank = std::all_of(date, date + 8, [](char c) { return c == ' '; });
  if (!blank && p.find('C') == std::string::npos) {
    // Without "Y" in the picture no year was typed: the held one stays.
    const bool year_as_held =
        p.find('Y') == std::string::npos || (held[2] == date[2] && held[3] == date[3]);
    if (year_as_held && is_digit(held[0]) && is_digit(held[1])) {
      date[0] = held[0];
      date[1] = held[1];
    } else if (is_digit(date[2]) && is_digit(date[3])) {
      int year = dbkit::platform::platform().now().year;
      int century = window_century((date[2] - '0') * 10 + (date[3] - '0'), year);
      if (century >= 0 && century <= 99) {
        date[0] = static_cast<char>('0' + century / 10);
        date[1] = static_cast<char>('0' + century % 10);
      }
    }
  }
  std::memcpy(f.data, date, 8);
}

}  // namespace

int window_century(int two_digit_year, int this_year) {
  int first = this_year - 80;  // the window is first .. first + 99
  int base = first - ((first % 100) + 100) % 100;
  int year = base + two_digit_year;
  if (year < first) year += 100;
  return year >= 0 ? year / 100 : -1;
}

bool date_partly_blank(const char* text, std::string_view pic) {
  // The places the date is read from: the first two letters of each kind.
  constexpr std::string_view kKinds = "CYMD";
  int seen[4] = {0, 0, 0, 0};
  bool filled[4] = {false, false, false, false};
  bool cut_short[4] = {false, false, false, false};
  char last[4] = {' ', ' ', ' ', ' '};
  bool any = false;
  const std::size_t n = std::min<std::size_t>(pic.size(), strnlen(text, kEditMax));
  for (std::size_t i = 0; i < pic.size(); ++i) {
    const std::size_t k = kKinds.find(pic[i]);
    if (k == std::string_view::npos || seen[k] >= 2) continue;
    ++seen[k];
    const char c = i < n ? text[i] : ' ';
    if (c != ' ') {
      filled[k] = any = true;
    } else if (is_digit(last[k])) {
      // "1 " would be read as 10: a digit left short, not a blank before it.
      cut_short[k] = true;
    }
    last[k] = c;
  }
  if (!any) return false;  // the blank date
  for (std::size_t k = 0; k < kKinds.size(); ++k)
    if (seen[k] > 0 && (!filled[k] || cut_short[k])) return true;
  return false;
}

bool stored_date_illegal(const G4Field& f) {
  if (!f.data) return false;
  char date[9];
  std::memcpy(date, f.data, 8);
  date[8] = 0;
  double day = 0;
  return c4date_to_day_number(date, &day) == -1;
}

void store_text(G4Field& f, const char* text, std::string_view pic) {
  if (!f.data) return;
  const int iw = std::clamp<int>(f.input_width, 0, kEditMax);
  const int dw = std::clamp<int>(f.display_width, 0, kEditMax);
  switch (f.type) {
    case 'C':
      std::memcpy(f.data, text, static_cast<std::size_t>(iw));
      break;
    case 'N': {
      double v = text_to_double(text, iw);
      const char* r = c4double_to_text(v, static_cast<std::int16_t>(iw), f.decimals);
      int n = static_cast<int>(strnlen(r, kC4ResultSize));
      char* out = static_cast<char*>(f.data);
      // Wider than the conversion goes: right-aligned behind blanks.
      int m = std::min(n, iw);
      std::memset(out, ' ', static_cast<std::size_t>(iw - m));
      std::memcpy(out + (iw - m), r + (n - m), static_cast<std::size_t>(m));
      break;
    }
    case 'D':
      store_date(f, text, pic);
      break;
    case 'L': {
      char c = text[0];
      write_value<std::int16_t>(f.data, (c == 'Y' || c == 'y' || c == 'T' || c == 't') ? 1 : 0);
      break;
    }
    case 'd':
      write_value<double>(f.data, text_to_double(text, dw));
      break;
    case 'i':
      write_value<std::int16_t>(f.data, static_cast<std::int16_t>(text_to_long(text, dw)));
      break;
    case 'l':
      write_value<std::int32_t>(f.data, text_to_long(text, dw));
      break;
    default:
      break;
  }
}

}  // namespace dbkit::get
