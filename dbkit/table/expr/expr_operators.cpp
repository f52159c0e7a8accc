// The routines of the operators and logical constants: arithmetic on reals
// and day numbers, joining texts, comparisons of every comparable type,
// the substring test and the logical operators.
#include <cmath>
#include <cstring>

#include "dbkit/table/expr/expr_internal.h"
#include "dbkit/table/expr/expr_routines.h"

namespace dbkit::expr {

Outcome put_logical(EvalContext& cx, Value& out, bool v) {
  if (room_from(out.pos) < 2) return Outcome::no_room;
  put_int16(cx.area + out.pos, v ? 1 : 0);
  out.type = kTypeLogical;
  out.len = 2;
  return Outcome::ok;
}

Outcome put_real(EvalContext& cx, Value& out, std::int16_t type, double v) {
  if (room_from(out.pos) < 8) return Outcome::no_room;
  put_double(cx.area + out.pos, v);
  out.type = type;
  out.len = 8;
  return Outcome::ok;
}

namespace {

double real_of(const EvalContext& cx, const Value& v) {
  return get_double(cx.area + v.pos);
}

bool truth_of(const EvalContext& cx, const Value& v) {
  return get_int16(cx.area + v.pos) != 0;
}

// -1, 0 or 1 for the comparison of two values of one comparable type.
int compare(const EvalContext& cx, const Value& a, const Value& b) {
  switch (a.type) {
    case kTypeChar: {
      int n = a.len < b.len ? a.len : b.len;
      int r = n > 0 ? std::memcmp(cx.area + a.pos, cx.area + b.pos,
                                  static_cast<std::size_t>(n))
                    : 0;
      if (r != 0) return r < 0 ? -1 : 1;
      // Equal over the shorter length: a shorter first text is less, a
      // longer one counts as equal, so 'ABC' = 'AB' holds.
      return a.len < b.len ? -1 : 0;
    }
    case kTypeLogical:
      return truth_of(cx, a) == truth_of(cx, b) ? 0 : 1;
    default: {
      // Reals and day numbers; a NaN compares as equal to everything.
      double x = real_of(cx, a), y = real_of(cx, b);
      if (x < y) return -1;
      if (x > y) return 1;
      return 0;
    }
  }
}

}  // namespace

Outcome op_true(EvalContext& cx, const Value*, Value& out) {
  return put_logical(cx, out, true);
}

Outcome op_false(EvalContext& cx, const Value*, Value& out) {
  return put_logical(cx, out, false);
}

Outcome op_not(EvalContext& cx, const Value* a, Value& out) {
  return put_logical(cx, out, !truth_of(cx, a[0]));
}

Outcome op_or(EvalContext& cx, const Value* a, Value& out) {
  return put_logical(cx, out, truth_of(cx, a[0]) || truth_of(cx, a[1]));
}

Outcome op_and(EvalContext& cx, const Value* a, Value& out) {
  return put_logical(cx, out, truth_of(cx, a[0]) && truth_of(cx, a[1]));
}

// Arguments outside the power function's domain give what std::pow gives
// (NaN or an infinity); nothing stops.
Outcome op_power(EvalContext& cx, const Value* a, Value& out) {
  return put_real(cx, out, kTypeNumber,
                  std::pow(real_of(cx, a[0]), real_of(cx, a[1])));
}

Outcome op_multiply(EvalContext& cx, const Value* a, Value& out) {
  return put_real(cx, out, kTypeNumber, real_of(cx, a[0]) * real_of(cx, a[1]));
}

// A zero divisor gives 0: the quotient is defined for every pair, so an
// index key or a report line never meets an infinity or a NaN from here.
Outcome op_divide(EvalContext& cx, const Value* a, Value& out) {
  double divisor = real_of(cx, a[1]);
  double q = divisor == 0.0 ? 0.0 : real_of(cx, a[0]) / divisor;
  return put_real(cx, out, kTypeNumber, q);
}

Outcome op_add(EvalContext& cx, const Value* a, Value& out) {
  if (a[0].type == kTypeChar) {
    // The second text already follows the first.
    out.type = kTypeChar;
    out.len = a[0].len + a[1].len;
    return Outcome::ok;
  }
  std::int16_t type = a[1].type == kTypeDayNumber ? kTypeDayNumber : a[0].type;
  return put_real(cx, out, type, real_of(cx, a[0]) + real_of(cx, a[1]));
}

Outcome op_subtract(EvalContext& cx, const Value* a, Value& out) {
  if (a[0].type == kTypeChar) {
    // Join with the first text's trailing blanks (and zero bytes) moved
    // behind the second text.
    char* first = cx.area + a[0].pos;
    int kept = a[0].len;
    while (kept > 0 && (first[kept - 1] == ' ' || first[kept - 1] == '\0')) --kept;
    int trailing = a[0].len - kept;
    if (trailing > 0) {
      std::memmove(first + kept, cx.area + a[1].pos,
                   static_cast<std::size_t>(a[1].len));
      std::memset(first + kept + a[1].len, ' ', static_cast<std::size_t>(trailing));
    }
    out.type = kTypeChar;
    out.len = a[0].len + a[1].len;
    return Outcome::ok;
  }
  std::int16_t type = a[0].type == a[1].type ? kTypeNumber : kTypeDayNumber;
  return put_real(cx, out, type, real_of(cx, a[0]) - real_of(cx, a[1]));
}

// The first text occurs in the second at some start from 0 to
// length(second) - length(first); an empty first text is always found.
Outcome op_contained(EvalContext& cx, const Value* a, Value& out) {
  const char* needle = cx.area + a[0].pos;
  const char* hay = cx.area + a[1].pos;
  bool found = a[0].len == 0;
  for (int start = 0; !found && start + a[0].len <= a[1].len; ++start)
    found = std::memcmp(hay + start, needle, static_cast<std::size_t>(a[0].len)) == 0;
  return put_logical(cx, out, found);
}

Outcome op_equal(EvalContext& cx, const Value* a, Value& out) {
  return put_logical(cx, out, compare(cx, a[0], a[1]) == 0);
}

Outcome op_not_equal(EvalContext& cx, const Value* a, Value& out) {
  return put_logical(cx, out, compare(cx, a[0], a[1]) != 0);
}

Outcome op_greater(EvalContext& cx, const Value* a, Value& out) {
  return put_logical(cx, out, compare(cx, a[0], a[1]) > 0);
}

Outcome op_less(EvalContext& cx, const Value* a, Value& out) {
  return put_logical(cx, out, compare(cx, a[0], a[1]) < 0);
}

Outcome op_greater_equal(EvalContext& cx, const Value* a, Value& out) {
  return put_logical(cx, out, compare(cx, a[0], a[1]) >= 0);
}

Outcome op_less_equal(EvalContext& cx, const Value* a, Value& out) {
  return put_logical(cx, out, compare(cx, a[0], a[1]) <= 0);
}

}  // namespace dbkit::expr
