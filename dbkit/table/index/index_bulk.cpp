// The index side of an all-or-nothing append of many records: every index
// of the table is held and marked before its first change, brought up to
// date key by key or rebuilt from the table, written and synced while its
// mark stays set, and only then (after the table's side file is gone)
// released, which clears the mark. After a failure each index is rebuilt
// from the table as it was cut back to, or stays marked.
#include <cstring>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/table/index/index_seams.h"
#include "dbkit/window/error.h"

using namespace dbkit::ndx;

namespace {

std::int16_t first_index(std::int16_t table) {
  D4Table* t = d4table(table);
  return t ? t->newest_index : -1;
}

std::int16_t next_index(std::int16_t i) { return h4next(index_table(), i); }

// Lends the work memory for the rebuilds' level buffers.
struct WorkLoan {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  WorkLoan() { data = d4work_borrow(&size); }
  ~WorkLoan() {
    if (data) d4work_return();
  }
};

// Makes the table current for the time of a step (the key expressions and
// the rebuild read its record buffer).
struct CurrentTable {
  std::int16_t previous;
  explicit CurrentTable(std::int16_t table) : previous(d4current(table)) {}
  ~CurrentTable() { d4current(previous); }
};

// Adds the keys of `count` records (back to back in `records`), numbered
// from `first`, to index i.
int add_keys(std::int16_t i, D4Table* t, std::int32_t first, const unsigned char* records,
             std::int32_t count) {
  const std::size_t length = static_cast<std::size_t>(t->record_length);
  std::uint8_t key[kMaxKeyLength];
  for (std::int32_t k = 0; k < count; ++k) {
    std::memcpy(t->buffer, records + static_cast<std::size_t>(k) * length, length);
    if (record_key(i, key) < 0) return -1;
    const int r = i4put_key(i, reinterpret_cast<const char*>(key), first + k);
    if (r == 2) {
      w4report(330, index_rec(i)->name);
      return -1;
    }
    if (r < 0) return -1;
  }
  return 0;
}

// Writes the index's changed blocks and its header, and syncs the file; the
// header lock and the mark stay.
int write_and_sync(std::int16_t i) {
  IndexRecord* x = index_rec(i);
  if (flush_buffers(i) < 0) return -1;
  if (x->hdr().change_counter() != x->remembered_counter) {
    x->remembered_counter = x->hdr().change_counter();
    if (write_header(*x, false) < 0) return -1;
  }
  if (dbkit::platform::file_sync(x->file) < 0) {
    w4report(160, x->name);
    x->broken = 1;
    return -1;
  }
  return 0;
}

}  // namespace

int i4seam_bulk_begin(std::int16_t table, int wait) {
  for (std::int16_t i = first_index(table); i >= 0; i = next_index(i)) {
    const int r = hold_header(i, wait, false);
    if (r < 0) return r;
  }
  return 0;
}

int i4seam_bulk_add(std::int16_t table, std::int32_t first, const unsigned char* records,
                    std::int32_t count, int rebuild) {
  D4Table* t = d4table(table);
  if (!t) return -1;
  CurrentTable current(table);
  WorkLoan work;
  // Every index is marked before the first of them changes: a kill from
  // here on leaves none of them unmarked with keys of records that the
  // next open takes back.
  for (std::int16_t i = first_index(table); i >= 0; i = next_index(i))
    if (set_mark(*index_rec(i)) < 0) return -1;
  int rc = 0;
  for (std::int16_t i = first_index(table); rc == 0 && i >= 0; i = next_index(i)) {
    if (rebuild) {
      if (drop_buffers(i) < 0) rc = -1;
      else rc = build_in_place(i, t, first - 1 + count, work.data, work.size);
    } else {
      rc = add_keys(i, t, first, records, count);
    }
    if (rc == 0) rc = write_and_sync(i);
  }
  d4blank_record(t);
  return rc;
}

int i4seam_bulk_undo(std::int16_t table, std::int32_t count) {
  D4Table* t = d4table(table);
  if (!t) return -1;
  CurrentTable current(table);
  WorkLoan work;
  int rc = 0;
  for (std::int16_t i = first_index(table); i >= 0; i = next_index(i)) {
    IndexRecord* x = index_rec(i);
    // Its changes in memory are dropped unwritten, whatever reached the file
    // is rebuilt over; only a rebuild that succeeds takes the index out of
    // its marked state.
    x->broken = 1;
    drop_buffers(i);
    x->broken = 0;
    if (!x->header_locked || build_in_place(i, t, count, work.data, work.size) < 0) {
      break_index(*x);
      rc = -1;
    }
  }
  d4blank_record(t);
  return rc;
}
