// The index layer's records and the steps its files share: the open-index
// record, the shared block buffer, the two record tables they live in, the
// block pool, file access of index files, the tree walk over a block path
// and the key of a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dbkit/table/index/ndx_format.h"
#include "dbkit/window/h4.h"

struct D4Table;

namespace dbkit::ndx {

// One open index (a record of the index record table). Plain bytes.
struct IndexRecord {
  char* name;                 // completed, upper-cased file name, whole (std::malloc; freed with the slot)
  int file;                   // handle from u4file_open
  std::int16_t header_locked; // non-zero while the header lock is held;
                              // kReadPast: read past another's lock
  std::int16_t table;         // owning table; -1 for a bare index (tests)
  char* code;                 // compiled key expression (std::free)
  std::int16_t path;          // block buffer of the current leaf; -1 none
  std::int16_t cache_first, cache_last, cache_count;
  std::int16_t cache_threshold;
  char key_type;              // C, N or D
  std::int16_t positioned;    // the path marks a current key
  std::uint32_t remembered_counter;
  std::uint8_t header[kHeaderCopySize];
  // The change mark: `marked` while this program has set it in the file in
  // the current lock period; `file_mark` the mark byte read with the header;
  // `broken` once changes of this index were lost in this program (a failed
  // block write, a key change that failed half-way, an undo that failed):
  // the index is refused here until rebuilt, and its mark stays in the file.
  std::int16_t marked;
  std::uint8_t file_mark;
  std::uint8_t mark_restore;  // the byte found there, put back on clearing
  std::int16_t broken;
  // What the key upkeep of the record being written did to this index, so
  // that a failed write can take it back (kUndoAdded, kUndoDropped).
  std::int16_t undo;

  HeaderView hdr() { return HeaderView{header}; }
  int key_length() { return hdr().key_length(); }
  int entry_length() { return hdr().entry_length(); }
  int keys_per_block() { return hdr().keys_per_block(); }
  // Keys are compared and stored as 8-byte reals.
  bool numeric() { return key_type == 'N' || key_type == 'D'; }
};

// One shared block buffer (a record of the block record table).
struct BlockBuffer {
  std::int16_t changed;
  std::int16_t pos;           // entry of the current key within the block
  std::uint32_t block_no;
  std::uint8_t data[kBlockSize];
};

// header_locked of a read-only index whose header lock another program
// holds while no change of it is under way (its mark clear): read as if
// held, without waiting, when waiting is off (u4lock_wait(0)).
inline constexpr std::int16_t kReadPast = 2;

inline constexpr std::int16_t kUndoAdded = 1;    // the new key was added
inline constexpr std::int16_t kUndoDropped = 2;  // the old key was removed

// Frees an index record's name (before its slot is freed).
inline void i4release_name(IndexRecord* x) {
  if (!x) return;
  std::free(x->name);
  x->name = nullptr;
}

inline constexpr int kIndexSlots = 10, kIndexGrowth = 5;
inline constexpr int kBlockSlots = 12, kBlockGrowth = 5;
inline constexpr int kCacheThreshold = 20;

// The index layer's module state, one instance: the two record tables, the
// pool's figures and the library settings of the layer.
struct IndexState {
  H4Table indexes, blocks;
  int blocks_used = 0;       // block buffers taken from the pool
  std::int16_t turn = -1;    // the index that gave a buffer last (-1 none)
  long block_reads = 0;      // since start-up (i4block_reads)
  long sort_memory = 64L * 1024 * 1024;  // the rebuild sort's budget
};
IndexState& index_state();

H4Table& index_table();
H4Table& block_table();
// Creates both record tables once; 0 or -1.
int start_tables();
IndexRecord* index_rec(std::int16_t i);  // nullptr when not in use
BlockBuffer* block_rec(std::int16_t b);

// --- File access (index_io.cpp) -------------------------------------------
// Reads / writes `n` bytes at `offset`; the bytes moved or negative.
long long io_read(int file, void* out, long long n, long long offset);
long long io_write(int file, const void* in, long long n, long long offset);
int io_truncate(int file, long long length);
// Reads the 280 header bytes into the record, and the change mark byte
// into file_mark (140 on a short read; a read that fails outright is tried
// again a few times first). 0 or -1.
int read_header(IndexRecord& x);
// Sets the change mark in the file unless this lock period set it already
// (160 and the index broken when that write fails). Called before the
// first change of a lock period, in memory or on the file. 0 or -1.
int set_mark(IndexRecord& x);
// Puts the mark byte back to 0 when this period set it. 0 or -1 (160).
int clear_mark(IndexRecord& x);
// Marks the index broken: its changes in memory are not to be trusted. The
// mark is set in the file (when it can be) so that no program uses it.
void break_index(IndexRecord& x);
// The header lock as i4hold takes it; with `allow_marked` an index whose
// mark is set (or that is broken here) is taken all the same (rebuilds and
// packs, which write it afresh); otherwise it is refused with error 330.
int hold_header(std::int16_t i, int wait, bool allow_marked);
// Reports the refusal of a marked or broken index (330). Returns -1.
int refuse_marked(IndexRecord& x);
// Writes the 280 header bytes at offset 0, or with `whole_block` the whole
// header block: those bytes followed by zeros to 512 (160). 0 or -1.
int write_header(IndexRecord& x, bool whole_block);
// Reads block `n` into the buffer (140 on a short read). 0 or -1.
int read_block(IndexRecord& x, BlockBuffer& b, std::uint32_t n);
// Writes the buffer's block when it is marked changed (160). 0 or -1.
int write_block(IndexRecord& x, BlockBuffer& b);
// Counts block reads (i4block_reads).
void count_block_read();

// --- Block pool (index_blocks.cpp) ----------------------------------------
// A buffer for index i: a free one, else the oldest cached buffer of the
// index whose turn it is, else the table grows. The buffer is a chain of
// one, not changed; its bytes are whatever it held (new_block and
// read_block fill them). -1 on failure.
std::int16_t take_buffer(std::int16_t i);
// The buffer holding block n of index i: taken out of its cache when there,
// else read from the file. A chain of one; -1 on failure.
std::int16_t load_block(std::int16_t i, std::uint32_t n);
// Appends the buffer at the end of the index's cache (newest).
void cache_buffer(std::int16_t i, std::int16_t b);
// Appends the buffer at the leaf end of the index's path.
void path_append(std::int16_t i, std::int16_t b);
// Moves every buffer of the path (root first) to the cache; no position.
void path_to_cache(std::int16_t i);
// Moves the path's buffers below `depth` levels to the cache.
void path_cut(std::int16_t i, int depth);
// The path's buffers root first; returns the depth.
int path_handles(std::int16_t i, std::int16_t* out);
// Writes every changed buffer of the index (path and cache); nothing for a
// broken index. 0 or -1 (the index is then broken).
int flush_buffers(std::int16_t i);
// Writes the changed ones and gives every buffer of the index back to the
// pool. 0 or -1 (the buffers are released all the same).
int drop_buffers(std::int16_t i);
// Clears the round-robin start when it is `i`.
void forget_turn(std::int16_t i);

// --- Tree (index_tree.cpp) ------------------------------------------------
// Reports an inconsistent block path (fatal 950 with `where`); returns -1.
int inconsistent(const char* where);
// Header lock, then the steps of the tree. Results as the public calls.
int tree_find(std::int16_t i, const std::uint8_t* key, int compare_length,
              const char* where);
int tree_first(std::int16_t i, bool last);
int tree_step(std::int16_t i, int direction, const char* where);
// 0 on a key, 3 past the last key.
int tree_normalize(std::int16_t i, const char* where);
// The current leaf buffer and its position; nullptr when none.
BlockBuffer* current_leaf(std::int16_t i);
// Raises the change counter (once per lock period).
void mark_changed(IndexRecord& x);

// --- Rebuild (index_rebuild.cpp) -------------------------------------------
// Builds index i afresh from the `count` records of table t (current), in
// place, under its change mark, with the header lock held (as i4rebuild
// does for one index, without its write-back: the lock stays held and the
// mark set). The work memory gives the level buffers. 0 or -1 (reported).
int build_in_place(std::int16_t i, D4Table* t, std::int32_t count, unsigned char* work,
                   std::size_t work_size);

// --- Keys of records (index_keys.cpp) -------------------------------------
// Evaluates the index's key on the current record buffer of its table into
// `out` (key length bytes). 0, or -1 on failure (reported).
int record_key(std::int16_t i, std::uint8_t* out);
// The same on the table's previous-record area (the record as stored).
int stored_record_key(std::int16_t i, std::uint8_t* out);
// Searches the key and walks the entries of equal value to the one carrying
// `record`: positioned on it (*found), else just after the last entry of
// equal or smaller key; *equal tells whether the value is there. 0 or -1.
int find_entry(std::int16_t i, const std::uint8_t* key, std::int32_t record,
               bool* found, bool* equal, const char* where);

}  // namespace dbkit::ndx
