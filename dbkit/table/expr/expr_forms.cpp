// The forms a result is handed back in: the normal form callers read, the
// sortable key form of fixed-width texts, and the value an index stores;
// and the one-call evaluation of an expression text.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dbkit/table/expr/expr_internal.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"

namespace dbkit::expr {

namespace {

constexpr int kNumberKeyLength = 17;

void finish(char* area, std::int16_t type, int len) {
  area[len] = '\0';
  set_last_result(type, len);
}

// Each character c of a negative key becomes 92 - c, which turns the digits
// "0" to "9" into "," down to "#" and keeps the point.
void mirror(char* p, int len) {
  for (int i = 0; i < len; ++i)
    p[i] = static_cast<char>(92 - static_cast<unsigned char>(p[i]));
}

void number_key(char* area, double v) {
  char* out = area;
  if (!std::isfinite(v)) {
    std::memset(out, '*', kNumberKeyLength);
    return;
  }
  const char* text = c4double_to_text(std::fabs(v), kNumberKeyLength, 2);
  if (text[0] == '*') {
    // Over 14 integer digits: the key is all asterisks, for either sign.
    std::memset(out, '*', kNumberKeyLength);
    return;
  }
  for (int i = 0; i < kNumberKeyLength; ++i) out[i] = text[i] == ' ' ? '0' : text[i];
  if (v < 0) mirror(out, kNumberKeyLength);
}

void numeric_text_key(char* p, int len) {
  bool negative = false;
  for (int i = 0; i < len; ++i) {
    if (p[i] == ' ') p[i] = '0';
    if (p[i] == '-') {
      p[i] = '0';
      negative = true;
    }
  }
  if (negative) mirror(p, len);
}

// A numeric text result becomes the number it reads as.
void numeric_text_to_number(char* area) {
  put_double(area, c4text_to_double(area, e4result_length()));
  finish(area, kTypeNumber, 8);
}

// A day number result becomes its eight-character date text.
void day_number_to_date_text(char* area) {
  day_number_text(get_double(area), area);
  finish(area, kTypeDateText, 8);
}

// An index orders its real keys by value; a NaN (from the power function
// outside its domain) has no place in that order and is stored as 0.
double ordered_real(double v) { return std::isnan(v) ? 0.0 : v; }

}  // namespace

}  // namespace dbkit::expr

using namespace dbkit::expr;

char* e4result_of(const char* code) {
  char* area = e4vary(code);
  if (!area) return nullptr;
  switch (e4result_type()) {
    case kTypeNumericText:
      numeric_text_to_number(area);
      break;
    case kTypeDayNumber:
      day_number_to_date_text(area);
      break;
    default:
      break;
  }
  return area;
}

char* e4key_form(const char* code) {
  char* area = e4vary(code);
  if (!area) return nullptr;
  switch (e4result_type()) {
    case kTypeNumber:
      number_key(area, get_double(area));
      finish(area, kTypeNumericText, kNumberKeyLength);
      break;
    case kTypeNumericText:
      numeric_text_key(area, e4result_length());
      break;
    case kTypeDayNumber:
      day_number_to_date_text(area);
      break;
    default:
      break;
  }
  return area;
}

char* e4index_key(const char* code) {
  std::int16_t old_type = e4result_type();
  int old_length = e4result_length();
  char* area = e4vary(code);
  if (!area) return nullptr;
  switch (e4result_type()) {
    case kTypeNumber:
      put_double(area, ordered_real(get_double(area)));
      break;
    case kTypeNumericText:
      numeric_text_to_number(area);
      break;
    case kTypeDayNumber:
      put_double(area, ordered_real(get_double(area)));
      finish(area, kTypeDateText, 8);
      break;
    case kTypeDateText: {
      double day = 0;
      if (date_text_day(area, day) == -1) {
        std::string text(area, 8);
        set_last_result(old_type, old_length);
        w4report(515, text.c_str());
        return nullptr;
      }
      put_double(area, day);
      finish(area, kTypeDateText, 8);
      break;
    }
    default:
      break;
  }
  return area;
}

char* e4evaluate(const char* text) {
  char* code = nullptr;
  if (e4make_code(text, &code) < 0) return nullptr;
  char* result = e4result_of(code);
  std::free(code);
  return result;
}
