// Internal to the ledger shell: the states of the program between menus and
// the routine that builds and runs one menu.
#pragma once

#include "invledger/books/ledger_books.h"

enum class LedgerState { kMainMenu, kReportsMenu, kEnded };

// Builds the menu of `state` afresh, runs it and returns the state that
// follows (the main-menu leave key ends the program from inside).
LedgerState ledger_run_menu(LedgerState state, LedgerBooks& books);
