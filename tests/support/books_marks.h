// Marking records of a table for deletion in a test, through the table
// storage on a platform of its own (the table is closed afterwards).
#pragma once

#include <initializer_list>
#include <string>

#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"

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

}  // namespace testbooks
