// The operator and function table: for each entry its group of overloads,
// name, routine, priority, result type and parameter types, in the order in
// which the compiler looks names up and the type check tries overloads.
#include <string_view>

#include "dbkit/table/expr/expr_internal.h"
#include "dbkit/table/expr/expr_routines.h"

namespace dbkit::expr {

namespace {

// Case matters in the rows below: D is a date as eight characters and d a day number, N is a
// number held as a double and n its digits as text.
constexpr std::int16_t C = kTypeChar, N = kTypeNumber, L = kTypeLogical,
                       D = kTypeDateText, d = kTypeDayNumber,
                       n = kTypeNumericText;
// For entries that parse_level does not weigh against others. .NOT. carries 5 but is read as an
// operand, so parse_level does not compare that value.
constexpr std::int16_t P = kNoPriority;

// Computes the length that the compiler later uses both to compare a name and to step past it in
// the text.
constexpr std::int16_t len_of(const char* s) {
  std::int16_t k = 0;
  while (s[k]) ++k;
  return k;
}

// Parameters left out become 0, so a row needs to list just as many types as its count says.
constexpr Entry e(std::int16_t group, const char* name, Routine r,
                  std::int16_t priority, std::int16_t result,
                  std::int16_t count = 0, std::int16_t p0 = 0,
                  std::int16_t p1 = 0, std::int16_t p2 = 0) {
  return Entry{group, name, len_of(name), r, priority, result, count, {p0, p1, p2}};
}

}  // namespace

// Groups are numbered in table order; entries of one name share a group.
const Entry kEntries[] = {
    // 0-7: the loads and constants of the code table.
    e(0, "", nullptr, P, C),
    e(1, "", nullptr, P, L),
    e(2, "", nullptr, P, d),
    e(3, "", nullptr, P, D),
    e(4, "", nullptr, P, N),
    e(5, "", nullptr, P, n),
    e(6, "", nullptr, P, C),
    e(7, "", nullptr, P, N),
    // Logical constants and negation.
    e(8, ".TRUE.", op_true, P, L),
    e(9, ".T.", op_true, P, L),
    e(10, ".FALSE.", op_false, P, L),
    e(11, ".F.", op_false, P, L),
    e(12, ".NOT.", op_not, 5, L, 1, L),
    // Operators.
    e(13, "^", op_power, 9, N, 2, N, N),
    e(14, "**", op_power, 9, N, 2, N, N),
    e(15, "#", op_not_equal, 6, L, 2, C, C),
    e(15, "#", op_not_equal, 6, L, 2, N, N),
    e(15, "#", op_not_equal, 6, L, 2, d, d),
    e(15, "#", op_not_equal, 6, L, 2, L, L),
    e(16, "<>", op_not_equal, 6, L, 2, C, C),
    e(16, "<>", op_not_equal, 6, L, 2, N, N),
    e(16, "<>", op_not_equal, 6, L, 2, d, d),
    e(16, "<>", op_not_equal, 6, L, 2, L, L),
    e(17, ">=", op_greater_equal, 6, L, 2, C, C),
    e(17, ">=", op_greater_equal, 6, L, 2, N, N),
    e(17, ">=", op_greater_equal, 6, L, 2, d, d),
    e(18, "<=", op_less_equal, 6, L, 2, C, C),
    e(18, "<=", op_less_equal, 6, L, 2, N, N),
    e(18, "<=", op_less_equal, 6, L, 2, d, d),
    e(19, "+", op_add, 7, N, 2, N, N),
    e(19, "+", op_add, 7, d, 2, N, d),
    e(19, "+", op_add, 7, d, 2, d, N),
    e(19, "+", op_add, 7, C, 2, C, C),
    e(20, "-", op_subtract, 7, N, 2, N, N),
    e(20, "-", op_subtract, 7, N, 2, d, d),
    e(20, "-", op_subtract, 7, d, 2, d, N),
    e(20, "-", op_subtract, 7, C, 2, C, C),
    e(21, "*", op_multiply, 8, N, 2, N, N),
    e(22, "/", op_divide, 8, N, 2, N, N),
    e(23, "$", op_contained, 6, L, 2, C, C),
    e(24, "=", op_equal, 6, L, 2, C, C),
    e(24, "=", op_equal, 6, L, 2, N, N),
    e(24, "=", op_equal, 6, L, 2, d, d),
    e(24, "=", op_equal, 6, L, 2, L, L),
    e(25, ">", op_greater, 6, L, 2, C, C),
    e(25, ">", op_greater, 6, L, 2, N, N),
    e(25, ">", op_greater, 6, L, 2, d, d),
    e(26, "<", op_less, 6, L, 2, C, C),
    e(26, "<", op_less, 6, L, 2, N, N),
    e(26, "<", op_less, 6, L, 2, d, d),
    e(27, ".OR.", op_or, 3, L, 2, L, L),
    e(28, ".AND.", op_and, 4, L, 2, L, L),
    // Functions.
    e(29, "STOD", fn_stod, P, d, 1, C),
    e(30, "CTOD", fn_ctod, P, d, 1, C),
    e(31, "DTOS", fn_dtos, P, C, 1, D),
    e(31, "DTOS", fn_dtos, P, C, 1, d),
    e(32, "DTOC", fn_dtoc, P, C, 1, D),
    e(32, "DTOC", fn_dtoc, P, C, 1, d),
    e(33, "DATE", fn_date, P, d),
    e(34, "DAY", fn_day, P, N, 1, d),
    e(34, "DAY", fn_day, P, N, 1, D),
    e(35, "MONTH", fn_month, P, N, 1, d),
    e(35, "MONTH", fn_month, P, N, 1, D),
    e(36, "YEAR", fn_year, P, N, 1, d),
    e(36, "YEAR", fn_year, P, N, 1, D),
    e(37, "DELETED", fn_deleted, P, L),
    e(38, "DEL", fn_del, P, C),
    e(39, "IIF", fn_iif, P, C, 3, L, C, C),
    e(39, "IIF", fn_iif, P, N, 3, L, N, N),
    e(39, "IIF", fn_iif, P, L, 3, L, L, L),
    e(39, "IIF", fn_iif, P, d, 3, L, d, d),
    e(40, "RECCOUNT", fn_reccount, P, N),
    e(41, "RECNO", fn_recno, P, N),
    e(42, "STR", fn_str, P, C, 3, N, N, N),
    e(43, "SUBSTR", fn_substr, P, C, 3, C, N, N),
    e(44, "TIME", fn_time, P, C),
    e(45, "UPPER", fn_upper, P, C, 1, C),
    e(46, "VAL", fn_val, P, N, 1, C),
    // End of the table.
    e(-1, "", nullptr, P, 0),
};

// Leaves out the closing entry: the table has 79 rows with indices 0 to 78, so the count is 78 and
// VAL at 77 is the last one searched.
const int kEntryCount = static_cast<int>(std::size(kEntries)) - 1;

namespace {

// Gives the first of several overloads, or -1 when the name is missing. Whole names are compared,
// so "STR" does not stop at a longer name.
int first_named(std::string_view name) {
  for (int i = kFirstNamed; i < kEntryCount; ++i)
    if (name == kEntries[i].name) return i;
  return -1;
}

// Turns the table order into half-open index ranges, which works because constants, operators and
// functions each stand together. Here they are 8 to 13, 13 to 52 and 52 to 78.
EntryRanges make_ranges() {
  EntryRanges r{};
  r.constants_first = first_named(".TRUE.");
  r.not_entry = first_named(".NOT.");
  // .NOT. must stay the last of the constants, as a constant placed after it would fall outside
  // the range.
  r.constants_end = r.not_entry + 1;
  r.operators_first = first_named("^");
  // STOD marks the border: a function placed before it would be searched as an operator, and an
  // operator placed after it would not be found by parse_level.
  r.operators_end = first_named("STOD");
  r.functions_first = r.operators_end;
  r.functions_end = kEntryCount;
  // call_function compares these two indices with the one find_function returns to decide on
  // default arguments. That holds because both searches give the first entry of a name.
  r.str_entry = first_named("STR");
  r.substr_entry = first_named("SUBSTR");
  return r;
}

}  // namespace

const EntryRanges& entry_ranges() {
  // Built on the first call and shared by the later ones, so the name searches run once and the
  // reference stays valid.
  static const EntryRanges r = make_ranges();
  return r;
}

}  // namespace dbkit::expr
