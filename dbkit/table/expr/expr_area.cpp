// The evaluation area, the last result's type and length, and the reading
// of a compiled block's header.
#include <cstring>

#include "dbkit/table/expr/expr_internal.h"

namespace dbkit::expr {

namespace {

// Values in the first kE4AreaSize bytes; the zero byte after a result that
// fills them takes the last one.
// The expression layer's one state: the area and the last result.
struct State {
  alignas(8) char area[kE4AreaSize + 1];
  std::int16_t last_type = 0;
  int last_length = 0;
};
State g_state;

}  // namespace

void set_last_result(std::int16_t type, int len) {
  g_state.last_type = type;
  g_state.last_length = len;
}

bool read_header(const char* block, BlockHeader& h) {
  if (!block || get_int16(block) != kStringConstant) return false;
  std::int16_t n = get_int16(block + 2);
  if (n < 1 || n > kE4CodeRoom || block[4 + n - 1] != '\0') return false;
  h.source = block + 4;
  h.table = get_int16(block + 4 + n);
  h.code = block + 4 + n + 2;
  return true;
}

}  // namespace dbkit::expr

// The area is a static block: it exists from the start of the program, so
// reserving it cannot fail and costs nothing.
int e4reserve_area() { return 0; }
char* e4area() { return dbkit::expr::g_state.area; }

void e4reset() { dbkit::expr::g_state = dbkit::expr::State{}; }

std::int16_t e4result_type() { return dbkit::expr::g_state.last_type; }
int e4result_length() { return dbkit::expr::g_state.last_length; }

const char* e4source(const char* code) {
  dbkit::expr::BlockHeader h;
  return dbkit::expr::read_header(code, h) ? h.source : "";
}
