// The type check of a compiled program: follows the types the postfix code
// leaves on a stack, chooses each operator's and function's overload,
// converts field loads where an overload needs the converted form, and
// gives the expression's type.
#include <cstring>

#include "dbkit/table/expr/expr_internal.h"
#include "dbkit/window/error.h"

namespace dbkit::expr {

namespace {

constexpr int kTypeStackSize = 18;

struct Pending {
  std::int16_t type;
  char* code;  // the instruction that produced the value
};

// The argument fits the parameter as it is, or after converting its field
// load (numeric text to a real, date text to a day number).
bool fits(const Pending& arg, std::int16_t param, bool& convert) {
  convert = false;
  if (arg.type == param) return true;
  std::int16_t code = get_int16(arg.code);
  if ((param == kTypeNumber && code == kLoadNumericText) ||
      (param == kTypeDayNumber && code == kLoadDateText)) {
    convert = true;
    return true;
  }
  return false;
}

void unbalanced(const char* source) {
  w4report(950, "e4type_check", source);
}

}  // namespace

int instruction_size(const char* at, long remaining) {
  if (remaining < 2) return -1;
  std::int16_t code = get_int16(at);
  int size = 2;
  if (code >= kLoadChar && code <= kLoadNumericText)
    size += 4;
  else if (code == kStringConstant) {
    if (remaining < 4) return -1;
    std::int16_t n = get_int16(at + 2);
    if (n < 0) return -1;
    size += 2 + n;
  } else if (code == kNumberConstant)
    size += 8;
  else if (code != kEndCode && (code < kFirstNamed || code >= kEntryCount))
    return -1;
  if (remaining < size) return -1;
  return size;
}

std::int16_t type_check(char* code, int code_len, const char* source) {
  Pending stack[kTypeStackSize];
  int depth = 0;
  // Pushes the result type of the instruction at `at`; false after
  // reporting 540 when the stack is full.
  auto push = [&](std::int16_t type, char* at) {
    if (depth >= kTypeStackSize) {
      w4report(540, source);
      return false;
    }
    stack[depth++] = Pending{type, at};
    return true;
  };
  char* end = code + code_len;
  for (char* at = code;;) {
    int size = instruction_size(at, end - at);
    if (size < 0) {
      unbalanced(source);
      return 0;
    }
    std::int16_t c = get_int16(at);
    if (c == kEndCode) break;
    if (c < kFirstNamed) {
      if (!push(kEntries[c].result_type, at)) return 0;
      at += size;
      continue;
    }

    const Entry& emitted = kEntries[c];
    int count = emitted.param_count;
    if (depth < count) {
      unbalanced(source);
      return 0;
    }
    Pending* args = stack + depth - count;
    int chosen = -1;
    bool convert[3] = {false, false, false};
    for (int k = c; k < kEntryCount && kEntries[k].group == emitted.group; ++k) {
      bool all = true;
      for (int i = 0; i < count && all; ++i)
        all = fits(args[i], kEntries[k].params[i], convert[i]);
      if (all) {
        chosen = k;
        break;
      }
    }
    if (chosen < 0) {
      w4report(550, "Expression:", source, "", "Function:", emitted.name);
      return 0;
    }
    for (int i = 0; i < count; ++i)
      if (convert[i])
        put_int16(args[i].code, get_int16(args[i].code) == kLoadNumericText
                                    ? std::int16_t{kLoadNumber}
                                    : std::int16_t{kLoadDayNumber});
    put_int16(at, static_cast<std::int16_t>(chosen));
    depth -= count;
    if (!push(kEntries[chosen].result_type, at)) return 0;
    at += size;
  }
  if (depth != 1) {
    unbalanced(source);
    return 0;
  }
  return stack[0].type;
}

}  // namespace dbkit::expr

int e4type_check(char* block) {
  using namespace dbkit::expr;
  BlockHeader h;
  if (!read_header(block, h)) {
    w4report(510);
    return -1;
  }
  char* code = block + (h.code - block);
  long len = 0;
  for (;;) {
    int size = instruction_size(code + len, kE4CodeRoom - len);
    if (size < 0) {
      w4report(950, "e4type_check", h.source);
      return -1;
    }
    len += size;
    if (get_int16(code + len - size) == kEndCode) break;
  }
  std::int16_t type = type_check(code, static_cast<int>(len), h.source);
  return type != 0 ? type : -1;
}
