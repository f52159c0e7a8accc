// A scratch set of ledger books for the data-screen tests: the four tables
// written from records in the program's field order, the eight indexes made
// on them, and the books opened in the program's start-up order (tables,
// indexes, then fields) into a LedgerBooks. Keys come from a script on a
// virtual platform whose entries can also take a copy of the screen, set the
// free-memory figure or note the resource levels at that point.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dbkit/get/get.h"
#include "dbkit/menu/menu.h"
#include "dbkit/platform/keys.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/window/h4.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "invledger/books/ledger_books.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/resource_levels.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_cells.h"

namespace ledger_test {

// --- The books -----------------------------------------------------------------

using Record = std::vector<std::string>;

struct TableDef {
  const char* name;
  std::vector<dbfbytes::Field> fields;
  std::vector<std::pair<const char*, const char*>> indexes;  // file, key
};

inline const std::vector<TableDef>& ledger_tables() {
  static const std::vector<TableDef> defs = {
      {"INVEST1",
       {{"OPTION", 'N', 1}, {"YOURN", 'C', 15}, {"FROM_NO", 'N', 2}, {"TO_NO", 'N', 2},
        {"PAGE", 'N', 2}, {"PAUSE", 'N', 1}, {"REPTYPE", 'N', 1}},
       {{"INV1", "OPTION"}}},
      {"INVEST2",
       {{"REF", 'C', 6}, {"CASHBOOK", 'N', 2}, {"STOCKNO", 'N', 2}, {"DATE", 'D', 8},
        {"DETAILS", 'C', 15}, {"STOCKOUT", 'N', 6}, {"RECEIVED", 'N', 8, 2},
        {"STOCKIN", 'N', 6}, {"PAID", 'N', 8, 2}, {"NL_NO", 'N', 2}, {"BANK_REC", 'N', 2}},
       {{"INV2", "REF"}, {"INV3", "CASHBOOK"}, {"INV4", "NL_NO"}, {"INV5", "STOCKNO"}}},
      {"INVEST3",
       {{"ALLNAMES", 'C', 20}, {"CASHBOOK", 'N', 2}, {"NL_NO", 'N', 2}},
       {{"INV6", "CASHBOOK"}, {"INV7", "NL_NO"}}},
      {"INVEST4",
       {{"STNAME", 'C', 20}, {"STOCKNO", 'N', 2}, {"PRICEA", 'N', 9, 4}, {"PRICEB", 'N', 9, 4}},
       {{"INV8", "STOCKNO"}}},
  };
  return defs;
}

using dbfbytes::stored;

// The bytes of one record with its deletion flag.
inline std::string record_bytes(const TableDef& t, const Record& r) {
  return dbfbytes::record(t.fields, r);
}

struct BookRecords {
  std::vector<Record> invest1, invest2, invest3, invest4;
};

// The option record, four transactions whose record, reference, cashbook,
// nominal and stock orders all differ, four names whose cashbook and nominal
// orders differ, and three stocks. Names and stock names of 20 characters
// show that lists show 15 of them.
inline BookRecords sample_records() {
  BookRecords b;
  b.invest1 = {{"1", "A N OTHER", "1", "99", "23", "0", "0"}};
  b.invest2 = {
      {"C00300", "1", "0", "20240105", "RENT RECEIVED", "0", "250.00", "0", "0.00", "40", "1"},
      {"A00100", "2", "3", "20240210", "BUY ALPHA", "0", "0.00", "100", "512.25", "10", "0"},
      {"B00200", "1", "1", "20240315", "SELL BETA", "50", "730.10", "0", "0.00", "30", "1"},
      {"D00400", "98", "2", "20240420", "JOURNAL", "0", "12.00", "0", "0.00", "20", "0"},
  };
  b.invest3 = {
      {"BANK CURRENT ACCOUNT", "1", "0"},
      {"RENTS RECEIVABLE", "0", "40"},
      {"DEPOSIT ACCOUNT", "2", "0"},
      {"INVESTMENT INCOME", "0", "30"},
  };
  b.invest4 = {
      {"GAMMA HOLDINGS ORDIN", "2", "1.2500", "1.5000"},
      {"ALPHA MINES", "1", "0.7500", "0.8125"},
      {"BETA PLC", "3", "12.0000", "14.2500"},
  };
  return b;
}

// Writes the four tables and makes the eight indexes from them, leaving
// nothing open.
inline void write_books(const BookRecords& records) {
  const std::vector<Record>* rows[] = {&records.invest1, &records.invest2, &records.invest3,
                                       &records.invest4};
  for (std::size_t t = 0; t < 4; ++t) {
    const TableDef& def = ledger_tables()[t];
    std::string bytes =
        dbfbytes::head(def.fields, static_cast<std::uint32_t>(rows[t]->size()), 124, 1, 1);
    for (const Record& r : *rows[t]) bytes += record_bytes(def, r);
    bytes += '\x1A';
    std::ofstream(std::string(def.name) + ".DBF", std::ios::binary) << bytes;
  }
  for (const TableDef& def : ledger_tables()) {
    ASSERT_GE(d4open_table(def.name), 0) << def.name;
    for (const auto& [file, key] : def.indexes) ASSERT_GE(i4create_file(file, key, 0), 0) << file;
  }
  d4close_every();
}

// The stored records of a table file, each with its deletion flag first.
inline std::vector<std::string> stored_records(const std::string& file) {
  return dbfbytes::records(testfiles::read_file(file));
}

// --- Resource levels -------------------------------------------------------------

using testlevels::open_descriptors;
using testlevels::records_in_use;
// The ledger tests' short name for the count of records in use.
inline int in_use(const H4Table& t) { return records_in_use(t); }

using Levels = testlevels::ScreenLevel;
inline Levels levels() { return testlevels::screen_level(); }

// --- The keyboard script ------------------------------------------------------------

struct Shot : ScreenCells {
  int cursor_row = 0, cursor_col = 0;
  std::string row(int r) const { return text(r, 0, dbkit::platform::kScreenCols); }
};

// One script entry: a key, or something done when the program asks for the
// next key.
struct Step {
  int key = 0;
  std::function<void()> act;
  Step(int k) : key(k) {}  // NOLINT: keys are written plainly in scripts
  explicit Step(std::function<void()> a) : act(std::move(a)) {}
};

class ScriptPlatform : public dbkit::platform::VirtualPlatform {
 public:
  void script(const std::vector<Step>& steps) { steps_.insert(steps_.end(), steps.begin(), steps.end()); }
  // Each character of `text` as a key.
  void type(const std::string& text) {
    for (unsigned char c : text) steps_.emplace_back(static_cast<int>(c));
  }
  Step snap() {
    return Step([this] {
      Shot s;
      s.cells = cells();
      s.cursor_row = cursor_row();
      s.cursor_col = cursor_col();
      shots.push_back(s);
    });
  }
  Step memory(long long bytes) {
    return Step([this, bytes] { set_free_memory(bytes); });
  }
  Step note_levels() {
    return Step([this] { noted.push_back(levels()); });
  }
  int read_key() override {
    while (!steps_.empty() && steps_.front().act) {
      auto act = std::move(steps_.front().act);
      steps_.pop_front();
      act();
    }
    if (steps_.empty()) throw std::runtime_error("script out of keys\n" + screen_text());
    const int k = steps_.front().key;
    steps_.pop_front();
    return k;
  }
  std::size_t left() const { return steps_.size(); }

  std::vector<Shot> shots;
  std::vector<Levels> noted;

 private:
  std::deque<Step> steps_;
};

// A test in a scratch folder of its own, on the script platform, with the
// sample books written and opened.
class LedgerBooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.make("ledger_screens"));
    dir_ = scratch_.path();
    w4reset_system();
    previous_ = dbkit::platform::set_platform(&vp);
    vp.set_clock({2026, 12, 24, 8, 5, 9});
    d4start();
    write_books(sample_records());
    ledger_open_books(books);
    d4release(-1);
  }
  void TearDown() override {
    EXPECT_EQ(vp.left(), 0u) << "keys of the script were not read";
    d4close_every();
    dbkit::platform::set_platform(previous_);
    w4reset_system();
    scratch_.remove();
  }

  ScriptPlatform vp;
  LedgerBooks books;

 private:
  dbkit::platform::Platform* previous_ = nullptr;
  testfiles::ScratchDir scratch_;
  std::filesystem::path dir_;
};

}  // namespace ledger_test
