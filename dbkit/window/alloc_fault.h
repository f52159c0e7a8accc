// The allocation seam: every allocation the library makes of its own (the
// growth of a record table, which holds the windows, fields, menu items,
// tables, indexes and index blocks; a table's field list, record buffers and
// name; an index's name; a compiled expression block) asks it first, so that
// a test can make the nth of them fail as memory running out would, and see
// the "out of memory" path taken instead of trusting it.
#pragma once

// Counts one allocation; true when this one is to fail (the caller then
// acts as if the allocation had failed).
bool w4alloc_fails();
// Makes the `nth` allocation from now (1 = the next) fail, once; arming
// again replaces it.
void w4alloc_fault_arm(long long nth);
// Disarms the fault and sets the count to 0.
void w4alloc_fault_clear();
// Allocations since the last w4alloc_fault_clear.
long long w4alloc_calls();
