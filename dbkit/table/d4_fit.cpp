// Whether a table's file length fits the record count of its header, and
// the repair that sets the count to the whole records the file holds. A
// file cut short (or grown past its count by a writer that stopped) gives
// no wrong record on its own: the storage counts records from the file
// length. What it must not do is carry on as if nothing were lost, so the
// programs measure their tables at start-up and the repair is a command of
// its own, which marks the table's indexes (they hold keys of records that
// are gone, or lack keys of records now counted) until they are rebuilt.
#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/index/index_seams.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"

namespace fio = dbkit::platform;

namespace {

// The measure of the open table, its count read from the file now. 0 or -1
// after error 140.
int measure(D4Table* t, D4LengthFit* out) {
  D4LengthFit fit;
  fit.header_count = d4stored_count(t);
  fit.file_length = fio::file_length(t->file);
  if (fit.header_count < 0 || fit.file_length < 0) {
    d4report(140, t);
    return -1;
  }
  const long long header = t->header_length;
  const long long rl = t->record_length;
  if (fit.file_length > header) {
    fit.whole_records = (fit.file_length - header) / rl;
    fit.cut_bytes = (fit.file_length - header) % rl;
  }
  fit.fitting_length = header + fit.header_count * rl;
  const long long beyond = fit.file_length - fit.fitting_length;
  fit.fits = beyond == 0 || beyond == 1;
  if (out) *out = fit;
  return 0;
}

}  // namespace

long long d4stored_count(D4Table* t) {
  unsigned char c[4];
  if (fio::file_read_at(t->file, std::span<unsigned char>(c, 4), 4) != 4) return -1;
  return static_cast<long long>(c[0]) | (static_cast<long long>(c[1]) << 8) |
         (static_cast<long long>(c[2]) << 16) | (static_cast<long long>(c[3]) << 24);
}

int d4length_fit(std::int16_t table, D4LengthFit* out) {
  D4Table* t = d4table_or_report(table);
  if (t == nullptr) return -1;
  // Under the append-area lock nobody is between an append and its count.
  // With the wait off a lock another process holds is not waited for: the
  // look is taken without it and says so, for the caller to tell a writer
  // at work from damage.
  bool hold = t->lock_state == kD4NoFileLock;
  bool unlocked = false;
  if (hold) {
    const int r = d4hold_table(table, 0, u4lock_wait(-1));
    if (r == -2) {
      hold = false;
      unlocked = true;
    } else if (r < 0) {
      return -1;
    }
  }
  D4LengthFit fit;
  int rc = measure(t, &fit);
  if (hold && d4release_table(table, 0) < 0) rc = -1;
  if (unlocked) {
    fit.unlocked = true;
    fit.holder = u4last_busy().holder;
  }
  if (rc == 0 && out) *out = fit;
  return rc;
}

int d4repair_count(D4LengthFit* out) {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  const std::int16_t h = t->self;
  const int wait = u4lock_wait(-1);
  if (d4hold_table(h, -1, wait) < 0) return -1;
  if (d4changed(t) < 0) return -1;
  D4LengthFit fit;
  if (measure(t, &fit) < 0) return -1;
  if (out) *out = fit;
  if (fit.fits) return 0;
  if (fit.file_length < t->header_length) {
    // Not even the header is whole: there is nothing to keep.
    d4report(140, t);
    return -1;
  }
  if (fit.whole_records != fit.header_count) {
    // The indexes are refused from before the count changes until each is
    // rebuilt, however this ends.
    if (i4seam_hold_all(h, wait) < 0 || i4seam_mark_all(h) < 0) return -1;
  }
  const long long end = d4record_offset(t, fit.whole_records + 1);
  const unsigned char marker = kD4EofMarker;
  if (fio::file_truncate(t->file, end) != 0 ||
      fio::file_write_at(t->file, std::span<const unsigned char>(&marker, 1), end) != 1 ||
      d4stamp_header(t, static_cast<std::int32_t>(fit.whole_records)) < 0 ||
      fio::file_sync(t->file) != 0) {
    d4report(160, t);
    return -1;
  }
  d4drop_ahead(t);
  t->record_count = static_cast<std::int32_t>(fit.whole_records);
  t->appended = 0;
  t->record_number = static_cast<std::int32_t>(fit.whole_records) + 1;
  t->at_end = 1;
  t->at_start = fit.whole_records == 0 ? 1 : 0;
  d4blank_record(t);
  return 0;
}
