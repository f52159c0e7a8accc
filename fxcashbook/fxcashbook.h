// The currency cashbook program: its start, and the routines its main menu
// and reports menu run.
#pragma once

#include "fxcashbook/books/fx_books.h"

// The whole program; returns (after Quit) or ends the process (after the
// leave key of the main menu) with its status.
int fxcashbook_main();

// What the menu items run. Each entry is a plain routine of the cashbook
// that receives the books the program opened; the shell closes the menu's
// windows around it as the program's state table requires.
using FxRoutine = void (*)(FxBooks&);

struct FxActions {
  // Start-up: opening the tables and indexes and looking up their fields.
  FxRoutine open_books;
  // Main menu.
  FxRoutine names_screen;
  FxRoutine cashbook_entry_screen;
  FxRoutine cashbook_browse_screen;
  FxRoutine option_screen;
  FxRoutine reindex;
  FxRoutine pack;
  // Reports menu, in menu order.
  FxRoutine cashbook_analysis_report;
  FxRoutine cashbook_summary_report;
  FxRoutine nominal_analysis_report;
  FxRoutine nominal_summary_report;
  FxRoutine outstanding_report;
  FxRoutine reference_report;
  FxRoutine names_report;
  FxRoutine trial_balance_report;
};

// The routines the shell runs (tests may replace entries).
FxActions& fx_actions();
// The routines as the program ships them.
FxActions fx_default_actions();

// The first caption line of both menus.
extern const char* const kFxNotice;
