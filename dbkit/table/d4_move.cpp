// Positioning a table: the record count, reading a record into the buffer,
// end of file, and the moves in record-number order and in the order of the
// selected index.
#include <climits>
#include <cstring>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/d4_measure.h"
#include "dbkit/table/index/index_seams.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"

namespace fio = dbkit::platform;

namespace {
long g_record_reads = 0;  // d4record_reads
}  // namespace

long d4record_reads() { return g_record_reads; }

D4Table* d4table_or_report(std::int16_t table) {
  D4Table* t = d4table(table);
  if (t == nullptr) w4report_error(240, static_cast<const char*>(nullptr));
  return t;
}

D4Table* d4current_or_report() { return d4table_or_report(d4state().current); }

void d4blank_record(D4Table* t) {
  if (t && t->buffer)
    std::memset(t->buffer, ' ', static_cast<std::size_t>(t->record_length));
}

std::int32_t d4count_of(std::int16_t table) {
  D4Table* t = d4table(table);
  if (t == nullptr) return -1;
  if (t->lock_state != kD4NoFileLock && t->record_count >= 0)
    return t->record_count;
  long long length = fio::file_length(t->file);
  if (length < 0) {
    w4report_error(950, static_cast<const char*>(nullptr));
    return -1;
  }
  long long count = 0;
  if (length > t->header_length)
    count = (length - t->header_length) / t->record_length;
  if (count > INT_MAX - 1) count = INT_MAX - 1;
  if (t->lock_state != kD4NoFileLock)
    t->record_count = static_cast<std::int32_t>(count);
  return static_cast<std::int32_t>(count);
}

int d4read_record(std::int16_t table, std::int32_t n) {
  D4Table* t = d4table_or_report(table);
  if (t == nullptr) return -1;
  t->record_number = n;
  bool covered = t->lock_state == kD4FileLocked || t->locked_record == n;
  if (!covered) {
    if (i4seam_release_all(table) < 0) return -1;
    int mode = d4state().read_lock_mode;
    int r = 0;
    if (mode == -1)
      r = d4hold_table(table, -1, u4lock_wait(-1));
    else if (mode == 1)
      r = d4hold_table(table, n, u4lock_wait(-1));
    if (r < 0) return r;
  }
  if (n <= 0) {
    d4blank_record(t);
    d4report(140, t, "Record: ", n);
    return -1;
  }
  ++g_record_reads;
  long long got = fio::file_read_at(
      t->file,
      std::span<unsigned char>(t->buffer, static_cast<std::size_t>(t->record_length)),
      d4record_offset(t, n));
  if (got != t->record_length) {
    d4blank_record(t);
    d4report(140, t, "Record: ", n);
    return -1;
  }
  return 0;
}

int d4go_end(std::int16_t table) {
  D4Table* t = d4table(table);
  if (t == nullptr) return 3;
  d4blank_record(t);
  std::int32_t count = d4count_of(table);
  if (count < 0) count = 0;
  t->record_number = count + 1;
  t->at_end = 1;
  if (count == 0) t->at_start = 1;
  return 3;
}

namespace {

// Nothing to move to: at the end of file and at the start at once.
int empty_order(D4Table* t) {
  d4go_end(t->self);
  t->at_start = 1;
  t->at_end = 1;
  return 3;
}

// First or last record of the selected index.
int index_end(D4Table* t, bool last) {
  t->at_start = 0;
  t->at_end = 0;
  std::int32_t record = 0;
  int r = i4seam_to_end(t->self, last ? 1 : 0, &record);
  if (r == 3) return empty_order(t);
  if (r < 0) return r;
  return d4read_record(t->self, record);
}

// First or last record of the current table, in the order of its selected
// index or else in record order.
int table_end(bool last) {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  // A change made through the field operations is written before leaving
  // the record, as every other move does.
  if (d4changed(t) < 0) return -1;
  if (t->selected_index >= 0) return index_end(t, last);
  t->at_start = 0;
  t->at_end = 0;
  std::int32_t count = d4count_of(t->self);
  if (count < 0) return -1;
  if (count == 0) return empty_order(t);
  return last ? d4move_to(count) : d4read_record(t->self, 1);
}

}  // namespace

int d4first() { return table_end(false); }

int d4last() { return table_end(true); }

int d4step(std::int32_t n) {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  if (d4changed(t) < 0) return -1;
  std::int16_t h = t->self;

  if (t->selected_index >= 0) {
    long long steps = n;
    if (t->at_end) {
      if (steps >= 0) {
        d4blank_record(t);
        return 3;
      }
      t->at_end = 0;
      int r = d4last();
      if (r == 3) return 1;
      if (r < 0) return r;
      ++steps;
    }
    if (steps == 0) return 0;
    t->at_start = 0;
    int r = i4seam_sync(h);
    if (r == -3) return -3;
    if (r < 0) return -1;
    std::int32_t moved = 0, record = 0;
    if (i4seam_skip(h, static_cast<std::int32_t>(steps), &moved, &record) < 0)
      return -1;
    if (moved == steps) {
      int rr = d4read_record(h, record);
      return rr < 0 ? rr : 0;
    }
    if (steps > 0) return d4go_end(h);
    int rr = d4first();
    if (rr < 0) return rr;
    t->at_start = 1;
    return 1;
  }

  std::int32_t count = d4count_of(h);
  if (count < 0) return -1;
  if (count == 0) {
    d4blank_record(t);
    t->record_number = 1;
    t->at_start = 1;
    t->at_end = 1;
    return n < 0 ? 1 : 3;
  }
  t->at_start = 0;
  t->at_end = 0;
  long long target = static_cast<long long>(t->record_number) + n;
  int result = 0;
  if (target <= 0) {
    t->at_start = 1;
    target = 1;
    result = 1;
  }
  if (target <= count) {
    int r = d4read_record(h, static_cast<std::int32_t>(target));
    return r < 0 ? r : result;
  }
  return d4go_end(h);
}

int d4move_to(std::int32_t n) {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  // A pending change is written before the buffer is blanked: left
  // flagged, the blank buffer would be written over the record by the
  // next move.
  if (d4changed(t) < 0) return -1;
  if (n <= 0) {
    d4blank_record(t);
    return 1;
  }
  t->at_start = 0;
  t->at_end = 0;
  return d4read_record(t->self, n) < 0 ? -1 : 0;
}

int d4at_end() {
  D4Table* t = d4current_or_report();
  return t ? (t->at_end ? 1 : 0) : -1;
}

int d4at_start() {
  D4Table* t = d4current_or_report();
  return t ? (t->at_start ? 1 : 0) : -1;
}

std::int32_t d4record_count() {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  return d4count_of(t->self);
}

std::int32_t d4record_number() {
  D4Table* t = d4table(d4state().current);
  if (t == nullptr || t->record_number <= 0) return 0;
  return t->record_number;
}
