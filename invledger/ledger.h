// The investment ledger program's shell: start-up, the main menu and the
// reports menu, the one menu loop that passes control between the menus and
// the actions, and the end of the program.
#pragma once

#include <cstdint>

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

// The windows of the menu on show: its backdrop and its menu window (-1 when
// closed). An action may close them itself; the shell then leaves them be.
std::int16_t ledger_backdrop_window();
std::int16_t ledger_menu_window();
// Hide and close the menu window / the backdrop if still open.
void ledger_close_menu_window();
void ledger_close_backdrop();

// The first caption line of the main menu.
extern const char* const kLedgerNotice;
