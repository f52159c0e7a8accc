// Bodies of the table layer's calls into the index layer: the index header
// locks around record access, key upkeep when records are written and
// appended, moves in index order, rebuilding after a pack and closing a
// table's indexes. A table without indexes needs none of it.
#include "dbkit/table/index/index_seams.h"

#include <cstdlib>
#include <cstring>

#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/window/error.h"

using namespace dbkit::ndx;

namespace {

std::int16_t first_index(std::int16_t table) {
  D4Table* t = d4table(table);
  return t ? t->newest_index : -1;
}

std::int16_t next_index(std::int16_t i) { return h4next(index_table(), i); }

void clear_undo(std::int16_t table) {
  for (std::int16_t i = first_index(table); i >= 0; i = next_index(i)) index_rec(i)->undo = 0;
}

// Takes back what the key upkeep of record n did to each index: the keys
// it added are removed and the keys it removed put back. An index whose
// undo fails is broken (marked, refused until rebuilt). 0 or -1.
int undo_keys(std::int16_t table, std::int32_t n) {
  int rc = 0;
  for (std::int16_t i = first_index(table); i >= 0; i = next_index(i)) {
    IndexRecord* x = index_rec(i);
    if (x->undo == 0 || x->broken) {
      x->undo = 0;
      continue;
    }
    std::uint8_t key[kMaxKeyLength];
    bool ok = true;
    if (x->undo & kUndoAdded)
      ok = record_key(i, key) == 0 && i4drop_key(i, reinterpret_cast<const char*>(key), n) == 0;
    if (ok && (x->undo & kUndoDropped))
      ok = stored_record_key(i, key) == 0 &&
           i4put_key(i, reinterpret_cast<const char*>(key), n) == 0;
    x->undo = 0;
    if (!ok) {
      break_index(*x);
      rc = -1;
    }
  }
  return rc;
}

// Adds the key of the record buffer with record number n; 330 when that key
// with that number is already there. A unique index already holding the
// value leaves the record out of it, silently. Only a key actually added is
// noted for the undo.
int add_key(std::int16_t i, std::int32_t n) {
  std::uint8_t key[kMaxKeyLength];
  if (record_key(i, key) < 0) return -1;
  const int r = i4put_key(i, reinterpret_cast<const char*>(key), n);
  if (r == 2) {
    w4report(330, index_rec(i)->name);
    return -1;
  }
  if (r == 0) index_rec(i)->undo |= kUndoAdded;
  return r < 0 ? -1 : 0;
}

}  // namespace

int i4seam_start() { return start_tables(); }

int i4seam_release_all(std::int16_t table) {
  int rc = 0;
  for (std::int16_t i = first_index(table); i >= 0; i = next_index(i))
    if (i4write_back(i) < 0) rc = -1;
  return rc;
}

int i4seam_hold_all(std::int16_t table, int wait) {
  for (std::int16_t i = first_index(table); i >= 0; i = next_index(i)) {
    // A pack rebuilds every index, so a marked one is taken all the same.
    const int r = hold_header(i, wait, true);
    if (r < 0) return r;
    if (drop_buffers(i) < 0) return -1;
  }
  return 0;
}

namespace {

int update_keys(std::int16_t table, std::int32_t n) {
  for (std::int16_t i = first_index(table); i >= 0; i = next_index(i)) {
    IndexRecord* x = index_rec(i);
    std::uint8_t old_key[kMaxKeyLength], new_key[kMaxKeyLength];
    if (record_key(i, new_key) < 0) return -1;
    if (stored_record_key(i, old_key) < 0) return -1;
    if (std::memcmp(old_key, new_key, std::size_t(x->key_length())) == 0) continue;
    const int dropped = i4drop_key(i, reinterpret_cast<const char*>(old_key), n);
    if (dropped < 0) return -1;
    if (dropped == 0) x->undo |= kUndoDropped;
    if (add_key(i, n) < 0) return -1;
  }
  return 0;
}

int add_keys(std::int16_t table, std::int32_t n) {
  for (std::int16_t i = first_index(table); i >= 0; i = next_index(i))
    if (add_key(i, n) < 0) return -1;
  return 0;
}

}  // namespace

int i4seam_update_keys(std::int16_t table, std::int32_t n) {
  clear_undo(table);
  if (update_keys(table, n) == 0) return 0;
  // A failure on one index leaves every index as it was before.
  undo_keys(table, n);
  return -1;
}

int i4seam_add_keys(std::int16_t table, std::int32_t n) {
  clear_undo(table);
  if (add_keys(table, n) == 0) return 0;
  undo_keys(table, n);
  return -1;
}

int i4seam_undo_keys(std::int16_t table, std::int32_t n) { return undo_keys(table, n); }

int i4seam_to_end(std::int16_t table, int last, std::int32_t* record) {
  if (record) *record = 0;
  D4Table* t = d4table(table);
  if (!t || t->selected_index < 0) return 3;
  const std::int16_t i = t->selected_index;
  const int r = last ? i4to_last(i) : i4to_first(i);
  if (r != 0) return r;
  if (record) *record = i4current_record(i);
  return 0;
}

int i4seam_sync(std::int16_t table) {
  D4Table* t = d4table(table);
  if (!t || t->selected_index < 0) return -1;
  const std::int16_t i = t->selected_index;
  // The lock re-reads the header: a change by another program drops the
  // position, so a position still there is one this program left.
  if (i4hold(i, 1) < 0) return -1;
  if (i4current_record(i) == t->record_number && t->record_number > 0) return 0;
  if (d4read_record(table, t->record_number) < 0) return -1;
  std::uint8_t key[kMaxKeyLength];
  if (record_key(i, key) < 0) return -1;
  if (i4hold(i, 1) < 0) return -1;
  bool found = false, equal = false;
  if (find_entry(i, key, t->record_number, &found, &equal, "b4get") < 0) return -1;
  return found ? 0 : -3;
}

int i4seam_skip(std::int16_t table, std::int32_t n, std::int32_t* moved,
                std::int32_t* record) {
  if (moved) *moved = 0;
  if (record) *record = 0;
  D4Table* t = d4table(table);
  if (!t || t->selected_index < 0) return -1;
  const std::int16_t i = t->selected_index;
  const std::int32_t r = i4skip(i, n);
  if (r == kI4SkipFailed) return -1;
  if (moved) *moved = r;
  if (record) *record = i4current_record(i);
  return 0;
}

int i4seam_mark_all(std::int16_t table) {
  if (i4seam_mark_left_out(table) < 0) return -1;
  for (std::int16_t i = first_index(table); i >= 0; i = next_index(i)) {
    IndexRecord* x = index_rec(i);
    if (set_mark(*x) < 0) return -1;
    x->broken = 1;  // until its rebuild succeeds
  }
  return 0;
}

void i4seam_unmark_all(std::int16_t table) {
  for (std::int16_t i = first_index(table); i >= 0; i = next_index(i)) index_rec(i)->broken = 0;
}

int i4seam_rebuild_all(std::int16_t table) {
  const std::int16_t previous = d4current(table);
  const int rc = i4rebuild(-1);
  d4current(previous);
  return rc;
}

int i4seam_close_all(std::int16_t table) {
  i4seam_forget_left_out(table);
  D4Table* t = d4table(table);
  if (!t) return 0;
  int rc = 0;
  while (t->newest_index >= 0) {
    const std::int16_t i = t->newest_index;
    if (i4close_file(i) < 0) {
      rc = -1;
      // Whatever failed, the index leaves the table: it is not tried again.
      if (t->newest_index == i) {
        IndexRecord* x = index_rec(i);
        t->newest_index = next_index(i);
        if (x) {
          std::free(x->code);
          x->code = nullptr;
          i4release_name(x);
        }
        if (h4in_use(index_table(), i)) h4free(index_table(), i);
      }
    }
  }
  t->selected_index = -1;
  return rc;
}
