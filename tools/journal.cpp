// The journal pieces of dbktool's exports: exact amounts, dates, safe text
// and the lines of transactions and account declarations.
#include "tools/journal.h"

#include <cstdio>

#include "dbkit/platform/terminal.h"
#include "dbkit/table/date.h"
#include "tools/encoding.h"

namespace {

// The result is a view into the caller's bytes, which must outlive it. Only spaces are removed,
// not tabs or zero bytes; a text of blanks gives an empty view.
std::string_view trimmed(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// The largest magnitude in hundredths an amount may have: a hundred
// thousand times the widest numeric field still adds up in 64 bits.
constexpr std::int64_t kMaxCents = 900'000'000'000'000LL;

// Sign, whole part and fraction digits of a decimal text; false when the
// text is not one.
bool split_number(std::string_view s, bool& negative, std::string_view& whole,
                  std::string_view& fraction) {
  negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  const std::size_t point = s.find('.');
  whole = s.substr(0, point);
  fraction = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
  // A sign or a point alone is refused, but one side of the point may be missing: "5." and ".5"
  // both pass.
  if (whole.empty() && fraction.empty()) return false;
  for (char c : whole)
    if (!digit(c)) return false;
  for (char c : fraction)
    if (!digit(c)) return false;
  return true;
}

// Text wider than the column is written whole, so a long value shifts the line but loses nothing.
// The size test also keeps the unsigned subtraction from wrapping.
void append_padded(std::string& out, std::string_view text, std::size_t width, bool right) {
  if (right && text.size() < width) out.append(width - text.size(), ' ');
  out += text;
  if (!right && text.size() < width) out.append(width - text.size(), ' ');
}

}  // namespace

bool journal_cents(std::string_view stored, std::int64_t& cents, std::string& why) {
  const std::string_view s = trimmed(stored);
  cents = 0;
  if (s.empty()) return true;
  bool negative = false;
  std::string_view whole, fraction;
  if (!split_number(s, negative, whole, fraction)) {
    why = "\"" + std::string(s) + "\" is not a number";
    return false;
  }
  // Further digits are accepted only as zeros, so nothing is rounded: "2.1500" becomes 215,
  // "2.1550" is refused.
  for (std::size_t i = 2; i < fraction.size(); ++i)
    if (fraction[i] != '0') {
      why = std::string(s) + " has more than two decimals";
      return false;
    }
  std::int64_t v = 0;
  for (char c : whole) {
    v = v * 10 + (c - '0');
    // Tested after every digit, so that a long run of digits stops here before v can overflow;
    // leading zeros do no harm.
    if (v > kMaxCents / 100) {
      why = std::string(s) + " is too large";
      return false;
    }
  }
  v *= 100;
  // The first decimal counts tens of hundredths, so "12.5" is 1200 + 50 = 1250. The sign is
  // applied last, to the complete magnitude.
  if (fraction.size() > 0) v += 10 * (fraction[0] - '0');
  if (fraction.size() > 1) v += fraction[1] - '0';
  cents = negative ? -v : v;
  return true;
}

// Reads the field through journal_cents, and so shares its blanks, signs and size limit: "98"
// becomes 9800 and then 98. On failure value is left as it was.
bool journal_whole(std::string_view stored, std::int64_t& value, std::string& why) {
  std::int64_t cents = 0;
  if (!journal_cents(stored, cents, why)) return false;
  if (cents % 100 != 0) {
    why = std::string(trimmed(stored)) + " is not a whole number";
    return false;
  }
  value = cents / 100;
  return true;
}

std::string journal_amount(std::int64_t cents) {
  char text[32];
  // The sign is printed apart from the digits because division drops it for small amounts: -5 /
  // 100 is 0, yet the text must be "-0.05".
  const std::int64_t a = cents < 0 ? -cents : cents;
  std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "",
                static_cast<long long>(a / 100), static_cast<long long>(a % 100));
  return text;
}

// The checks run from form to meaning: blank, eight digits, a real day, the permitted years. Each
// relies on the ones before it, and iso is written only when all have passed.
bool journal_date(std::string_view stored, std::string& iso, std::string& why) {
  if (trimmed(stored).empty()) {
    why = "the date is blank";
    return false;
  }
  // The text is not trimmed, so a date with blanks around it is refused. The fixed positions read
  // by number below depend on this test.
  bool digits = stored.size() == 8;
  for (char c : stored) digits = digits && digit(c);
  const std::string shown(stored);
  if (!digits) {
    why = "the date \"" + shown + "\" is not CCYYMMDD";
    return false;
  }
  auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (stored[i] - '0');
    return v;
  };
  const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
  if (c4day_of_year(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                    static_cast<std::int16_t>(day)) < 1) {
    why = "the date " + shown + " does not exist";
    return false;
  }
  // Four digits cannot go past 9999, so at the upper end only the last day needs a test.
  if (year < 1400 || shown == "99991231") {
    why = "the date " + shown + " lies outside the years ledger reads (1400 to 9999)";
    return false;
  }
  iso = shown.substr(0, 4) + "-" + shown.substr(4, 2) + "-" + shown.substr(6, 2);
  return true;
}

std::string journal_text(std::string_view bytes, int page) {
  // A copy, so that zero bytes can become blanks before trimming and a field padded with zeros
  // ends at its text. t views this copy, which has to stay unchanged from then on.
  std::string clean(bytes);
  for (char& c : clean)
    if (c == '\0') c = ' ';
  const std::string_view t = trimmed(clean);
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    // Must come before the plain ASCII case: a line feed copied as it is would split the journal
    // line in two. to_utf8 would not help, since it passes control bytes through.
    if (c < 32 || c == 127)
      dbkit::platform::append_utf8(out, dbkit::platform::cp437_to_unicode(c));
    else if (c < 128)
      out.push_back(static_cast<char>(c));
    else
      out += to_utf8(t.substr(i, 1), page);
  }
  return out;
}

// Salary January with code SAL001, cleared, gives "2021-01-15 * (SAL001) Salary January". Only the
// two characters below are replaced, so the texts should already be free of line breaks, as
// journal_text leaves them.
void journal_head(std::string& out, std::string_view iso_date, bool cleared,
                  std::string_view code, std::string_view payee) {
  out += iso_date;
  out += cleared ? " * (" : " (";
  // Going byte by byte does not harm UTF-8, because every byte of a multi-byte character is 128 or
  // more and cannot equal ")" or ";".
  for (char c : code) {
    if (c == ')')
      out += "\xEF\xBC\x89";  // U+FF09
    else
      out.push_back(c);
  }
  out += ')';
  if (!payee.empty()) out += ' ';
  for (char c : payee) {
    if (c == ';')
      out += "\xEF\xBC\x9B";  // U+FF1B
    else
      out.push_back(c);
  }
  out += '\n';
}

// The value is written as given; a line break in it would end the tag's comment early.
void journal_tag(std::string& out, std::string_view name, std::string_view value) {
  out += "    ; ";
  out += name;
  out += ": ";
  out += value;
  out += '\n';
}

// The account is filled to 16 columns and the amount is set to the right in the next 16, so
// 5000.00 gets nine blanks before it.
void journal_posting(std::string& out, std::string_view account, std::int64_t cents,
                     std::string_view commodity) {
  out += "    ";
  append_padded(out, account, 16, false);
  append_padded(out, journal_amount(cents), 16, true);
  out += ' ';
  out += commodity;
  out += '\n';
}

void journal_account(std::string& out, std::string_view account, std::string_view name) {
  out += "account ";
  out += account;
  out += '\n';
  // Without a name no comment line is written, and the declaration stands alone.
  if (!name.empty()) {
    out += "    ; ";
    out += name;
    out += '\n';
  }
}

bool journal_commodity_ok(std::string_view code) {
  if (code.empty() || code.size() > 10) return false;
  // Explicit ranges make the answer independent of the locale. "GBP" passes; a digit, blank or
  // currency sign is refused.
  for (char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}
