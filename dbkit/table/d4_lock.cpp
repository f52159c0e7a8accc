// The lock protocol of a table: the whole file, the append area or one
// record, taken with d4hold and given back with d4release, and the read-lock
// mode that says what reading a record locks. The recorded lock state
// changes only when the system granted or released the lock. Releasing an
// append-area or whole-file hold under which records were appended first
// writes the header's record count and date, so that other programs see
// the released records even if this one is killed before it closes.
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/index/index_seams.h"
#include "dbkit/table/u4.h"

int d4hold_table(std::int16_t table, std::int32_t n, int wait) {
  D4Table* t = d4table_or_report(table);
  if (t == nullptr) return -1;
  if (t->lock_state == kD4FileLocked) return 0;
  if (n < 0) {
    d4release_table(table, -1);
    int r = u4lock_region(t->file, kU4LockBase, kU4LockWholeLength, wait);
    if (r == 0) t->lock_state = kD4FileLocked;
    return r;
  }
  if (n == 0) {
    if (t->lock_state == kD4AppendLocked) return 0;
    int r = u4lock_region(t->file, kU4LockBase, 1, wait);
    if (r == 0) t->lock_state = kD4AppendLocked;
    return r;
  }
  if (t->locked_record == n) return 0;
  if (t->locked_record > 0) d4release_table(table, 1);
  int r = u4lock_region(t->file, kU4LockBase + n, 1, wait);
  if (r == 0) t->locked_record = n;
  return r;
}

namespace {

// The header count of the appends made under the hold being released,
// written while the hold is still there. 0 or -1.
int stamp_appends(D4Table* t) {
  if (!t->appended) return 0;
  t->appended = 0;
  std::int32_t count = d4count_of(t->self);
  if (count < 0) return -1;
  return d4stamp_header(t, count);
}

}  // namespace

int d4release_table(std::int16_t table, std::int32_t n) {
  D4Table* t = d4table_or_report(table);
  if (t == nullptr) return -1;
  if (n < 0) n = -1;
  int last = 0;
  bool stamp_failed = false;
  if (n == -1 && t->lock_state == kD4FileLocked) {
    d4changed(t);
    if (stamp_appends(t) < 0) stamp_failed = true;
    last = u4unlock_region(t->file, kU4LockBase, kU4LockWholeLength);
    if (last == 0) {
      t->lock_state = kD4NoFileLock;
      t->locked_record = 0;
      t->record_count = -1;
    }
  } else if (n <= 0) {
    if (t->lock_state == kD4AppendLocked) {
      d4changed(t);
      if (stamp_appends(t) < 0) stamp_failed = true;
      last = u4unlock_region(t->file, kU4LockBase, 1);
      if (last == 0) {
        t->record_count = -1;
        t->lock_state = kD4NoFileLock;
      }
    }
    if (n == -1 && t->locked_record > 0) {
      d4changed(t);
      last = u4unlock_region(t->file, kU4LockBase + t->locked_record, 1);
      if (last == 0) t->locked_record = 0;
    }
  }
  if (n > 0 && t->locked_record > 0) {
    d4changed(t);
    last = u4unlock_region(t->file, kU4LockBase + t->locked_record, 1);
    if (last == 0) t->locked_record = 0;
  }
  if (n == -1 && i4seam_release_all(table) < 0) last = -1;
  if (stamp_failed) last = -1;
  return last;
}

int d4hold(std::int32_t n, int wait) {
  return d4hold_table(d4state().current, n, wait);
}

int d4release(std::int32_t n) { return d4release_table(d4state().current, n); }

int d4read_lock_mode(int mode) {
  D4State& s = d4state();
  int previous = s.read_lock_mode;
  if (mode >= -1 && mode <= 2) s.read_lock_mode = mode;
  return previous;
}
