// Record tables: growable arrays of fixed-size records addressed by 16-bit
// handles (their index), with a free list and with the records in use linked
// into doubly linked chains. Windows, menu items, data-entry fields, tables,
// indexes and index blocks all keep their records in such tables.
//
// A record's address stays valid until the record is released, even when the
// table grows (each growth step is its own block), so a caller may keep a
// pointer to a record it holds.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// The largest table: count x (record size + the two 16-bit links) bytes.
constexpr long kH4MaxBytes = 65504;

struct H4Table {
  // Treat as opaque; use the h4 functions.
  struct Slot {
    std::int16_t next = -1, prev = -1;
    bool in_use = false;
    unsigned char* data = nullptr;
  };
  int record_size = 0;
  int growth = 0;
  std::int16_t first_free = -1;
  std::vector<Slot> slots;
  std::vector<std::unique_ptr<unsigned char[]>> blocks;
  bool created = false;
};

// Creates (or re-creates, dropping every record) `table` with `count` records
// (at least 1) of `record_size` bytes, growing by `growth` (at least 1). All
// records start zeroed and free. Returns 0; a table past kH4MaxBytes reports
// error 920 "h4create()", a failed allocation error 900 (both end the
// program; -1 is returned where the platform lets the program go on).
int h4create(H4Table& table, int count, int record_size, int growth);

bool h4created(const H4Table& table);
// Number of records in the table, free ones included.
int h4count(const H4Table& table);
// Bytes the table takes by the measure of kH4MaxBytes.
long h4bytes(const H4Table& table);

// Takes the first free record (growing the table when none is free), zeroes
// it and links it directly after `after`, or starts a chain of one when
// `after` is -1. Returns its handle, or -1 when the table cannot grow (the
// failure is reported) or was never created.
std::int16_t h4get(H4Table& table, std::int16_t after);
// As h4get, but links the new record directly before `before` (-1: a chain
// of one).
std::int16_t h4get_before(H4Table& table, std::int16_t before);

// Releases a record: unlinks it, puts it at the head of the free list and
// returns its neighbour, the previous record of its chain if there is one,
// else the next (or -1). A handle outside the table, or one that is not in
// use, reports error 950 "H4FREE" (fatal).
std::int16_t h4free(H4Table& table, std::int16_t handle);
// Releases every record of the chain `handle` belongs to (nothing for -1).
void h4free_chain(H4Table& table, std::int16_t handle);

// Chain links (-1 at the ends, and for handles not in use).
std::int16_t h4next(const H4Table& table, std::int16_t handle);
std::int16_t h4prev(const H4Table& table, std::int16_t handle);
// First and last record of the chain `handle` belongs to.
std::int16_t h4first(const H4Table& table, std::int16_t handle);
std::int16_t h4last(const H4Table& table, std::int16_t handle);
// Takes a record out of its chain; it stays in use as a chain of one.
void h4unlink(H4Table& table, std::int16_t handle);
// Moves a record (unlinking it first) directly after / before another one of
// some chain. A target of -1 or the record itself leaves it a chain of one.
void h4link_after(H4Table& table, std::int16_t handle, std::int16_t after);
void h4link_before(H4Table& table, std::int16_t handle, std::int16_t before);

bool h4in_use(const H4Table& table, std::int16_t handle);
// Records in use now (0 for a table never created).
int h4records_in_use(const H4Table& table);
// The record's bytes; nullptr for a handle that is not in use.
void* h4data(H4Table& table, std::int16_t handle);

// The record typed for the caller; T must be a plain record type that fits in
// the table's record size.
template <class T>
T* h4record(H4Table& table, std::int16_t handle) {
  static_assert(std::is_trivially_copyable_v<T>,
                "records are zeroed and moved as bytes");
  if (static_cast<int>(sizeof(T)) > table.record_size) return nullptr;
  return static_cast<T*>(h4data(table, handle));
}
