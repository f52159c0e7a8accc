// The routines behind the operator and function table, one per operation;
// each computes its result in place of its first argument.
#pragma once

#include "dbkit/table/expr/expr_internal.h"

namespace dbkit::expr {

// Operators and logical constants (expr_operators.cpp).
Outcome op_true(EvalContext&, const Value*, Value&);
Outcome op_false(EvalContext&, const Value*, Value&);
Outcome op_not(EvalContext&, const Value*, Value&);
Outcome op_power(EvalContext&, const Value*, Value&);
Outcome op_not_equal(EvalContext&, const Value*, Value&);
Outcome op_greater_equal(EvalContext&, const Value*, Value&);
Outcome op_less_equal(EvalContext&, const Value*, Value&);
Outcome op_add(EvalContext&, const Value*, Value&);
Outcome op_subtract(EvalContext&, const Value*, Value&);
Outcome op_multiply(EvalContext&, const Value*, Value&);
Outcome op_divide(EvalContext&, const Value*, Value&);
Outcome op_contained(EvalContext&, const Value*, Value&);
Outcome op_equal(EvalContext&, const Value*, Value&);
Outcome op_greater(EvalContext&, const Value*, Value&);
Outcome op_less(EvalContext&, const Value*, Value&);
Outcome op_or(EvalContext&, const Value*, Value&);
Outcome op_and(EvalContext&, const Value*, Value&);

// Functions (expr_functions.cpp).
Outcome fn_stod(EvalContext&, const Value*, Value&);
Outcome fn_ctod(EvalContext&, const Value*, Value&);
Outcome fn_dtos(EvalContext&, const Value*, Value&);
Outcome fn_dtoc(EvalContext&, const Value*, Value&);
Outcome fn_date(EvalContext&, const Value*, Value&);
Outcome fn_day(EvalContext&, const Value*, Value&);
Outcome fn_month(EvalContext&, const Value*, Value&);
Outcome fn_year(EvalContext&, const Value*, Value&);
Outcome fn_deleted(EvalContext&, const Value*, Value&);
Outcome fn_del(EvalContext&, const Value*, Value&);
Outcome fn_iif(EvalContext&, const Value*, Value&);
Outcome fn_reccount(EvalContext&, const Value*, Value&);
Outcome fn_recno(EvalContext&, const Value*, Value&);
Outcome fn_str(EvalContext&, const Value*, Value&);
Outcome fn_substr(EvalContext&, const Value*, Value&);
Outcome fn_time(EvalContext&, const Value*, Value&);
Outcome fn_upper(EvalContext&, const Value*, Value&);
Outcome fn_val(EvalContext&, const Value*, Value&);

// Helpers shared by the routines.
// Leaves a logical result at out.pos.
Outcome put_logical(EvalContext& cx, Value& out, bool v);
// Leaves a real of `type` ('N' or 'd') at out.pos.
Outcome put_real(EvalContext& cx, Value& out, std::int16_t type, double v);
// Room from `pos` to the end of the values' part of the area.
inline int room_from(int pos) { return kE4AreaSize - pos; }

}  // namespace dbkit::expr
