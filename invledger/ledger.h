// The investment ledger program: its start, and the routines its main menu
// and reports menu run.
#pragma once

#include "dbkit/shell/shell.h"
#include "invledger/books/ledger_books.h"

// The whole program; returns (after Quit) or ends the process (after the
// leave key of the main menu) with its status.
int invledger_main();

// What the menu items run. Each entry is a plain routine of the ledger that
// receives the books the program opened; the shell closes the menu's windows
// around it as the program's state table requires.
using LedgerRoutine = void (*)(LedgerBooks&);

struct LedgerActions {
  // Start-up: opening the tables and indexes and looking up their fields.
  LedgerRoutine open_files;
  // Main menu.
  LedgerRoutine names_screen;
  LedgerRoutine cashbook_screen;
  LedgerRoutine stock_names_screen;
  LedgerRoutine option_screen;
  LedgerRoutine pack;
  LedgerRoutine reindex;
  // Reports menu, in menu order.
  LedgerRoutine outstanding_report;
  LedgerRoutine cashbook_analysis_report;
  LedgerRoutine cashbook_balances_report;
  LedgerRoutine nominal_analysis_report;
  LedgerRoutine nominal_summary_report;
  LedgerRoutine reference_report;
  LedgerRoutine names_report;
  LedgerRoutine investment_names_report;
  LedgerRoutine stock_analysis_report;
  LedgerRoutine stock_summary_report;
};

// The routines the shell runs (tests may replace entries).
LedgerActions& ledger_actions();
// The routines as the program ships them.
LedgerActions ledger_default_actions();

// The menu's windows as an action closes them when it needs the screen to
// itself (never by their handles directly, so that the shell knows what is
// still open): hide and close the menu window / the backdrop if still open.
inline void ledger_close_menu_window() { shell_close_menu_window(); }
inline void ledger_close_backdrop() { shell_close_backdrop(); }

// The first caption line of the main menu.
extern const char* const kLedgerNotice;
