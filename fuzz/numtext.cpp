// Fuzz target: runs arbitrary text through the number readers and arbitrary
// values, widths and decimals through the fixed-width writers, and checks
// that
//  - the readers and writers stay inside their buffers (each buffer is
//    allocated to its exact size, unterminated, so the sanitizer sees any
//    stray access);
//  - the integer writer fills exactly |width| characters of blanks, digits,
//    '-' and '*', and what it writes reads back as the value;
//  - the real writer gives exactly min(|width|, 128) characters of blanks,
//    digits, '-', '.' and '*', zero-terminated, and what it writes reads back
//    as the value to within half a unit of the last decimal;
//  - cutting trailing blanks terminates within the buffer.
//
// Input layout (missing bytes count as zero): 4 bytes a raw 32-bit value,
// 8 bytes a raw double, 2 bytes the integer width, 2 bytes the real width,
// 2 bytes the decimals, 1 byte a shorter reading length; the rest is text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "dbkit/platform/batch.h"
#include "dbkit/window/numtext.h"
#include "tests/support/quiet_batch.h"

namespace numtext_fuzz {

constexpr std::size_t kHeader = 19;
constexpr int kMaxDoubleWidth = 128;
constexpr int kMaxDecimals = 15;
constexpr int kDoubleReadLimit = 49;

void check(bool ok) {
  if (!ok) std::abort();
}

// A buffer of exactly `n` bytes on the heap (at least one, so that a zero
// width still has a valid pointer; the writers must not touch it then).
std::unique_ptr<char[]> exact(std::size_t n, const char* from = nullptr) {
  std::unique_ptr<char[]> b(new char[n == 0 ? 1 : n]);
  if (from != nullptr && n > 0) std::memcpy(b.get(), from, n);
  return b;
}

// Blanks, then an optional '-', then digits with at most one '.': or all
// '*'. `point` allows the '.'.
bool well_formed(const char* s, int n, bool point) {
  if (n == 0) return true;
  bool stars = true;
  for (int i = 0; i < n; ++i) stars = stars && s[i] == '*';
  if (stars) return true;
  int i = 0;
  while (i < n && s[i] == ' ') ++i;
  if (i < n && s[i] == '-') ++i;
  bool seen_point = false;
  for (; i < n; ++i) {
    if (s[i] >= '0' && s[i] <= '9') continue;
    if (point && s[i] == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    return false;
  }
  return true;
}

void check_long_writer(std::int32_t value, std::int16_t width) {
  int n = width < 0 ? -static_cast<int>(width) : width;
  auto buf = exact(static_cast<std::size_t>(n));
  if (n > 0) std::memset(buf.get(), 0x7F, static_cast<std::size_t>(n));
  char* r = c4long_to_text(value, buf.get(), width);
  check(r == buf.get());
  if (n == 0) return;
  for (int i = 0; i < n; ++i) check(buf[static_cast<std::size_t>(i)] != 0x7F);
  check(well_formed(buf.get(), n, false));
  if (buf[0] == '*') return;
  // Read back from the first non-blank, as few characters as the reader
  // takes.
  int start = 0;
  while (start < n && buf[static_cast<std::size_t>(start)] == ' ') ++start;
  if (n - start <= 127) check(c4text_to_long(buf.get() + start, n - start) == value);
}

void check_double_writer(double value, std::int16_t width, std::int16_t decimals) {
  int w = width < 0 ? -static_cast<int>(width) : width;
  if (w > kMaxDoubleWidth) w = kMaxDoubleWidth;
  char* r = c4double_to_text(value, width, decimals);
  check(r == c4result_area());
  check(static_cast<int>(std::strlen(r)) == w);
  check(well_formed(r, w, true));
  if (w == 0 || r[0] == '*' || !std::isfinite(value)) return;
  int d = decimals > 0 ? decimals : 0;
  if (d > kMaxDecimals) d = kMaxDecimals;
  if (d > w - 1) d = w - 1;
  int start = 0;
  while (start < w && r[start] == ' ') ++start;
  if (w - start > kDoubleReadLimit) return;
  double back = c4text_to_double(r + start, w - start);
  double tolerance = 0.5 * std::pow(10.0, -d) * (1 + 1e-9) + std::fabs(value) * 1e-15;
  check(std::fabs(back - value) <= tolerance);
}

void run(const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[kHeader] = {};
  std::memcpy(head, data, size < kHeader ? size : kHeader);
  std::int32_t raw_long;
  double raw_double;
  std::int16_t long_width, double_width, decimals;
  std::memcpy(&raw_long, head, 4);
  std::memcpy(&raw_double, head + 4, 8);
  std::memcpy(&long_width, head + 12, 2);
  std::memcpy(&double_width, head + 14, 2);
  std::memcpy(&decimals, head + 16, 2);
  const int short_len = head[18];

  const std::size_t text_size = size > kHeader ? size - kHeader : 0;
  auto text = exact(text_size, reinterpret_cast<const char*>(data) + kHeader);
  const int len = static_cast<int>(text_size);

  // The readers, on the whole text and on a shorter stretch of it.
  std::int32_t read_long = c4text_to_long(text.get(), len);
  double read_double = c4text_to_double(text.get(), len);
  int shorter = short_len < len ? short_len : len;
  c4text_to_long(text.get(), shorter);
  c4text_to_double(text.get(), shorter);
  c4text_to_long(text.get(), -short_len);
  c4text_to_double(text.get(), 0);

  // The writers, on values read and on raw ones.
  check_long_writer(read_long, long_width);
  check_long_writer(raw_long, long_width);
  check_long_writer(raw_long, static_cast<std::int16_t>(-long_width));
  check_double_writer(read_double, double_width, decimals);
  check_double_writer(raw_double, double_width, decimals);
  check_double_writer(static_cast<double>(raw_long), double_width, decimals);

  // Cutting blanks, in a copy of the text of its exact size.
  if (len > 0) {
    auto cut = exact(text_size, text.get());
    c4cut_blanks(cut.get(), len);
    check(std::memchr(cut.get(), 0, text_size) != nullptr);
  }
}

}  // namespace numtext_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testplatform::QuietBatch quiet;
  // Number conversions never end the program.
  testplatform::run_never_ending(quiet, numtext_fuzz::run, data, size);
  return 0;
}
