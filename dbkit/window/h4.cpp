// Record tables: creation and growth within the size limit, the free list,
// record chains and the release of records and chains.
#include "dbkit/window/h4.h"

#include <cstring>
#include <new>

#include "dbkit/window/alloc_fault.h"
#include "dbkit/window/error.h"

namespace {

// Keeps fixed-size records in growing blocks and hands them out by 16-bit handle, the index of a
// slot. A slot is either in use, where next and prev tie it into a chain, or free, where next
// alone ties it into the free list starting at first_free. h4create must succeed before a record
// can be taken; after that, taking a record grows the table when the free list is empty, and
// h4free puts the record back at the head of that list. The result here is the size charged for
// one record: its data plus two 16-bit links, so 104 bytes for a record size of 100.
long footprint(int record_size) {
  return static_cast<long>(record_size) + 2 * static_cast<long>(sizeof(std::int16_t));
}

bool valid(const H4Table& t, std::int16_t h) {
  return h >= 0 && h < static_cast<int>(t.slots.size());
}

// Appends `count` free records (in index order, after any free ones).
// Returns false after reporting the failure.
bool add_records(H4Table& t, int count) {
  // The limits apply to the table as it would be after growing, not to the new block alone. The
  // INT16_MAX test keeps every index within what a handle can hold.
  long total = static_cast<long>(t.slots.size()) + count;
  if (count < 1 || total * footprint(t.record_size) > kH4MaxBytes ||
      total > INT16_MAX) {
    w4report(920, "h4create()");
    return false;
  }
  try {
    if (w4alloc_fails()) throw std::bad_alloc();
    // A record size of 0 still gets one byte per record, so the block is never empty; all its
    // records then share one data address.
    std::size_t bytes = static_cast<std::size_t>(count) *
                        static_cast<std::size_t>(t.record_size > 0 ? t.record_size : 1);
    std::unique_ptr<unsigned char[]> block(new unsigned char[bytes]());
    // Both vectors get their room before anything is stored, so the appends below cannot throw and
    // a failed allocation leaves slots, blocks and free list as they were.
    t.slots.reserve(static_cast<std::size_t>(total));
    t.blocks.reserve(t.blocks.size() + 1);
    unsigned char* p = block.get();
    // Growth adds a block and never moves an old one, so data pointers handed out earlier stay
    // good. References to slots do not, because the slot vector may be reallocated.
    t.blocks.push_back(std::move(block));
    std::int16_t first_new = static_cast<std::int16_t>(t.slots.size());
    for (int i = 0; i < count; ++i) {
      H4Table::Slot s;
      s.data = p + static_cast<std::size_t>(i) * static_cast<std::size_t>(t.record_size);
      // With 4 slots present and count 3, the new slots 4, 5 and 6 get next values 5, 6 and -1.
      s.next = (i + 1 < count) ? static_cast<std::int16_t>(first_new + i + 1) : -1;
      t.slots.push_back(s);
    }
    // Hang the new records at the end of the free list.
    if (t.first_free < 0) {
      t.first_free = first_new;
    } else {
      std::int16_t h = t.first_free;
      while (t.slots[h].next >= 0) h = t.slots[h].next;
      t.slots[h].next = first_new;
    }
  } catch (const std::bad_alloc&) {
    w4report(900);
    return false;
  }
  return true;
}

// Joins the two neighbours to each other and leaves the record alone with both links at -1.
// Harmless on a record that is in no chain.
void detach(H4Table& t, std::int16_t h) {
  H4Table::Slot& s = t.slots[h];
  if (s.prev >= 0) t.slots[s.prev].next = s.next;
  if (s.next >= 0) t.slots[s.next].prev = s.prev;
  s.next = s.prev = -1;
}

std::int16_t take(H4Table& t) {
  if (!t.created) return -1;
  // May reallocate the slots, so the reference to the slot is taken only afterwards.
  if (t.first_free < 0 && !add_records(t, t.growth)) return -1;
  if (t.first_free < 0) return -1;
  std::int16_t h = t.first_free;
  H4Table::Slot& s = t.slots[h];
  // The free list's link must be read before the next line clears it.
  t.first_free = s.next;
  s.next = s.prev = -1;
  s.in_use = true;
  // A reused record still holds its former contents; the caller always gets zeroed data.
  std::memset(s.data, 0, static_cast<std::size_t>(t.record_size));
  return h;
}

}  // namespace

int h4create(H4Table& table, int count, int record_size, int growth) {
  table.slots.clear();
  table.blocks.clear();
  table.first_free = -1;
  // Stays false until the first records exist, so after a failed creation every attempt to take a
  // record gives -1. Calling this on a table already in use frees its blocks, and all earlier
  // handles and data pointers end with them.
  table.created = false;
  table.record_size = record_size < 0 ? 0 : record_size;
  table.growth = growth < 1 ? 1 : growth;
  if (count < 1) count = 1;
  if (!add_records(table, count)) return -1;
  table.created = true;
  return 0;
}

bool h4created(const H4Table& table) { return table.created; }

int h4count(const H4Table& table) { return static_cast<int>(table.slots.size()); }

long h4bytes(const H4Table& table) {
  return static_cast<long>(table.slots.size()) * footprint(table.record_size);
}

std::int16_t h4get(H4Table& table, std::int16_t after) {
  std::int16_t h = take(table);
  // An `after` that is not in use is no error: the new record simply stands alone. If `after` was
  // the very slot just taken, h4link_after sees the two are equal and leaves it alone too.
  if (h >= 0 && h4in_use(table, after)) h4link_after(table, h, after);
  return h;
}

std::int16_t h4get_before(H4Table& table, std::int16_t before) {
  std::int16_t h = take(table);
  if (h >= 0 && h4in_use(table, before)) h4link_before(table, h, before);
  return h;
}

std::int16_t h4free(H4Table& table, std::int16_t handle) {
  // Releasing a record twice would make the free list run in a circle, so a
  // record that is not in use counts as a bad release like one outside.
  if (!valid(table, handle) || !table.slots[handle].in_use) {
    w4report(950, "H4FREE");
    return -1;
  }
  H4Table::Slot& s = table.slots[handle];
  // The result is the previous record, else the next one, else -1, read before detach clears the
  // links. In the chain 3, 4, 5, freeing 4 returns 3 and freeing 3 first returns 4.
  std::int16_t neighbour = s.prev >= 0 ? s.prev : s.next;
  detach(table, handle);
  s.in_use = false;
  s.next = table.first_free;
  table.first_free = handle;
  return neighbour;
}

void h4free_chain(H4Table& table, std::int16_t handle) {
  if (handle < 0) return;
  if (!h4in_use(table, handle)) {
    w4report(950, "H4FREE");
    return;
  }
  // Any member will do as the argument, since the release starts from the head of its chain.
  std::int16_t h = h4first(table, handle);
  while (h >= 0) {
    // Read before the release, because h4free reuses next for the free list. Releasing the chain
    // 3, 4, 5 leaves 5 at the head of that list, so 5 is handed out next.
    std::int16_t next = table.slots[h].next;
    h4free(table, h);
    h = next;
  }
}

std::int16_t h4next(const H4Table& table, std::int16_t handle) {
  return h4in_use(table, handle) ? table.slots[handle].next : -1;
}

std::int16_t h4prev(const H4Table& table, std::int16_t handle) {
  return h4in_use(table, handle) ? table.slots[handle].prev : -1;
}

std::int16_t h4first(const H4Table& table, std::int16_t handle) {
  if (!h4in_use(table, handle)) return -1;
  // A chain never holds more records than the table, so the walk ends.
  std::size_t steps = 0;
  while (table.slots[handle].prev >= 0 && steps++ < table.slots.size())
    handle = table.slots[handle].prev;
  return handle;
}

std::int16_t h4last(const H4Table& table, std::int16_t handle) {
  if (!h4in_use(table, handle)) return -1;
  std::size_t steps = 0;
  while (table.slots[handle].next >= 0 && steps++ < table.slots.size())
    handle = table.slots[handle].next;
  return handle;
}

void h4unlink(H4Table& table, std::int16_t handle) {
  if (h4in_use(table, handle)) detach(table, handle);
}

void h4link_after(H4Table& table, std::int16_t handle, std::int16_t after) {
  if (!h4in_use(table, handle)) return;
  // Leaving the old chain first lets a record be moved, even within one chain. It also means that
  // an unusable `after` leaves the record on its own, not where it was.
  detach(table, handle);
  if (after == handle || !h4in_use(table, after)) return;
  H4Table::Slot& s = table.slots[handle];
  H4Table::Slot& a = table.slots[after];
  s.prev = after;
  s.next = a.next;
  // The old successor is updated before a.next is overwritten. Linking 5 after 1 in the chain 1, 2
  // gives 1, 5, 2.
  if (a.next >= 0) table.slots[a.next].prev = handle;
  a.next = handle;
}

void h4link_before(H4Table& table, std::int16_t handle, std::int16_t before) {
  if (!h4in_use(table, handle)) return;
  detach(table, handle);
  if (before == handle || !h4in_use(table, before)) return;
  H4Table::Slot& s = table.slots[handle];
  H4Table::Slot& b = table.slots[before];
  s.next = before;
  s.prev = b.prev;
  // Mirror of h4link_after: the old predecessor is reached through b.prev, so it must be updated
  // before b.prev changes.
  if (b.prev >= 0) table.slots[b.prev].next = handle;
  b.prev = handle;
}

bool h4in_use(const H4Table& table, std::int16_t handle) {
  return valid(table, handle) && table.slots[handle].in_use;
}

int h4records_in_use(const H4Table& table) {
  int n = 0;
  for (const H4Table::Slot& s : table.slots)
    if (s.in_use) ++n;
  return n;
}

// The pointer stays good while the table grows, but once the record is released the same memory
// can be zeroed and handed out again.
void* h4data(H4Table& table, std::int16_t handle) {
  return h4in_use(table, handle) ? table.slots[handle].data : nullptr;
}
