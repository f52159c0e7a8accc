// Marking records of a table for deletion in a test, through the table
// storage on a platform of its own (the table is closed afterwards), and
// setting an index's change mark as a program killed while changing it
// leaves it, and a pack killed while its records move.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/ndx_format.h"
#include "tests/support/file_bytes.h"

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

// Packs `table` (with record 1 marked for deletion first) in a child
// process killed at its Nth write, for N = 1, 2, ... on the files as they
// were, until a kill leaves the pack half-way: the side file there and the
// table's byte 14 set. False when no write does.
inline bool interrupt_pack(const std::string& table, std::initializer_list<const char*> indexes) {
  namespace fio = dbkit::platform;
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator("."))
    files[e.path().filename().string()] = testfiles::read_file(e.path().string());
  const std::string dbf = table + ".DBF";
  for (long long n = 1; n <= 200; ++n) {
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e);
    for (const auto& [name, bytes] : files) testfiles::write_file(name, bytes);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
      dbkit::platform::VirtualPlatform quiet;
      quiet.set_errors_as_lines(true);
      dbkit::platform::set_platform(&quiet);
      if (d4open_table(table.c_str()) < 0) _exit(1);
      for (const char* i : indexes)
        if (i4open_file(i) < 0) _exit(1);
      if (d4mark_deleted(1) != 0) _exit(1);
      fio::file_fault_arm(fio::FileCall::write, n, fio::kFileFaultKill);
      d4pack_deleted();
      _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSIGNALED(status)) return false;
    const std::string now = testfiles::read_file(dbf);
    if (std::filesystem::exists(dbf + ".PACK") && now.size() > 14 && now[14] == 1) return true;
  }
  return false;
}

}  // namespace testbooks
