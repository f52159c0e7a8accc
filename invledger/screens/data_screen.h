// The one routine behind every ledger data screen: it makes the screen's
// table current, sets the order the screen opens in and runs the browse/edit
// screen with the screen's two layout routines, which reach the books of the
// screen now running through ledger_screen_books().
#pragma once

#include <cstdint>

#include "dbkit/browse/browse.h"
#include "invledger/books/ledger_books.h"

struct LedgerDataScreen {
  // The table the screen works on.
  std::int16_t LedgerBooks::*table;
  // Indexes made current in turn before the screen opens; none keeps the
  // index that is current for the table (nullptr entries are skipped).
  std::int16_t LedgerBooks::*order[2];
  // The list window's layout and the form window's layout.
  B4Layout browse_line;
  B4Layout edit_form;
};

// Runs the screen until the user leaves it. A table that was never opened
// (a negative reference) shows nothing: the screen would otherwise work on
// whichever table happens to be current.
void ledger_run_data_screen(LedgerBooks& books, const LedgerDataScreen& screen);

// The books of the data screen now running (for its layout routines, which
// the browse/edit screen calls without arguments).
const LedgerBooks& ledger_screen_books();
