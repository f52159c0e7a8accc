// The allocation seam's count and its one armed fault.
#include "dbkit/window/alloc_fault.h"

namespace {

long long g_calls = 0;
long long g_fire_at = 0;  // the allocation that fails; 0 none armed

}  // namespace

bool w4alloc_fails() {
  ++g_calls;
  if (g_fire_at == 0 || g_calls != g_fire_at) return false;
  g_fire_at = 0;
  return true;
}

void w4alloc_fault_arm(long long nth) { g_fire_at = nth > 0 ? g_calls + nth : 0; }

void w4alloc_fault_clear() {
  g_calls = 0;
  g_fire_at = 0;
}

long long w4alloc_calls() { return g_calls; }
