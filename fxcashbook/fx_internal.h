// Internal to the cashbook shell: the states of the program between menus
// and the routine that builds and runs one menu.
#pragma once

#include "fxcashbook/books/fx_books.h"

enum class FxState { kMainMenu, kReportsMenu, kEnded };

// Builds the menu of `state` afresh, runs it and returns the state that
// follows (the main-menu leave key ends the program from inside).
FxState fx_run_menu(FxState state, FxBooks& books);
