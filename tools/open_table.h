// The table a dbktool command works on, opened for the command and closed
// after it without touching its header, with the read-lock mode the command
// asked for put back afterwards; and the view of an open table the commands
// read its layout through (built from the storage's public queries).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbkit/table/d4.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"
#include "tools/dbktool.h"

// `shared`: looking only, the file (and its indexes) opened for reading
// only, so that tables the user may only read work; without the whole-file
// lock, and reads take no record locks (another program may hold the table).
// Nor does it wait for an index header lock another program holds (unless
// the command line asked for --wait): an index no change of which is under
// way is read past that lock, one being changed is refused at once with its
// holder named. Otherwise the table is opened with its whole-file lock and
// reads lock (and wait) as by default.
struct OpenTable {
  std::int16_t table = -1;
  int previous_mode = 1;
  int previous_wait = 1;
  OpenTable(const std::string& name, bool shared) {
    previous_mode = d4read_lock_mode(shared ? 0 : previous_mode);
    previous_wait = u4lock_wait(shared && !dbktool_waits() ? 0 : -1);
    table = shared ? d4open_read_only(name.c_str()) : d4open_table(name.c_str());
  }
  ~OpenTable() {
    if (table >= 0) {
      d4current(table);
      d4close_current_unstamped();
    }
    d4read_lock_mode(previous_mode);
    u4lock_wait(previous_wait);
  }
  // "cannot open NAME", with the system's reason when the file could not be
  // opened.
  static std::string failure(const std::string& name) {
    std::string m = "cannot open " + name;
    if (*u4open_reason())
      m += std::string(": ") + u4open_reason();
    else if (w4last_error() == 400 && !u4last_busy().file.empty())
      m += ": " + busy_reason();
    return m;
  }
  // "INV2.NDX is in use by process 4242 (...)": the lock that stopped a
  // command, with what to do about it.
  static std::string busy_reason() {
    const U4Busy busy = u4last_busy();
    std::string m = busy.file + " is " + u4holder_text(busy.holder);
    if (u4lock_given_up()) return m + "; the wait for it was given up";
    if (!dbktool_waits()) m += "; run the command again later, or add --wait to wait for it";
    return m;
  }
  OpenTable(const OpenTable&) = delete;
  OpenTable& operator=(const OpenTable&) = delete;
};

// An open table's name, layout and header as the commands read them; the
// buffer is the table's live record buffer.
struct TableView {
  std::string name;
  std::int32_t record_length = 0;
  std::int16_t field_count = 0;
  std::int16_t header_length = 0;
  unsigned char header[10] = {};
  unsigned char* buffer = nullptr;
  std::vector<F4Field> fields;
};

// The view of `table`; empty (no fields, no buffer) when it is not open.
inline TableView table_view(std::int16_t table) {
  TableView v;
  if (d4name_of(table) == nullptr) return v;
  v.name = d4name_of(table);
  v.record_length = d4record_length_of(table);
  v.field_count = d4field_count_of(table);
  v.header_length = d4header_length_of(table);
  d4header_bytes(table, v.header);
  v.buffer = d4record_buffer(table);
  for (int i = 0; i < v.field_count; ++i) v.fields.push_back(*d4field_at(table, i));
  return v;
}
