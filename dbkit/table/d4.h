// The table layer's public operations: start-up of the storage, opening and
// closing dBASE III data files, moving through records in record-number or
// index order, reading, writing, appending, deletion marks and packing, the
// table lock protocol, field access by field reference, and the read-only
// queries a tool or a program needs about an open table.
//
// Contract. Every operation acts on the current table (d4current) except
// the field operations, whose reference names its own table, and the
// queries, which name their table. d4start must have run first; until then
// every operation but d4start fails. A failure is reported through
// w4report_error (the error window, or one line on a batch platform) before
// a negative value comes back; the queries report nothing and answer with
// -1, 0 or nullptr for a reference that is not open. Nothing is written to a
// file before a write, append, pack or close asks for it; a table left open
// stays open (and locked as it was) until closed.
#pragma once

#include <cstdint>

struct D4Table;  // the open-table record (opaque outside the storage)

// One field of a table, in file order.
struct F4Field {
  char name[11];         // as stored, zero-terminated (cut at 10 characters)
  char type;             // C, N, F, D, L or M (or whatever the file holds)
  std::int32_t width;    // characters in the record
  std::int16_t decimals; // 0 for C
  std::int32_t offset;   // first character in the record; the first field is at 1
};

// Result codes of moves and seeks.
inline constexpr int kD4Done = 0;
inline constexpr int kD4AtStart = 1;
inline constexpr int kD4NotFound = 2;
inline constexpr int kD4AtEnd = 3;

// --- Set-up and tables -------------------------------------------------------
// Starts the storage once: the table, index and block record tables, the
// window system, the expression area and the work memory. 0; -1 when it has
// started already or could not start.
int d4start();
// Back to the state before d4start, for tests and for embedding the library
// (a program never calls it): every open table is closed as d4close_every
// does, the index, block and table record tables and the work memory are
// dropped, and the next d4start starts afresh. 0, or -1 when a close failed
// (the state is reset all the same).
int d4reset();
std::int16_t d4open_table(const char* name);
std::int16_t d4open_shared(const char* name);
// Opens the table for looking only, as d4open_shared does, with the file
// opened for reading only: a table the user may read but not write (mode
// 444, a read-only folder) opens; a write to it fails with its report.
std::int16_t d4open_read_only(const char* name);
std::int16_t d4find_open(const char* name);
std::int16_t d4current(std::int16_t table);
int d4close_current();
int d4close_every();
std::int32_t d4record_count();
std::int32_t d4record_number();

// Reads record n of the current table as stored in the file into `out`,
// which holds d4record_width() bytes (the deletion flag first), leaving the
// record buffer and the position alone and taking no lock. 0, or negative
// after reporting error 140.
int d4read_stored(std::int32_t n, unsigned char* out);
// Bytes of one record of the current table (the deletion flag and the
// fields); 0 without a current table.
std::int32_t d4record_width();

// --- Making a table ------------------------------------------------------------
// One field of a new table: its name (1 to 10 letters, digits and _, from a
// letter; stored upper-cased), its dBASE type letter (C, N, F, D or L), its
// width (C 1 to 254, N and F 1 to 19, D 8 and L 1, where 0 stands for the
// fixed width) and its decimals (N and F only, leaving room for the point
// and a digit).
struct D4FieldSpec {
  const char* name;
  char type;
  int width;
  int decimals;
};
// Why `field` cannot be a field of a table, or nullptr when it can.
const char* d4field_problem(const D4FieldSpec& field);
// Why the list cannot be the fields of one table (a field's problem, a name
// used twice, more than 128 fields, records over 4000 characters), or nullptr.
// `bad_field`, when not null, gets the number from 0 of the field at fault,
// -1 for the list as a whole. The text stays until the next call.
const char* d4fields_problem(const D4FieldSpec* fields, int count, int* bad_field);
// Writes the new, empty dBASE III table `name` (".DBF" added when it has no
// extension) with the `count` fields in that order, stamped with today's
// date. Never replaces a file: an existing one, a name longer than the
// storage keeps and a directory that refuses the file are reported as error
// 100 (Creating File), a field list that cannot be a table as error 100 with
// its reason, a failed write as 160 (the part-written file is removed).
// The table is not opened. 0, or -1 after the report.
int d4create_table(const char* name, const D4FieldSpec* fields, int count);

// The record of an open table, nullptr for a reference that is not open.
// Opaque outside the storage: pass it to d4changed, ask the queries below.
D4Table* d4table(std::int16_t table);
// Closes the current table as d4close_current does but leaves the header
// as it is (no date or count stamp): for tools that only look at a table.
int d4close_current_unstamped();

// --- Queries of an open table (nothing reported; -1 / nullptr when `table`
// is not open) -------------------------------------------------------------------
// The completed, upper-cased file name the table was opened by.
const char* d4name_of(std::int16_t table);
// 1 (the deletion mark) + the sum of the field widths.
std::int32_t d4record_length_of(std::int16_t table);
std::int16_t d4field_count_of(std::int16_t table);
// Field n (from 0) in file order; valid while the table is open.
const F4Field* d4field_at(std::int16_t table, int n);
// The current record's bytes (d4record_length_of of them, the deletion mark
// first); the address stays the same while the table is open.
unsigned char* d4record_buffer(std::int16_t table);
// The header's length as stored, and its first 10 bytes as read at open
// (version, last update year - 1900, month, day, stored record count, header
// length) copied into `out`; 0, or -1 when not open.
std::int16_t d4header_length_of(std::int16_t table);
int d4header_bytes(std::int16_t table, unsigned char out[10]);
// Tables open now (for tests that check nothing is left open).
int d4tables_open();

// --- Moving --------------------------------------------------------------------
int d4first();
int d4last();
int d4step(std::int32_t n);
int d4move_to(std::int32_t n);
int d4at_end();
int d4at_start();

// --- Writing and deleting ------------------------------------------------------
int d4write_record(std::int32_t n);
int d4add_record();
int d4changed(D4Table* table);
// Drops the change mark of the current table's record buffer: its edits
// are not written by the next move or close (the buffer keeps them until a
// record is read). 0, or -1 without a current table.
int d4drop_changes();
int d4mark_deleted(std::int32_t n);
int d4clear_mark(std::int32_t n);
int d4is_deleted();
int d4pack_deleted();
// 1 when the table file `name` (".DBF" added when it has no extension)
// holds a pack a kill left half-way: its header byte 14 set while its side
// file (the file name and ".PACK") is there. Such a table is refused by a
// shared open (error 120) and its pack finished by d4open_table. 0 when not
// (also when the file cannot be read). Reports nothing.
int d4pack_unfinished(const char* name);

// Appends `count` records, d4record_width() bytes each back to back in
// `records` (deletion flag first), to the current table, all or nothing:
// the records reach the file in large writes, then every index of the
// table is brought up to date (key by key for a few records, rebuilt for
// many). Before the first record is written, the count to cut back to is
// synced to a side file (the file name and ".APPEND"), removed once the
// records and every index are synced. A failure cuts the table back and
// rebuilds its indexes from it (an index whose rebuild fails too stays
// marked half-changed), so the table and its indexes are as before; a kill
// leaves the side file, and the next d4open_table of the table takes the
// append back (a shared or read-only open refuses it, error 120). An index
// refused as half-changed fails the append before anything is written.
// The whole-file lock is taken (and kept); afterwards the table is at end
// of file. 0 done; negative after the report, nothing appended; 1 after
// the report: the records are in and every index up to date, but the
// change mark of an index could not be cleared afterwards (that index is
// refused until rebuilt) or a lock not released.
int d4append_all(const unsigned char* records, std::int32_t count);
// 1 when the table file `name` (".DBF" added when it has no extension) has
// the side file of an append that was stopped part-way; 0 when not.
// Reports nothing.
int d4append_unfinished(const char* name);
// Records the open of `table` cut off as the unfinished append of a
// stopped process (0 none; -1 when not open).
std::int32_t d4append_taken_back(std::int16_t table);
// --- Length against the header -------------------------------------------------
// How a table's file length fits the record count its header holds. The
// file fits when it is the header, the counted records and then nothing,
// the end-of-file marker or one other byte (writers differ about the
// marker).
struct D4LengthFit {
  long long header_count = 0;   // the count in the header now (bytes 4-7)
  long long whole_records = 0;  // whole records the file holds after the header
  long long file_length = 0;
  long long fitting_length = 0; // header length + header count × record length
  long long cut_bytes = 0;      // bytes after the whole records, less a final marker
  bool fits = false;
  // Measured without the append-area lock: another process held it and the
  // lock wait is off. A misfit then may be a writer between an append and
  // its count, not damage; `holder` is that process (0 when not told).
  bool unlocked = false;
  long holder = 0;
};
// Measures the table: the count is read afresh from the file under the
// table's append-area lock (taken for the look when no file-level lock is
// held). With the lock wait off and the lock held by another process, the
// table is measured without it (`unlocked` set). 0, or -1 after the report
// (a failed read or lock, or a wait given up).
int d4length_fit(std::int16_t table, D4LengthFit* out);
// Sets the current table's count to the whole records its file holds:
// under the whole-file lock (taken here), when the count changes every open
// index of the table is marked first, so that it is refused until rebuilt;
// the file is then cut after the last whole record with the end-of-file
// marker, the header's count and date are written and the file synced.
// `out` gets the measure taken before. 0, or -1 after the report.
int d4repair_count(D4LengthFit* out);

// --- Locking -------------------------------------------------------------------
// n: a record number, 0 the append area, negative the whole file.
int d4hold(std::int32_t n, int wait);
// n: positive the held record lock, 0 the append area, -1 every lock.
int d4release(std::int32_t n);
// -1, 0, 1 or 2 set the read-lock mode; any other value only asks.
int d4read_lock_mode(int mode);

// --- Fields --------------------------------------------------------------------
std::int32_t f4ref(const char* name);
double f4as_double(std::int32_t field);
std::int32_t f4as_int(std::int32_t field);
// Shared buffer of at most 256 characters and a zero byte; overwritten by
// the next call. nullptr for an invalid reference.
char* f4as_text(std::int32_t field);
int f4as_logical(std::int32_t field);
int f4width_of(std::int32_t field);
char f4type_of(std::int32_t field);
int f4decimals_of(std::int32_t field);
// The field's first character in its table's record buffer.
char* f4data_at(std::int32_t field);
// 0, or -1 for an invalid reference.
int f4put_text(std::int32_t field, const char* text);
int f4put_double(std::int32_t field, double value);
