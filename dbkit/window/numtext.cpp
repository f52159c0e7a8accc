// Number text: fixed-width integer and fixed-decimal text, the locale-free
// readers of integers and reals, trailing-blank cutting, the shared result
// area, and upper-casing.
#include "dbkit/window/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

char g_result[kC4ResultSize];

constexpr int kMaxDoubleWidth = 128;
constexpr int kMaxDecimals = 15;
constexpr int kLongReadLimit = 127;
constexpr int kDoubleReadLimit = 49;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The readable length: at most `limit` characters, ending at a zero byte.
int readable(const char* text, int len, int limit) {
  if (text == nullptr || len <= 0) return 0;
  if (len > limit) len = limit;
  const void* z = std::memchr(text, 0, static_cast<std::size_t>(len));
  return z ? static_cast<int>(static_cast<const char*>(z) - text) : len;
}

// Digits of a value rounded to `d` decimals: the significant digit string,
// the number k of digits before the point (0 or less below 1) and the sign.
// Kept in a fixed buffer: this runs for every numeric field written.
struct Rounded {
  char digits[400];  // integer digits then d decimals, without the point
  std::size_t count = 0;
  int k = 0;
  bool negative = false;
};

void round_fixed(double v, int d, Rounded& r) {
  r.count = 0;
  r.k = 0;
  r.negative = false;
  // The exact decimal value of the double, correctly rounded to d places,
  // ties to the even digit.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, d);
  if (res.ec != std::errc()) return;
  const char* p = buf;
  const char* end = res.ptr;
  if (p < end && *p == '-') {
    r.negative = true;
    ++p;
  }
  // Leading zeros move k down (0.05 -> digits "5", k = -1).
  int int_digits = 0;
  bool in_fraction = false;
  bool significant = false;
  for (; p < end; ++p) {
    if (*p == '.') {
      in_fraction = true;
      continue;
    }
    if (!in_fraction) ++int_digits;
    if (!significant && *p == '0') {
      if (in_fraction) --r.k;
      else --int_digits;
      continue;
    }
    significant = true;
    r.digits[r.count++] = *p;
  }
  if (r.count == 0) {
    // The rounded value is zero: no sign, no significant digits.
    r.negative = false;
    r.k = 0;
    return;
  }
  r.k += int_digits;
}

}  // namespace

char* c4result_area() { return g_result; }

char* c4long_to_text(std::int32_t value, char* buffer, std::int16_t width) {
  int n = width < 0 ? -static_cast<int>(width) : width;
  if (buffer == nullptr || n == 0) return buffer;
  long long mag = value < 0 ? -static_cast<long long>(value) : value;
  for (int i = n - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + mag % 10);
    mag /= 10;
  }
  if (mag != 0) {
    std::memset(buffer, '*', static_cast<std::size_t>(n));
    return buffer;
  }
  int first_digit = 0;  // index of the first digit kept as a digit
  if (width > 0) {
    while (first_digit < n - 1 && buffer[first_digit] == '0')
      buffer[first_digit++] = ' ';
  }
  if (value < 0) {
    if (first_digit == 0) {
      std::memset(buffer, '*', static_cast<std::size_t>(n));
    } else {
      buffer[first_digit - 1] = '-';
    }
  }
  return buffer;
}

char* c4double_to_text(double value, std::int16_t width, std::int16_t decimals) {
  int w = width < 0 ? -static_cast<int>(width) : width;
  if (w > kMaxDoubleWidth) w = kMaxDoubleWidth;
  char* out = g_result;
  std::memset(out, '0', static_cast<std::size_t>(w));
  out[w] = '\0';
  if (w == 0) return out;

  int d = 0;
  int i = w;
  if (decimals > 0) {
    d = decimals;
    if (d > kMaxDecimals) d = kMaxDecimals;
    if (d > w - 1) d = w - 1;
    i = w - d - 1;
    out[i] = '.';
  }

  if (!std::isfinite(value)) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return out;
  }

  Rounded r;
  round_fixed(value, d, r);
  int k = r.k;
  int sign_place = k > 0 ? i - k - 1 : (i == 1 ? 0 : i - 2);
  if (k > i || i < 0 || (r.negative && sign_place < 0)) {
    std::memset(out, '*', static_cast<std::size_t>(w));
    return out;
  }

  std::size_t next = 0;  // next significant digit to place
  if (k > 0) {
    for (int p = 0; p < i - k; ++p) out[p] = ' ';
    for (int p = i - k; p < i; ++p) out[p] = r.digits[next++];
  } else if (i > 0) {
    for (int p = 0; p < i - 1; ++p) out[p] = ' ';
  }
  if (r.negative) out[sign_place] = '-';

  int skip = k < 0 ? -k : 0;  // decimals that keep their "0"
  for (int p = 0; p < d; ++p) {
    if (p < skip) continue;
    if (next < r.count) out[i + 1 + p] = r.digits[next++];
  }
  return out;
}

std::int32_t c4text_to_long(const char* text, int len) {
  int n = readable(text, len, kLongReadLimit);
  int p = 0;
  while (p < n && is_blank(text[p])) ++p;
  bool negative = false;
  if (p < n && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  long long v = 0;
  bool saturated = false;
  while (p < n && is_digit(text[p])) {
    if (!saturated) {
      v = v * 10 + (text[p] - '0');
      if (v > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1)
        saturated = true;
    }
    ++p;
  }
  // Values past the 32-bit range give the nearest end of the range.
  if (negative) {
    v = -v;
    if (saturated || v < std::numeric_limits<std::int32_t>::min())
      return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
  }
  if (saturated || v > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

double c4text_to_double(const char* text, int len) {
  int n = readable(text, len, kDoubleReadLimit);
  int p = 0;
  while (p < n && is_blank(text[p])) ++p;
  bool negative = false;
  if (p < n && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';

  std::string digits;  // mantissa digits without the point
  int int_digits = 0;
  while (p < n && is_digit(text[p])) {
    digits.push_back(text[p++]);
    ++int_digits;
  }
  if (p < n && text[p] == '.') {
    ++p;
    while (p < n && is_digit(text[p])) digits.push_back(text[p++]);
  }
  if (digits.empty()) return 0.0;

  long long exponent = 0;
  if (p < n && (text[p] == 'e' || text[p] == 'E')) {
    int q = p + 1;
    bool exp_negative = false;
    if (q < n && (text[q] == '+' || text[q] == '-')) exp_negative = text[q++] == '-';
    if (q < n && is_digit(text[q])) {
      while (q < n && is_digit(text[q])) {
        if (exponent < 100000) exponent = exponent * 10 + (text[q] - '0');
        ++q;
      }
      if (exp_negative) exponent = -exponent;
    }
  }

  std::size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) return negative ? -0.0 : 0.0;

  std::string clean(1, '0');
  clean.append(digits, 0, static_cast<std::size_t>(int_digits));
  if (static_cast<std::size_t>(int_digits) < digits.size()) {
    clean.push_back('.');
    clean.append(digits, static_cast<std::size_t>(int_digits), std::string::npos);
  }
  clean.push_back('e');
  clean.append(std::to_string(exponent));

  double v = 0.0;
  auto res = std::from_chars(clean.data(), clean.data() + clean.size(), v,
                             std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Decimal exponent of the leading significant digit decides between
    // overflow and underflow.
    long long lead_exp = int_digits - 1 - static_cast<long long>(lead) + exponent;
    v = lead_exp > 0 ? HUGE_VAL : 0.0;
  } else if (res.ec != std::errc()) {
    v = 0.0;
  }
  return negative ? -v : v;
}

void c4cut_blanks(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  const void* z = std::memchr(buffer, 0, static_cast<std::size_t>(size));
  int end = z ? static_cast<int>(static_cast<char*>(const_cast<void*>(z)) - buffer)
              : size - 1;
  buffer[end] = '\0';
  while (end > 0 && buffer[end - 1] == ' ') buffer[--end] = '\0';
}

void c4upper_text(char* text, int n) {
  if (text == nullptr) return;
  for (int i = 0; (n < 0 || i < n) && text[i] != '\0'; ++i) text[i] = c4upper(text[i]);
}

std::string c4upper_copy(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = c4upper(c);
  return s;
}
