// The storage's module state and start-up: the table record table, the
// window and index record tables, the expression area, the work memory, the
// current table and the lookup of open tables by reference and by name.
#include <cstring>
#include <new>

#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/table/index/index_seams.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/alloc_fault.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"
#include "dbkit/window/window.h"

// Builds up, searches and tears down the state that the table functions share through d4state().
// d4start fills it step by step and gives up with -1 at the first required step that fails;
// d4reset puts a fresh state in its place, so that d4start can run again. In between, callers hold
// small table numbers, and d4table turns them into record pointers for the functions here.
D4State g_d4state;

int d4start() {
  D4State& s = d4state();
  if (s.started) return -1;
  // Set before the steps that can fail: after a failed start another call returns -1 until d4reset
  // has run.
  s.started = true;
  if (h4create(s.tables, 10, static_cast<int>(sizeof(D4Table)), 5) < 0)
    return -1;
  s.newest = -1;
  s.current = -1;
  w4set_last_error(0);
  if (w4reserve(5, 0, 0) < 0) return -1;
  if (i4seam_start() < 0) return -1;
  s.expression_area =
      w4alloc_fails() ? nullptr : new (std::nothrow) char[kD4ExpressionAreaSize];
  if (s.expression_area == nullptr) {
    w4report(900);
    return -1;
  }
  std::memset(s.expression_area, 0, kD4ExpressionAreaSize);
  // One attempt; without it packing works two records at a time.
  s.work = new (std::nothrow) unsigned char[kD4WorkMemorySize];
  s.work_size = s.work ? kD4WorkMemorySize : 0;
  s.work_lent = false;
  return 0;
}

int d4reset() {
  D4State& s = d4state();
  int rc = 0;
  // Tables are closed while the state they hang on still exists; a failure is kept in rc and the
  // clean-up goes on.
  if (s.started && d4close_every() < 0) rc = -1;
  if (i4seam_reset() < 0) rc = -1;
  if (u4reset() < 0) rc = -1;
  e4reset();
  delete[] s.expression_area;
  delete[] s.work;
  s = D4State{};
  return rc;
}

D4Table* d4table(std::int16_t table) {
  const std::vector<D4Table*>& open = d4state().by_ref;
  if (table < 0 || static_cast<std::size_t>(table) >= open.size()) return nullptr;
  return open[static_cast<std::size_t>(table)];
}

// A number that is not open changes nothing, so d4current(-1) just asks for the current table.
std::int16_t d4current(std::int16_t table) {
  D4State& s = d4state();
  std::int16_t previous = s.current;
  if (d4table(table) != nullptr) s.current = table;
  return previous;
}

std::int16_t d4find_open(const char* name) {
  D4State& s = d4state();
  if (!s.started || name == nullptr) return -1;
  const std::string completed = u4complete_name(name, ".DBF");
  for (std::int16_t h = s.newest; h >= 0; h = h4next(s.tables, h)) {
    D4Table* t = d4table(h);
    if (t == nullptr) break;
    if (t->name != nullptr && completed == t->name) return h;
  }
  return -1;
}

void d4report(int number, const D4Table* t, const char* label, std::int32_t n) {
  const char* name = t ? t->name : "";
  if (label == nullptr) {
    w4report(number, name);
    return;
  }
  char digits[11];
  c4long_to_text(n, digits, 10);
  digits[10] = '\0';
  w4report(number, name, label, digits);
}

unsigned char* d4work_borrow(std::size_t* size) {
  D4State& s = d4state();
  // One borrower at a time: null with size 0 means never obtained or already lent, and the caller
  // must manage without.
  if (s.work == nullptr || s.work_lent) {
    if (size) *size = 0;
    return nullptr;
  }
  s.work_lent = true;
  if (size) *size = s.work_size;
  return s.work;
}

void d4work_return() { d4state().work_lent = false; }
