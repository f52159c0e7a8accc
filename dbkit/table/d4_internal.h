// The table layer's records and module state, shared inside dbkit/table
// (index, expression and table code): the open-table record, the field
// descriptor, the storage's module state and the internal steps that the
// index and expression layers call (reading a record, going to end of file,
// the lock protocol on a named table, the work memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dbkit/table/d4.h"
#include "dbkit/window/h4.h"

// Lock states of a table.
inline constexpr std::int16_t kD4NoFileLock = -1;
inline constexpr std::int16_t kD4AppendLocked = 0;
inline constexpr std::int16_t kD4FileLocked = 1;

// One open table: a record of the table record table (plain bytes; the
// record buffer block and the field descriptors are owned through the
// pointers, allocated at open and freed at close).
struct D4Table {
  char* name;                  // completed, upper-cased name, whole (new[]; freed with the slot)
  int file;                    // handle from u4file_open
  std::int32_t locked_record;  // record this table holds a lock on; 0 none
  std::int16_t lock_state;     // kD4NoFileLock, kD4AppendLocked, kD4FileLocked
  std::int32_t record_number;  // record in the buffer (count + 1 at end of file)
  std::int16_t at_start;       // start-of-file flag
  std::int16_t at_end;         // end-of-file flag
  int memo_file;               // always -1: no memo file is ever opened
  std::int32_t record_length;  // 1 + the sum of the field widths
  unsigned char* previous;     // start of the block: the record as stored
  unsigned char* buffer;       // previous + record_length: the current record
  std::int16_t changed;        // buffer changed through f4put_*: write before moving
  std::int16_t field_count;
  F4Field* fields;
  std::int16_t newest_index;   // head of this table's index list (index layer); -1
  std::int16_t selected_index; // index ordering the moves; -1 record-number order
  // The first 10 header bytes as read: version, last update (year - 1900,
  // month, day), stored record count, header length.
  unsigned char header[10];
  std::int32_t record_count;   // remembered count; -1 to be worked out
  std::int16_t header_length;  // signed, from header bytes 8-9
  std::int16_t self;           // this table's own reference
  std::int16_t read_only;      // opened for reading only (d4open_read_only): so are its indexes
  // Read-ahead of an unlocked walk in record order (see d4read_ahead): the
  // block (new[], freed with the buffers), the records it holds from
  // ahead_first, the file-change mark it was read under, the size of the
  // last block read in this walk (0 none yet), and the record
  // count the walk last worked out from the file length (-1 none) with the
  // file-change mark it was worked out under.
  unsigned char* ahead;
  std::int32_t ahead_first, ahead_count;
  long long ahead_mark;
  std::size_t ahead_bytes;
  std::int32_t walk_count;
  long long walk_mark;
  // Records were appended (or the count changed by a pack) under the
  // append-area or whole-file lock now held: releasing that hold writes
  // the header's record count and date first.
  std::int16_t appended;
  // Records the open took back: an all-or-nothing append a kill stopped
  // part-way (d4append_taken_back); 0 none.
  std::int32_t taken_back;
};

inline constexpr int kD4ExpressionAreaSize = 3000;
inline constexpr std::size_t kD4WorkMemorySize = 64512;

// The storage's module state (one instance).
struct D4State {
  bool started = false;
  H4Table tables;               // D4Table records; the open tables form one chain
  std::int16_t newest = -1;     // newest open table (head of the chain)
  std::int16_t current = -1;    // current table
  int read_lock_mode = 1;       // -1 whole file, 1 the record read, 0 / 2 nothing
  unsigned char* work = nullptr;  // work memory (kD4WorkMemorySize bytes or none)
  std::size_t work_size = 0;
  bool work_lent = false;       // lent to a pack or a rebuild right now
  char* expression_area = nullptr;  // kD4ExpressionAreaSize bytes
  std::vector<D4Table*> by_ref;  // open tables by reference, for quick lookup
  bool stamp_at_close = true;   // false while d4close_current_unstamped runs
};
extern D4State g_d4state;
inline D4State& d4state() { return g_d4state; }

// The end-of-file marker written after the last record.
inline constexpr unsigned char kD4EofMarker = 0x1A;

// File offset of record n (from 1).
inline long long d4record_offset(const D4Table* t, long long n) {
  return static_cast<long long>(t->header_length) + (n - 1) * t->record_length;
}
// The table of handle `table`, or nullptr after reporting 240 (no open
// database).
D4Table* d4table_or_report(std::int16_t table);
// The current table, or nullptr after reporting 240.
D4Table* d4current_or_report();

// --- Steps used by the index and expression layers ---------------------------
// Each names the table by reference and reports its own failures.

// Reads record n into the table's buffer as every move does (index header
// locks released when n is not covered by a lock, the read lock taken as
// the read-lock mode says); current record number n. 0 or negative.
int d4read_record(std::int16_t table, std::int32_t n);
// As d4read_record for a walk in record order: while nothing covers record
// n with a lock and no read takes one, records come from a block read ahead
// (4 KB at the start of a walk, doubling up to 64 KB), dropped whenever this
// process writes or locks anything and by every other read of the table
// (read fresh otherwise). 0; kD4AtEnd, leaving the buffer alone, when n is
// past the end of a file another program cut; or negative.
int d4read_ahead(std::int16_t table, std::int32_t n);
// Forgets the read-ahead and the walk's remembered count.
void d4drop_ahead(D4Table* t);
// Goes to end of file: blank buffer, record number count + 1, end-of-file
// flag, start-of-file flag too when the table is empty. Returns 3.
int d4go_end(std::int16_t table);
// Fills the record buffer with blanks.
void d4blank_record(D4Table* t);
// Record count of the table (worked out from the file length unless a
// file-level lock is held and the count is remembered); negative on failure.
std::int32_t d4count_of(std::int16_t table);
// d4hold / d4release on a named table rather than the current one.
int d4hold_table(std::int16_t table, std::int32_t n, int wait);
int d4release_table(std::int16_t table, std::int32_t n);
// Writes the table's changed record (d4changed) for every open table; 0 or -1.
int d4changed_every();
// Writes the record buffer as record n of the table (index keys updated);
// n <= 0 appends. 0 or negative.
int d4write_table(std::int16_t table, std::int32_t n);

// Writes the header's date of last update (today) and record count
// `count` at offset 1; 0, or -1 after error 160 with the table name.
int d4stamp_header(D4Table* t, std::int32_t count);
// The record count the file's header holds now (bytes 4-7, unsigned), or -1
// when it cannot be read. Reports nothing.
long long d4stored_count(D4Table* t);

// The side file of a pack of the table `table_name`: the name and ".PACK".
std::string d4pack_side_name(const char* table_name);
// Completes a pack a kill interrupted (pack byte set, side file there):
// under the whole-file lock the records are copied into place from the
// side file; without it the table is refused (120 with the table name and
// a line saying why). 0 when nothing was pending or it is completed, -1.
int d4complete_pack(D4Table* t);

// The side file of an all-or-nothing append (d4append_all) to the table
// `table_name`: the name and ".APPEND".
std::string d4append_side_name(const char* table_name);
// Takes back an append a kill stopped part-way (its side file there): under
// the whole-file lock the table is cut back to the count the side file
// holds, its header count written and the side file removed; without the
// lock the table is refused (120 with the table name and a line saying
// why). 0 when nothing was pending or it is taken back, -1.
int d4complete_append(D4Table* t);

// Reports error `number` with the table's name and, when `label` is given,
// the label and n right-aligned in 10 characters.
void d4report(int number, const D4Table* t, const char* label = nullptr,
              std::int32_t n = 0);

// The work memory: lends it (returns its address and sets *size; nullptr
// and 0 when there is none or it is lent already) and takes it back.
unsigned char* d4work_borrow(std::size_t* size);
void d4work_return();
