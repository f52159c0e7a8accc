// A fixture that runs the whole cashbook program in-process on the virtual
// platform, in a temporary directory of its own holding small books made
// with the library (opened by the program's own start-up): keys come from a script through the platform's keyboard,
// which also keeps, at every read, a copy of the screen and the program's
// resource figures (windows, menu items and fields in use, the sizes of their
// tables, menu depth, the stack position, heap in use, open tables and file
// descriptors).
#pragma once

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/platform/keys.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/h4.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "fxcashbook/books/fx_books.h"
#include "fxcashbook/fxcashbook.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/program_run.h"
#include "tests/support/resource_levels.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/screen_cells.h"

namespace fxtest {

struct Figures {
  int windows = 0;  // window records in use
  int items = 0;    // menu-item records in use
  int fields = 0;   // data-entry field records in use
  int window_table = 0, item_table = 0, field_table = 0;  // records, free ones too
  int depth = 0;    // n4run calls running
  std::uintptr_t stack = 0;
  std::size_t heap = 0;  // bytes allocated
  int tables = 0;        // open tables
  int descriptors = 0;   // open file descriptors
  bool operator==(const Figures&) const = default;
};

using testlevels::open_descriptors;
using testlevels::records_in_use;

struct Shot : ScreenCells {
  int cursor_row = 0, cursor_col = 0;
  bool cursor_visible = false;
};

// The keyboard of the test: each read records the screen (when asked) and
// the figures, then hands out the next scripted key.
class ScriptPlatform : public dbkit::platform::VirtualPlatform {
 public:
  int read_key() override;
  // The keys and the next one to hand out (a vector, so that reading keys
  // frees nothing and the heap figure stays the program's own).
  std::vector<int> script;
  std::size_t next_key = 0;
  std::size_t keys_left() const { return script.size() - next_key; }
  std::vector<Shot> shots;
  std::vector<Figures> figures;  // reserved ahead so that keeping them allocates nothing
  bool keep_screens = true;
  // Called at each read with the number of the key about to be handed out
  // (a test arms a fault or takes a lock there); nullptr: nothing.
  std::function<void(std::size_t)> before_key;
  // A lock wait's pause takes the next scripted key when there is one.
  bool key_ready() const override { return next_key < script.size(); }
};

// The record of each field, in table order: C text left-aligned, N right-
// aligned, D eight characters.
using Record = std::vector<std::string>;

struct Books {
  Record option;                   // FCB1's one record
  std::vector<Record> transactions;  // FCB2
  std::vector<Record> names;         // FCB3
};
// A small set: the option record, four transactions of two cash books and
// three nominal accounts, names of both cash books and of two of the
// nominal accounts.
Books sample_books();

// Writes the three tables and makes the seven indexes on them with the
// library (current directory).
void write_books(const Books& b);

// The stored records of a table file (deletion flag first).
std::vector<std::string> stored_records(const std::string& file);

// The field values of a stored record of FCB1, FCB2 or FCB3 in table order
// (deletion flag dropped).
std::vector<std::string> fields_of(const std::string& table, const std::string& stored);

class FxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  using Outcome = ProgramOutcome;
  // Runs the program with the keys; returns its status.
  Outcome run(const std::vector<int>& keys);

  const std::vector<Shot>& shots() const { return vp.shots; }

 public:
  static Figures figures_now();

 protected:

  ScriptPlatform vp;

 private:
  testfiles::ScratchDir scratch_;
  std::filesystem::path dir_;
  dbkit::platform::Platform* previous_ = nullptr;
};

}  // namespace fxtest
