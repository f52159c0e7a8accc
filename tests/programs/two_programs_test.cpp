// Both programs' start-ups in one process: the ledger runs on its books and
// ends, the library is reset, the cashbook runs on its own and ends, the
// library is reset again and the ledger runs once more. After each reset
// windows, fields, menu items, tables, indexes, block buffers, files,
// descriptors and signal handlers are back to where they started, and each
// program shows the same main menu as on its first run.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/platform/keys.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/system/system.h"
#include "fxcashbook/fxcashbook.h"
#include "invledger/ledger.h"
#include "tests/support/resource_levels.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/books_files.h"

namespace {

using Level = testlevels::ProcessLevel;
using testlevels::process_level;

// The screen at the first key read: the program's main menu.
class FirstScreen : public dbkit::platform::VirtualPlatform {
 public:
  std::string first;
  int read_key() override {
    if (first.empty()) first = screen_text();
    return VirtualPlatform::read_key();
  }
};

struct ProgramRun {
  int status = -1;
  std::string menu;            // the screen at the first key
  DbkitFigures at_menu;        // what was in use while the menu waited
};

// Runs `program` in `folder` until the leave key of its main menu ends it.
ProgramRun run_in(int (*program)(), const std::filesystem::path& folder) {
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  FirstScreen screen;
  screen.push_key(dbkit::keys::kEsc);
  dbkit::platform::Platform* before = dbkit::platform::set_platform(&screen);
  ProgramRun r;
  try {
    r.status = program();
  } catch (const dbkit::platform::ProcessExit& e) {
    r.status = e.status;
  }
  r.menu = screen.first;
  EXPECT_EQ(screen.keys_left(), 0u);
  dbkit::platform::set_platform(before);
  std::filesystem::current_path(back);
  return r;
}

// What was in use while the main menu last waited for a key: the menus'
// key reader records it and reads the platform's key.
DbkitFigures g_at_menu;
int recording_reader() {
  g_at_menu = dbkit_figures();
  return dbkit::platform::platform().read_key();
}

}  // namespace

TEST(TwoPrograms, LedgerCashbookLedgerInOneProcessWithEverythingLevel) {
  testfiles::ScratchDir here("two-programs");
  for (const char* program : {"invledger", "fxcashbook"}) {
    std::filesystem::create_directory(program);
    std::filesystem::current_path(program);
    testbooks::make_books(program, true);
    std::filesystem::current_path(here.path());
  }
  dbkit_reset();
  const Level start = process_level();
  EXPECT_EQ(start.figures, DbkitFigures{});

  // The reset drops the key reader with the menus' state: it goes back in
  // before each run.
  auto program_run = [&](int (*program)(), const char* folder) {
    n4set_key_reader(recording_reader);
    ProgramRun r = run_in(program, here.path() / folder);
    r.at_menu = g_at_menu;
    EXPECT_EQ(dbkit_reset(), 0);
    EXPECT_EQ(process_level(), start) << folder << ": the reset leaves everything as it started";
    return r;
  };

  const ProgramRun ledger = program_run(invledger_main, "invledger");
  EXPECT_EQ(ledger.status, 0);
  EXPECT_NE(ledger.menu.find("Quit"), std::string::npos) << ledger.menu;
  EXPECT_GT(ledger.at_menu.tables, 0) << "the ledger's books were open at its menu";
  EXPECT_GT(ledger.at_menu.items, 0);

  const ProgramRun cashbook = program_run(fxcashbook_main, "fxcashbook");
  EXPECT_EQ(cashbook.status, 0);
  EXPECT_NE(cashbook.menu, ledger.menu);
  EXPECT_GT(cashbook.at_menu.tables, 0) << "the cashbook's books were open at its menu";

  const ProgramRun again = program_run(invledger_main, "invledger");
  EXPECT_EQ(again.status, ledger.status);
  EXPECT_EQ(again.menu, ledger.menu) << "the second start-up shows the same menu";
  EXPECT_EQ(again.at_menu, ledger.at_menu);

  dbkit_reset();
}
