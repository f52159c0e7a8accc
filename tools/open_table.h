// The table a dbktool command works on, opened for the command and closed
// after it without touching its header, with the read-lock mode the command
// asked for put back afterwards.
#pragma once

#include <cstdint>
#include <string>

#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/u4.h"

// `shared`: looking only, the file (and its indexes) opened for reading
// only, so that tables the user may only read work; without the whole-file
// lock, and reads take no record locks (another program may hold the table).
// Otherwise the table is opened with its whole-file lock and reads lock as
// by default.
struct OpenTable {
  std::int16_t table = -1;
  int previous_mode = 1;
  OpenTable(const std::string& name, bool shared) {
    previous_mode = d4read_lock_mode(shared ? 0 : previous_mode);
    table = shared ? d4open_read_only(name.c_str()) : d4open_table(name.c_str());
  }
  ~OpenTable() {
    if (table >= 0) {
      d4current(table);
      d4close_current_unstamped();
    }
    d4read_lock_mode(previous_mode);
  }
  // "cannot open NAME", with the system's reason when the file could not be
  // opened.
  static std::string failure(const std::string& name) {
    std::string m = "cannot open " + name;
    if (*u4open_reason()) m += std::string(": ") + u4open_reason();
    return m;
  }
  OpenTable(const OpenTable&) = delete;
  OpenTable& operator=(const OpenTable&) = delete;
};
