// Marking records of a table for deletion in a test, through the table
// storage on a platform of its own (the table is closed afterwards), and
// setting an index's change mark as a program killed while changing it
// leaves it.
#pragma once

#include <fstream>
#include <initializer_list>
#include <string>

#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/ndx_format.h"

namespace testbooks {

inline void mark_deleted(const std::string& table, std::initializer_list<int> records) {
  dbkit::platform::VirtualPlatform quiet;
  quiet.set_errors_as_lines(true);
  dbkit::platform::Platform* before = dbkit::platform::set_platform(&quiet);
  std::int16_t t = d4open_table(table.c_str());
  for (int n : records) d4mark_deleted(n);
  if (t >= 0) d4close_current();
  dbkit::platform::set_platform(before);
}

inline void set_change_mark(const std::string& index) {
  std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(dbkit::ndx::kMarkOffset);
  f.put(static_cast<char>(dbkit::ndx::kChangeMark));
}

}  // namespace testbooks
