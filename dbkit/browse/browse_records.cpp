// Changing records from the browse/edit screen: Modify and the edit step of
// Add (the form read over the record buffer, then the write or append with
// its lock), Add Blank and Add Copy, and the deletion marks.
#include <cstring>
#include <string>
#include <vector>

#include "dbkit/browse/browse_state.h"
#include "dbkit/get/get.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"

namespace dbkit::browse {

namespace {

using dbkit::keys::kDown;
using dbkit::keys::kEnter;
using dbkit::keys::kEsc;
constexpr int kCtrlQ = dbkit::keys::ctrl('Q');

void prepare_fields_for_edit() {
  Screen& s = screen();
  for (std::int16_t h = g4first_field(s.data_window); h >= 0;
       h = g4next_field(h)) {
    G4Field* f = g4field(h);
    if (f == nullptr) break;
    if (!s.edit_mode)
      f->row = static_cast<std::int16_t>(s.first_row + s.current_line);
    f->colour = 0x70;
  }
}

void call_hook() {
  Screen& s = screen();
  if (display_hook() == nullptr) return;
  display_hook()(s.data_window,
                 static_cast<std::int16_t>(s.first_row + s.current_line));
  d4current(s.table);
  w4current(s.data_window);
}

// The record's bytes as the file holds them now (empty when unreadable).
std::vector<unsigned char> stored_bytes(std::int32_t n) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(d4record_width()));
  if (bytes.empty() || d4read_stored(n, bytes.data()) < 0) bytes.clear();
  return bytes;
}

// Under the record's lock: true when the record is still stored as it was
// read for the form. Otherwise another user wrote it meanwhile: nothing is
// written, the user is told, and the record is shown as now stored.
bool unchanged_since_shown(const std::vector<unsigned char>& shown, std::int32_t n) {
  if (stored_bytes(n) == shown) return true;
  w4message_box("Record changed by another user");
  d4current(screen().table);
  release_locks();
  // The form's edits are dropped, not written by the move.
  d4drop_changes();
  d4move_to(n);
  screen().pending = 0;
  return false;
}

// After a record was written or added: its keys reach the index files when
// the locks are given back. A write failing there (reported already) loses
// the keys but not the record: the user is told that the record is stored
// and which index must be rebuilt.
void release_after_write() {
  if (d4release(-1) >= 0) return;
  const std::string broken = i4broken_names();
  if (broken.empty()) {
    w4message_box(" The record was stored ",
                  "but the table's files could not all be brought up to date.");
  } else {
    const std::string rebuild = "Rebuild " + broken + " before using it again.";
    w4message_box(" The record was stored ", "but its keys could not all be written:",
                  rebuild.c_str());
  }
  d4current(screen().table);
}

// After a write or add that failed (reported already): nothing of it is in
// the table; an index whose own write failed on the way must be rebuilt.
void tell_not_stored(bool modify) {
  const char* what = modify ? "The change was not stored" : "The record was not stored";
  const std::string broken = i4broken_names();
  if (broken.empty()) {
    w4message_box(what);
  } else {
    const std::string rebuild = "Rebuild " + broken + " before using it again.";
    w4message_box(what, "An index could not be written:", rebuild.c_str());
  }
  d4current(screen().table);
}

}  // namespace

// flag 1: Modify the shown record; flag 0: the edit step of Add, over
// whatever the record buffer holds. Returns 27 when an Add was abandoned or
// its record could not be stored (the failure reported already).
int edit_step(int flag) {
  Screen& s = screen();
  const bool modify = flag == 1;
  // Without a shown record there is nothing to modify (and the buffer, blank
  // after the re-read, must not be written over the table's record).
  if (modify && (s.no_record || s.shown <= 0)) return 0;
  hide_open_box();
  // The bytes read from the file before any formatting for display: what
  // the user saw and changed.
  std::vector<unsigned char> shown;
  if (modify) {
    reread();
    if (const unsigned char* record = d4record_buffer(s.table))
      shown.assign(record, record + d4record_length_of(s.table));
  }
  w4current(s.data_window);
  w4show(s.data_window);
  prepare_fields_for_edit();
  if (modify) {
    release_locks();
  } else {
    // The new record is live: its line loses any marker it showed before.
    draw_marker(false);
  }
  w4current(s.data_window);
  s.pending = g4read_form();
  d4current(s.table);
  if (s.pending == kEsc || s.pending == kCtrlQ) {
    s.pending = 0;
    if (!modify) return kEsc;
    // Puts the record as stored back into the buffer.
    d4move_to(s.shown);
  } else {
    // A lock that could not be had (its wait given up, reported already)
    // writes nothing: the record stays as stored and the screen as it was.
    bool stored = true;
    if (modify && d4hold(d4record_number(), 1) < 0) {
      stored = false;
    } else if (!modify || unchanged_since_shown(shown, d4record_number())) {
      call_hook();
      const std::int32_t n = d4record_number();
      stored = (modify ? d4write_record(n) : d4add_record()) >= 0;
      d4changed(d4table(s.table));
      ++s.changes;
      if (stored) release_after_write();
    }
    if (s.pending == kEnter || s.pending == kDown) s.pending = 0;
    if (!stored) {
      // Nothing of it is in the table (the failure was reported): said so,
      // and the screen goes back to the record as stored.
      s.pending = 0;
      d4drop_changes();
      release_locks();
      tell_not_stored(modify);
      // A new record ends as if abandoned.
      if (!modify) return kEsc;
      d4move_to(s.shown);
    }
  }
  if (modify) {
    redraw_around();
    place_cursor();
  }
  release_locks();
  return 0;
}

// flag 1: Add Blank; flag 0: Add Copy of the shown record.
void add_record(int flag) {
  Screen& s = screen();
  if (flag == 1) {
    d4move_to(0);
  } else {
    reread();
    // A copy of a record marked for deletion is added unmarked: the user
    // asked for a new record, not for one that the next pack removes.
    if (unsigned char* record = d4record_buffer(s.table)) record[0] = ' ';
  }
  const int old_line = s.current_line;
  s.current_line =
      s.lines_filled < s.page_lines ? s.lines_filled : s.page_lines - 1;
  if (edit_step(0) == kEsc) {
    s.current_line = old_line;
  } else {
    s.shown = d4record_number();
    reread();
    synchronise();
  }
  redraw_around();
  release_locks();
}

void mark_record(bool deleted) {
  Screen& s = screen();
  if (s.no_record || s.shown <= 0) return;
  if (deleted) {
    d4mark_deleted(s.shown);
  } else {
    d4clear_mark(s.shown);
  }
  ++s.changes;
  hide_open_box();
  w4current(s.data_window);
  draw_line(s.current_line);
  release_locks();
}

}  // namespace dbkit::browse

int b4changes() { return dbkit::browse::screen().changes; }
