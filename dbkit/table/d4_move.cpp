// Positioning a table: the record count, reading a record into the buffer,
// end of file, and the moves in record-number order and in the order of the
// selected index.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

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
  if (t == nullptr) w4report(240);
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
    w4report(950);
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
  // Any other read ends a walk: what was read ahead is no older than the
  // walk that read it.
  d4drop_ahead(t);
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

namespace {

// The first block of a walk is small, so that a walk broken by other reads
// at every step costs no more than single reads; each next one is twice as
// large, up to the most.
constexpr std::size_t kFirstAheadBytes = 4096;
constexpr std::size_t kAheadBytes = 65536;

// True when this table holds a lock or its reads take one.
bool locked_read(const D4Table* t) {
  if (t->lock_state != kD4NoFileLock || t->locked_record != 0) return true;
  const int mode = d4state().read_lock_mode;
  return mode == -1 || mode == 1;
}

bool ahead_holds(const D4Table* t, std::int32_t n) {
  return t->ahead != nullptr && t->ahead_count > 0 && t->ahead_mark == fio::file_changes() &&
         n >= t->ahead_first && n - t->ahead_first < t->ahead_count;
}

}  // namespace

void d4drop_ahead(D4Table* t) {
  if (t == nullptr) return;
  t->ahead_count = 0;
  t->ahead_bytes = 0;
  t->walk_count = -1;
}

int d4read_ahead(std::int16_t table, std::int32_t n) {
  D4Table* t = d4table_or_report(table);
  if (t == nullptr) return -1;
  if (n <= 0 || locked_read(t)) return d4read_record(table, n);
  if (!ahead_holds(t, n)) {
    if (i4seam_release_all(table) < 0) return -1;
    const std::size_t length = static_cast<std::size_t>(t->record_length);
    if (t->ahead == nullptr)
      t->ahead = new (std::nothrow)
          unsigned char[std::max<std::size_t>(1, kAheadBytes / length) * length];
    if (t->ahead == nullptr) return d4read_record(table, n);
    t->ahead_bytes = t->ahead_bytes == 0 ? kFirstAheadBytes
                                         : std::min(kAheadBytes, 2 * t->ahead_bytes);
    const std::size_t records = std::max<std::size_t>(1, t->ahead_bytes / length);
    const long long mark = fio::file_changes();
    const long long got = fio::file_read_at(
        t->file, std::span<unsigned char>(t->ahead, records * length), d4record_offset(t, n));
    t->ahead_first = n;
    t->ahead_count = got > 0 ? static_cast<std::int32_t>(got / static_cast<long long>(length)) : 0;
    t->ahead_mark = mark;
    // Nothing whole there: another program cut the file since the count was
    // worked out. Past the end as it now is, the walk is at end of file, as
    // a walk that counted afresh would be; otherwise the plain read reports.
    if (t->ahead_count == 0) {
      d4drop_ahead(t);
      const std::int32_t count = d4count_of(table);
      if (count < 0) return -1;
      if (n > count) return kD4AtEnd;
      return d4read_record(table, n);
    }
  }
  t->record_number = n;
  std::memcpy(t->buffer,
              t->ahead + static_cast<std::size_t>(n - t->ahead_first) *
                             static_cast<std::size_t>(t->record_length),
              static_cast<std::size_t>(t->record_length));
  return 0;
}

int d4read_stored(std::int32_t n, unsigned char* out) {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  long long got = n > 0 ? fio::file_read_at(t->file,
                                            std::span<unsigned char>(
                                                out, static_cast<std::size_t>(t->record_length)),
                                            d4record_offset(t, n))
                        : -1;
  if (got != t->record_length) {
    d4report(140, t, "Record: ", n);
    return -1;
  }
  return 0;
}

std::int32_t d4record_width() {
  D4Table* t = d4table(d4state().current);
  return t ? t->record_length : 0;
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

  // An unlocked walk forward works the count out from the file length only
  // when it reaches the count it worked out last (and this process has
  // changed nothing since); under a lock, or backward, as every move does.
  const long long wanted = static_cast<long long>(t->record_number) + n;
  const bool forward = n > 0 && !locked_read(t);
  const bool walking = forward && t->walk_count >= 0 && t->walk_mark == fio::file_changes() &&
                       wanted >= 1 && wanted <= t->walk_count;
  const long long mark = fio::file_changes();
  std::int32_t count = walking ? t->walk_count : d4count_of(h);
  if (count < 0) return -1;
  if (forward) {
    t->walk_count = count;
    t->walk_mark = mark;
  } else {
    t->walk_count = -1;
  }
  if (count == 0) {
    d4blank_record(t);
    t->record_number = 1;
    t->at_start = 1;
    t->at_end = 1;
    return n < 0 ? 1 : 3;
  }
  t->at_start = 0;
  t->at_end = 0;
  long long target = wanted;
  int result = 0;
  if (target <= 0) {
    t->at_start = 1;
    target = 1;
    result = 1;
  }
  if (target <= count) {
    const auto at = static_cast<std::int32_t>(target);
    int r = forward ? d4read_ahead(h, at) : d4read_record(h, at);
    if (r == kD4AtEnd) return d4go_end(h);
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
