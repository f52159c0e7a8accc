// Shared by the table storage tests: a temporary directory per test (the
// current directory while the test runs), the virtual platform with error
// reports collected as lines, a builder of dBASE III files from field
// lists, and small readers of the bytes on disk.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/window/error.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/report_line.h"
#include "tests/support/scratch_dir.h"

namespace d4test {

using FieldSpec = dbfbytes::Field;

// The bytes of a table file as written by a dBASE III writer: header,
// descriptors, terminator, the records (each given without its deletion
// flag unless `with_flags`) and the end-of-file byte.
inline std::string table_bytes(const std::vector<FieldSpec>& fields,
                               const std::vector<std::string>& records = {},
                               bool with_flags = false) {
  const int record_length = dbfbytes::record_length(fields);
  std::string h = dbfbytes::head(fields, static_cast<std::uint32_t>(records.size()), 91, 12, 31);
  for (const std::string& r : records) {
    std::string rec = with_flags ? r : " " + r;
    rec.resize(static_cast<std::size_t>(record_length), ' ');
    h += rec;
  }
  h += '\x1A';
  return h;
}

using testfiles::read_file;
using testfiles::write_file;

inline std::uint32_t u32_at(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// The report line the error routine makes of a number and extra lines.
inline std::string report(int number, const std::vector<std::string>& extras = {}) {
  return testreport::report_line(number, extras);
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.set_errors_as_lines(true);
    screen.set_clock({2026, 7, 4, 9, 15, 0});
    previous_ = dbkit::platform::set_platform(&screen);
    ASSERT_TRUE(scratch_.make("dbkit-table"));
    dir_ = scratch_.path();
    d4start();
    d4read_lock_mode(1);
  }
  void TearDown() override {
    d4close_every();
    d4read_lock_mode(1);
    scratch_.remove();
    dbkit::platform::set_platform(previous_);
  }

  const std::vector<std::string>& errors() const { return screen.error_lines(); }
  std::string last_error() const {
    return errors().empty() ? std::string() : errors().back();
  }

  D4Table* current() { return d4table(d4current(-1)); }
  std::string buffer() {
    D4Table* t = current();
    return std::string(reinterpret_cast<char*>(t->buffer),
                       static_cast<std::size_t>(t->record_length));
  }

  dbkit::platform::VirtualPlatform screen;
  std::filesystem::path dir_;

 private:
  testfiles::ScratchDir scratch_;
  dbkit::platform::Platform* previous_ = nullptr;
};

}  // namespace d4test
