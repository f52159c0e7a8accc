// Conversions the evaluator applies to values: reals cut to integers, and
// day numbers to and from date text with the cases that have no date.
#include <cmath>
#include <climits>
#include <cstring>

#include "dbkit/table/date.h"
#include "dbkit/table/expr/expr_internal.h"

namespace dbkit::expr {

namespace {

// Day numbers of 1 January of year 1 and of 31 December 9999.
constexpr double kFirstDay = 1721426.0;
constexpr double kLastDay = 5373484.0;

}  // namespace

int cut_to_int(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// Day numbers outside the years 1 to 9999 (from arithmetic on dates) have
// no date text; they are written as a blank date rather than handed to the
// date conversion, which would end the program.
void day_number_text(double day, char out[8]) {
  if (day == kBlankDay || !(day >= kFirstDay && day < kLastDay + 1.0)) {
    std::memset(out, ' ', 8);
    return;
  }
  c3dt_dbf(out, day);
}

int date_text_day(const char text[8], double& day) {
  char copy[9];
  std::memcpy(copy, text, 8);
  copy[8] = '\0';
  double v = 0;
  int r = c4date_to_day_number(copy, &v);
  if (r == -2) {
    day = kBlankDay;
    return -2;
  }
  if (r < 0) return -1;
  day = v;
  return 0;
}

}  // namespace dbkit::expr
