// The evaluator: runs a compiled block's postfix code against the current
// records, laying values one after another in the evaluation area and
// leaving the raw result at its start with a zero byte after it.
#include <cstring>

#include "dbkit/table/expr/expr_internal.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"

namespace dbkit::expr {

namespace {

constexpr int kValueStackSize = 19;

// Loads field `ref` (instruction `code`) at `pos`; false when it does not
// fit the area (`no_room`) or the field is gone.
Outcome load_field(char* area, std::int16_t code, std::int32_t ref, Value& v,
                   const char* source) {
  FieldInfo f;
  if (!field_info(ref, f)) {
    // The block outlived its table.
    w4report(240, source);
    return Outcome::failed;
  }
  int width = f.width > 0 ? f.width : 0;
  char* at = area + v.pos;
  int room = kE4AreaSize - v.pos;
  switch (code) {
    case kLoadChar:
    case kLoadNumericText:
      if (room < width) return Outcome::no_room;
      std::memcpy(at, f.data, static_cast<std::size_t>(width));
      v.type = code == kLoadChar ? kTypeChar : kTypeNumericText;
      v.len = width;
      // A blank numeric field reads as blanks with its point in place, and
      // so orders as zero in keys. Only a point that falls within the
      // field is written.
      if (code == kLoadNumericText && f.decimals > 0 && f.decimals < width)
        at[width - f.decimals - 1] = '.';
      return Outcome::ok;
    case kLoadDateText:
    case kLoadDayNumber: {
      // A date is eight characters whatever width the header claims.
      char text[8];
      std::memset(text, ' ', sizeof text);
      std::memcpy(text, f.data, static_cast<std::size_t>(width < 8 ? width : 8));
      if (room < 8) return Outcome::no_room;
      if (code == kLoadDateText) {
        std::memcpy(at, text, 8);
        v.type = kTypeDateText;
      } else {
        // An illegal (not blank) date has no day number; it loads as 0.
        double day = 0.0;
        if (date_text_day(text, day) == -1) day = 0.0;
        put_double(at, day);
        v.type = kTypeDayNumber;
      }
      v.len = 8;
      return Outcome::ok;
    }
    case kLoadNumber:
      if (room < 8) return Outcome::no_room;
      put_double(at, c4text_to_double(f.data, width));
      v.type = kTypeNumber;
      v.len = 8;
      return Outcome::ok;
    default: {  // kLoadLogical
      if (room < 2) return Outcome::no_room;
      char c = width > 0 ? f.data[0] : ' ';
      put_int16(at, (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? 1 : 0);
      v.type = kTypeLogical;
      v.len = 2;
      return Outcome::ok;
    }
  }
}

}  // namespace

}  // namespace dbkit::expr

using namespace dbkit::expr;

char* e4vary(const char* block) {
  e4reserve_area();
  BlockHeader h;
  if (!read_header(block, h)) {
    w4report(510);
    return nullptr;
  }
  char* area = e4area();
  EvalContext cx{area, h.table, h.source};
  Value stack[kValueStackSize];
  int depth = 0;
  int used = 0;

  const char* at = h.code;
  for (;;) {
    // No instruction reaches past the code room, wherever it starts.
    int size = instruction_size(at, kE4CodeRoom - (at - h.code));
    if (size < 0) {
      w4report(950, "e4vary");
      return nullptr;
    }
    std::int16_t c = get_int16(at);
    if (c == kEndCode) break;
    if (depth >= kValueStackSize) {
      w4report(540, h.source);
      return nullptr;
    }
    Value v;
    v.pos = used;
    Outcome r = Outcome::ok;
    if (c <= kLoadNumericText) {
      r = load_field(area, c, get_int32(at + 2), v, h.source);
    } else if (c == kStringConstant) {
      int n = get_int16(at + 2);
      if (kE4AreaSize - used < n) {
        r = Outcome::no_room;
      } else {
        std::memcpy(area + used, at + 4, static_cast<std::size_t>(n));
        v.type = kTypeChar;
        v.len = n;
      }
    } else if (c == kNumberConstant) {
      if (kE4AreaSize - used < 8) {
        r = Outcome::no_room;
      } else {
        std::memcpy(area + used, at + 2, 8);
        v.type = kTypeNumber;
        v.len = 8;
      }
    } else {
      const Entry& e = kEntries[c];
      int count = e.param_count;
      if (depth < count) {
        w4report(950, "e4vary");
        return nullptr;
      }
      depth -= count;
      // The arguments give their room back; the result starts at the first.
      if (count > 0) v.pos = stack[depth].pos;
      r = e.routine(cx, stack + depth, v);
    }
    if (r == Outcome::no_room) {
      w4report(540, h.source);
      return nullptr;
    }
    if (r == Outcome::failed) return nullptr;
    stack[depth++] = v;
    used = v.pos + v.len;
    at += size;
  }
  if (depth != 1 || used != stack[0].len) {
    w4report(950, "e4vary: Return Length Discrepency");
    return nullptr;
  }
  area[stack[0].len] = '\0';
  set_last_result(stack[0].type, stack[0].len);
  return area;
}
