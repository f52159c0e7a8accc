// The routines of the functions: dates and day numbers, the clock, the
// expression's table (deletion flag, record count and number), the choice
// IIF, number text, substrings, upper case and reading numbers.
#include <cstdio>
#include <cstring>
#include <string>

#include "dbkit/platform/platform.h"
#include "dbkit/table/date.h"
#include "dbkit/table/expr/expr_internal.h"
#include "dbkit/table/expr/expr_routines.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"

namespace dbkit::expr {

namespace {

// Eight characters of date text for a date argument: a 'D' value is one
// already, a 'd' value is written out.
void date_text_of(const EvalContext& cx, const Value& v, char out[8]) {
  if (v.type == kTypeDayNumber)
    day_number_text(get_double(cx.area + v.pos), out);
  else
    std::memcpy(out, cx.area + v.pos, 8);
}

// Error 515 with the argument's characters; the evaluation fails.
Outcome illegal_date(const EvalContext& cx, const Value& v) {
  std::string text(cx.area + v.pos, static_cast<std::size_t>(v.len));
  w4report(515, text.c_str());
  return Outcome::failed;
}

// The day number of eight characters of date text, or the 515 report.
Outcome day_of_text(EvalContext& cx, const Value& arg, const char text[8],
                    Value& out) {
  double day = 0;
  if (date_text_day(text, day) != 0) return illegal_date(cx, arg);
  return put_real(cx, out, kTypeDayNumber, day);
}

Outcome put_text(EvalContext& cx, Value& out, const char* text, int len) {
  if (room_from(out.pos) < len) return Outcome::no_room;
  std::memmove(cx.area + out.pos, text, static_cast<std::size_t>(len));
  out.type = kTypeChar;
  out.len = len;
  return Outcome::ok;
}

Outcome date_part(EvalContext& cx, const Value* a, Value& out, int first, int len) {
  char text[8];
  date_text_of(cx, a[0], text);
  return put_real(cx, out, kTypeNumber, c4text_to_double(text + first, len));
}

}  // namespace

// A text shorter than eight characters is read as if blank-padded.
Outcome fn_stod(EvalContext& cx, const Value* a, Value& out) {
  char text[8];
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, cx.area + a[0].pos,
              static_cast<std::size_t>(a[0].len < 8 ? a[0].len : 8));
  return day_of_text(cx, a[0], text, out);
}

Outcome fn_ctod(EvalContext& cx, const Value* a, Value& out) {
  // The picture walk stops at the text's end: hand it a terminated copy,
  // blank-padded to the picture's length.
  char in[9];
  std::memset(in, ' ', 8);
  in[8] = '\0';
  std::memcpy(in, cx.area + a[0].pos,
              static_cast<std::size_t>(a[0].len < 8 ? a[0].len : 8));
  const char* dbf = c4date_from_picture(in, "MM/DD/YY");
  char text[8];
  std::memcpy(text, dbf, 8);
  return day_of_text(cx, a[0], text, out);
}

Outcome fn_dtos(EvalContext& cx, const Value* a, Value& out) {
  char text[8];
  date_text_of(cx, a[0], text);
  return put_text(cx, out, text, 8);
}

Outcome fn_dtoc(EvalContext& cx, const Value* a, Value& out) {
  char text[9];
  date_text_of(cx, a[0], text);
  text[8] = '\0';
  const char* shown = c4date_picture(text, "MM/DD/YY");
  char copy[8];
  std::memcpy(copy, shown, 8);
  return put_text(cx, out, copy, 8);
}

Outcome fn_day(EvalContext& cx, const Value* a, Value& out) {
  return date_part(cx, a, out, 6, 2);
}
Outcome fn_month(EvalContext& cx, const Value* a, Value& out) {
  return date_part(cx, a, out, 4, 2);
}
Outcome fn_year(EvalContext& cx, const Value* a, Value& out) {
  return date_part(cx, a, out, 0, 4);
}

// Today's local date. A clock that gives no legal date yields the day
// number of a blank date.
Outcome fn_date(EvalContext& cx, const Value*, Value& out) {
  dbkit::platform::LocalTime t = dbkit::platform::platform().now();
  char text[8];
  c4long_to_text(t.year, text, -4);
  c4long_to_text(t.month, text + 4, -2);
  c4long_to_text(t.day, text + 6, -2);
  double day = kBlankDay;
  if (date_text_day(text, day) != 0) day = kBlankDay;
  return put_real(cx, out, kTypeDayNumber, day);
}

Outcome fn_time(EvalContext& cx, const Value*, Value& out) {
  dbkit::platform::LocalTime t = dbkit::platform::platform().now();
  char text[8];
  c4long_to_text(t.hour, text, -2);
  text[2] = ':';
  c4long_to_text(t.minute, text + 3, -2);
  text[5] = ':';
  c4long_to_text(t.second, text + 6, -2);
  return put_text(cx, out, text, 8);
}

Outcome fn_deleted(EvalContext& cx, const Value*, Value& out) {
  return put_logical(cx, out, deletion_flag(cx.table) == '*');
}

Outcome fn_del(EvalContext& cx, const Value*, Value& out) {
  char flag = deletion_flag(cx.table);
  return put_text(cx, out, &flag, 1);
}

// A table that is no longer open counts 0 records; a count that cannot be
// worked out (already reported) fails the evaluation.
Outcome fn_reccount(EvalContext& cx, const Value*, Value& out) {
  std::int32_t count = table_record_count(cx.table);
  if (count < 0) return Outcome::failed;
  return put_real(cx, out, kTypeNumber, count);
}

Outcome fn_recno(EvalContext& cx, const Value*, Value& out) {
  return put_real(cx, out, kTypeNumber, table_record_number(cx.table));
}

Outcome fn_iif(EvalContext& cx, const Value* a, Value& out) {
  const Value& chosen = get_int16(cx.area + a[0].pos) != 0 ? a[1] : a[2];
  std::memmove(cx.area + out.pos, cx.area + chosen.pos,
               static_cast<std::size_t>(chosen.len));
  out.type = chosen.type;
  out.len = chosen.len;
  return Outcome::ok;
}

// Width and decimals are cut to whole numbers. A width below 1 gives the
// empty text and one above 128 is taken as 128, the widest number text.
Outcome fn_str(EvalContext& cx, const Value* a, Value& out) {
  double value = get_double(cx.area + a[0].pos);
  int width = cut_to_int(get_double(cx.area + a[1].pos));
  int decimals = cut_to_int(get_double(cx.area + a[2].pos));
  if (width < 1) width = 0;
  if (width > 128) width = 128;
  if (decimals < 0) decimals = 0;
  if (decimals > 128) decimals = 128;
  if (width == 0) return put_text(cx, out, "", 0);
  const char* text = c4double_to_text(value, static_cast<std::int16_t>(width),
                                      static_cast<std::int16_t>(decimals));
  return put_text(cx, out, text, width);
}

// Start from 1; a start past the end gives the empty text, and so does a
// negative count.
Outcome fn_substr(EvalContext& cx, const Value* a, Value& out) {
  int start = cut_to_int(get_double(cx.area + a[1].pos));
  int count = cut_to_int(get_double(cx.area + a[2].pos));
  start = start > 0 ? start - 1 : 0;
  int len = a[0].len;
  int take = 0;
  if (start < len && count > 0) take = count < len - start ? count : len - start;
  if (take > 0)
    std::memmove(cx.area + out.pos, cx.area + a[0].pos + start,
                 static_cast<std::size_t>(take));
  out.type = kTypeChar;
  out.len = take;
  return Outcome::ok;
}

Outcome fn_upper(EvalContext& cx, const Value* a, Value& out) {
  char* p = cx.area + a[0].pos;
  c4upper_text(p, a[0].len);
  out.type = kTypeChar;
  out.len = a[0].len;
  return Outcome::ok;
}

Outcome fn_val(EvalContext& cx, const Value* a, Value& out) {
  double v = c4text_to_double(cx.area + a[0].pos, a[0].len);
  return put_real(cx, out, kTypeNumber, v);
}

}  // namespace dbkit::expr
