// Packing a table: live records moved to the front in chunks as large as the
// work memory (two records in the table's own buffer block without it), the
// file cut after them, the end-of-file marker written and the indexes
// rebuilt.
#include <cstring>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/index/index_seams.h"
#include "dbkit/table/u4.h"

namespace fio = dbkit::platform;

namespace {

// Gives the work memory back however the pack ends.
struct WorkLoan {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  WorkLoan() { data = d4work_borrow(&size); }
  ~WorkLoan() {
    if (data) d4work_return();
  }
};


}  // namespace

int d4pack_deleted() {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  std::int16_t h = t->self;
  int wait = u4lock_wait(-1);
  int r = d4hold_table(h, -1, wait);
  if (r < 0) return r;
  r = i4seam_hold_all(h, wait);
  if (r < 0) return r;
  if (d4changed_every() < 0) return -1;

  const long long length = t->record_length;
  std::int32_t count = d4count_of(h);
  if (count < 0) return -1;

  WorkLoan loan;
  unsigned char* area = loan.data;
  std::size_t area_size = loan.size;
  if (area == nullptr || area_size < static_cast<std::size_t>(length)) {
    // The table's own block holds two records.
    area = t->previous;
    area_size = 2 * static_cast<std::size_t>(length);
  }
  const long long per_chunk = static_cast<long long>(area_size) / length;

  long long f = 1, g = 1;
  while (f <= count) {
    long long want = count - f + 1;
    if (want > per_chunk) want = per_chunk;
    long long got = fio::file_read_at(
        t->file, std::span<unsigned char>(area, static_cast<std::size_t>(want * length)),
        d4record_offset(t, f));
    if (got < 0) {
      d4report(140, t);
      return -1;
    }
    long long records = got / length;
    if (records == 0) {
      d4report(140, t);
      return -1;
    }
    long long kept = 0;
    for (long long i = 0; i < records; ++i) {
      unsigned char* rec = area + i * length;
      if (rec[0] != ' ') continue;
      if (kept != i)
        std::memmove(area + kept * length, rec, static_cast<std::size_t>(length));
      ++kept;
    }
    // Records already in place need no write.
    if (kept > 0 && !(g == f && kept == records)) {
      long long wrote = fio::file_write_at(
          t->file,
          std::span<const unsigned char>(area, static_cast<std::size_t>(kept * length)),
          d4record_offset(t, g));
      if (wrote != kept * length) {
        d4report(160, t);
        return -1;
      }
    }
    f += records;
    g += kept;
  }

  long long end = d4record_offset(t, g);
  unsigned char marker = kD4EofMarker;
  if (fio::file_truncate(t->file, end) != 0 ||
      fio::file_write_at(t->file, std::span<const unsigned char>(&marker, 1), end) != 1) {
    d4report(160, t);
    return -1;
  }
  t->record_count = static_cast<std::int32_t>(g - 1);
  if (i4seam_rebuild_all(h) < 0) return -1;

  t->record_number = 1;
  t->at_end = 1;
  t->at_start = 0;
  d4blank_record(t);
  d4release_table(h, -1);
  return 0;
}
