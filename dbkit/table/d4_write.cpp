// Writing records: the write of a changed record buffer, writing record n
// with its index keys, appending (record and end-of-file marker in one
// write) and the deletion marks. A write or append that fails leaves the
// table and every index as they were: the key changes are taken back, an
// append's partial bytes are cut off and the end-of-file marker put back.
#include <cstring>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/index/index_seams.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"

namespace fio = dbkit::platform;

namespace {

int add_record(std::int16_t table) {
  D4Table* t = d4table_or_report(table);
  if (t == nullptr) return -1;
  t->at_start = 0;
  t->at_end = 0;
  t->changed = 0;
  if (t->lock_state == kD4NoFileLock) {
    d4release_table(table, -1);
    int r = d4hold_table(table, 0, u4lock_wait(-1));
    if (r < 0) return r;
  }
  std::int32_t count = d4count_of(table);
  if (count < 0) return -1;
  // The first append of a hold on a table cut short would take the place of
  // a lost record and then have the count lowered to it: refused, so that
  // the loss is mended (and said) by the repair, not hidden by an append.
  if (!t->appended && count < d4stored_count(t)) {
    w4report(160, t->name, "Cut short: it holds fewer records than its header counts");
    return -1;
  }
  std::int32_t n = count + 1;
  t->record_number = n;
  if (i4seam_mark_left_out(table) < 0) return -1;
  if (i4seam_add_keys(table, n) < 0) return -1;
  // The record and the end-of-file marker go out in one write: the byte
  // after the record buffer is borrowed for the marker.
  std::size_t length = static_cast<std::size_t>(t->record_length);
  unsigned char saved = t->buffer[length];
  t->buffer[length] = kD4EofMarker;
  long long wrote = fio::file_write_at(
      t->file, std::span<const unsigned char>(t->buffer, length + 1),
      d4record_offset(t, n));
  t->buffer[length] = saved;
  if (wrote != static_cast<long long>(length) + 1) {
    d4report(160, t, "Record Number:", n);
    // Back to the old end: what reached the file is cut off and the
    // end-of-file marker goes back where it was; the keys come out again.
    const long long end = d4record_offset(t, n);
    const unsigned char marker = kD4EofMarker;
    if (fio::file_truncate(t->file, end) == 0)
      fio::file_write_at(t->file, std::span<const unsigned char>(&marker, 1), end);
    i4seam_undo_keys(table, n);
    return -1;
  }
  // Raised only once the record is in the file, so that a failed append
  // leaves the remembered count as the file has it.
  t->record_count = n;
  // The header's count is brought up to date when this hold is released.
  t->appended = 1;
  return 0;
}

}  // namespace

int d4write_table(std::int16_t table, std::int32_t n) {
  if (n <= 0) return add_record(table);
  D4Table* t = d4table_or_report(table);
  if (t == nullptr) return -1;
  t->changed = 0;
  bool covered = t->lock_state == kD4FileLocked || t->locked_record == n;
  if (!covered) {
    if (i4seam_release_all(table) < 0) return -1;
    int r = d4hold_table(table, n, u4lock_wait(-1));
    if (r < 0) return r;
  }
  std::size_t length = static_cast<std::size_t>(t->record_length);
  // The record as stored: the keys to change come from it, and a write that
  // fails puts it back over whatever part reached the file.
  long long got = fio::file_read_at(
      t->file, std::span<unsigned char>(t->previous, length), d4record_offset(t, n));
  if (got < 0) {
    // Taking a failed read for a blank record would drop the wrong keys.
    d4report(140, t, "Record: ", n);
    return -1;
  }
  const bool stored_whole = static_cast<std::size_t>(got) == length;
  if (!stored_whole)
    std::memset(t->previous + got, ' ', length - static_cast<std::size_t>(got));
  // An index left out of the upkeep is marked before the record changes.
  if (std::memcmp(t->previous, t->buffer, length) != 0 && i4seam_mark_left_out(table) < 0)
    return -1;
  if (t->newest_index >= 0) {
    if (std::memcmp(t->previous, t->buffer, length) == 0) return 0;
    if (i4seam_update_keys(table, n) < 0) return -1;
  }
  t->record_number = n;
  long long wrote = fio::file_write_at(
      t->file, std::span<const unsigned char>(t->buffer, length), d4record_offset(t, n));
  if (wrote != static_cast<long long>(length)) {
    d4report(160, t, "Record Number:", n);
    if (stored_whole)
      fio::file_write_at(t->file, std::span<const unsigned char>(t->previous, length),
                         d4record_offset(t, n));
    // The indexes get their old keys back.
    if (t->newest_index >= 0) i4seam_undo_keys(table, n);
    return -1;
  }
  return 0;
}

int d4write_record(std::int32_t n) {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  return d4write_table(t->self, n);
}

int d4add_record() {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  return add_record(t->self);
}

int d4changed(D4Table* t) {
  if (t == nullptr) return -1;
  if (!t->changed) return 0;
  if (t->record_number <= 0) {
    w4report(950, "d4changed()");
    return -1;
  }
  t->changed = 0;
  return d4write_table(t->self, t->record_number) < 0 ? -1 : 0;
}

int d4drop_changes() {
  D4Table* t = d4table(d4state().current);
  if (t == nullptr) return -1;
  t->changed = 0;
  return 0;
}

// Goes on after a failure so that the other open tables still get their pending changes written;
// one failure makes the result -1.
int d4changed_every() {
  D4State& s = d4state();
  int result = 0;
  for (std::int16_t h = s.newest; h >= 0; h = h4next(s.tables, h)) {
    D4Table* t = d4table(h);
    if (t == nullptr) break;
    if (d4changed(t) < 0) result = -1;
  }
  return result;
}

int d4mark_deleted(std::int32_t n) {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  int r = d4move_to(n);
  // d4move_to returns 1 for n <= 0. Leaving on that too keeps d4write_table from appending a blank
  // record with a mark.
  if (r != 0) return r;
  t->buffer[0] = '*';
  return d4write_table(t->self, n) < 0 ? -1 : 0;
}

// Works like d4mark_deleted, but hands on the negative code of d4write_table instead of turning it
// into -1.
int d4clear_mark(std::int32_t n) {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  int r = d4move_to(n);
  if (r != 0) return r;
  t->buffer[0] = ' ';
  int w = d4write_table(t->self, n);
  return w < 0 ? w : 0;
}

// Looks only at the buffer, so the answer is for whatever was last read or blanked there.
int d4is_deleted() {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  return t->buffer[0] == '*' ? 1 : 0;
}
