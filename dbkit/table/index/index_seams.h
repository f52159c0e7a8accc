// The points where the table layer calls into the index layer. The table
// layer calls these at fixed steps of its moves, writes, packing, locking and
// closing; index_seams.cpp gives their bodies. Each names the table by
// reference (an open table; the table need not be current unless said).
//
// Calls that depend on a selected index are made only when the table's
// selected_index is 0 or more; the others are made for every table and must
// do nothing when the table has no index (newest_index is -1).
#pragma once

#include <cstdint>

// Start-up: creates the index record table (10 slots, growing by 5) and the
// index block record table (12 blocks, growing by 5). 0 or -1.
int i4seam_start();

// Reset (d4reset, after every table was closed): any index still open is
// closed without writing, both record tables are dropped and the layer's
// counters and settings are as before start-up. 0 or -1.
int i4seam_reset();

// Writes back and releases the header locks of every index of the table
// (before a record not covered by a lock is read or written, and at the end
// of d4release(-1)). 0 or -1.
int i4seam_release_all(std::int16_t table);

// Takes the header lock of every index of the table, dropping their cached
// blocks (start of a pack). 0, -2 busy (not waiting), -1.
int i4seam_hold_all(std::int16_t table, int wait);

// Writing record n: for each index of the table from the newest, the old
// key (from the table's previous-record area) is dropped and the new key
// (from its record buffer) added when they differ; error 330 when the new
// key with record number n is already there. 0 or -1.
int i4seam_update_keys(std::int16_t table, std::int32_t n);

// Appending record n: the key of the record buffer added to every index of
// the table from the newest (error 330 as above). 0 or -1.
//
// Both leave every index as it was before when they fail: what they did to
// the indexes before the failure is taken back (only keys actually added
// are removed; a unique index that refused a duplicate added none). An
// index the undo cannot restore is marked and refused until rebuilt.
int i4seam_add_keys(std::int16_t table, std::int32_t n);

// Takes back the key changes of the last i4seam_update_keys or
// i4seam_add_keys of record n, when the record itself could not be written
// (the record buffer and previous-record area still as they were). 0 or -1.
int i4seam_undo_keys(std::int16_t table, std::int32_t n);

// Positions the selected index on its first key (last when `last` is
// non-zero): 0 and *record = the record number the key carries; 3 when the
// index is empty; negative on failure.
int i4seam_to_end(std::int16_t table, int last, std::int32_t* record);

// Brings the selected index to the table's current record (step of d4step):
// 0 positioned; -3 the current record's key is missing from the index;
// -1 on failure.
int i4seam_sync(std::int16_t table);

// Skips n keys in the selected index: 0 with *moved the signed number of
// keys actually moved and *record the record number of the key reached;
// -1 on failure.
int i4seam_skip(std::int16_t table, std::int32_t n, std::int32_t* moved,
                std::int32_t* record);

// Sets the change mark of every index of the table, whose header locks are
// held (a pack, before its first record moves), and holds each one for its
// rebuild: until a rebuild of it succeeds the mark stays in the file and
// the index is refused, however the pack ends. 0 or -1.
int i4seam_mark_all(std::int16_t table);
// Takes back i4seam_mark_all when no record has moved after all: the marks
// come off at the next write-back.
void i4seam_unmark_all(std::int16_t table);

// Sets the change mark of every index left out of the table's upkeep
// (i4leave_out), before its first record change: 0 or -1 (the change is
// then not made). Closing the table forgets them (their marks stay); the
// reset forgets every one.
int i4seam_mark_left_out(std::int16_t table);
void i4seam_forget_left_out(std::int16_t table);
void i4seam_reset_left_out();

// Rebuilds every index of the table (end of a pack). The table is current
// while this runs. 0 or negative.
int i4seam_rebuild_all(std::int16_t table);

// An append of many records at once (d4append_all), after the records
// reached the table. i4seam_bulk_begin, before anything is written, takes
// the header lock of every index of the table (an index refused as marked
// fails it: 330). i4seam_bulk_add, once the records are in the table, sets
// every index's change mark in the file and then brings each up to date
// with the `count` records numbered from `first` (held back to back in
// `records`): key by key, or with `rebuild` each index built afresh from
// the table's first - 1 + count records; each index's blocks and header are
// written and its file synced, and its mark stays set until the table's
// i4seam_release_all. i4seam_bulk_undo, after the table was cut back to
// `count` records, rebuilds every index from it, so that each is as before
// the append; an index whose rebuild fails stays marked (refused until
// rebuilt). Each returns 0, -2 busy (begin, not waiting) or -1.
int i4seam_bulk_begin(std::int16_t table, int wait);
int i4seam_bulk_add(std::int16_t table, std::int32_t first, const unsigned char* records,
                    std::int32_t count, int rebuild);
int i4seam_bulk_undo(std::int16_t table, std::int32_t count);

// Closes every index of the table (close of the table): each writes its
// pending blocks and header; the table's index list is empty afterwards,
// whatever failed. 0 or -1.
int i4seam_close_all(std::int16_t table);
