// Running one ledger data screen: its table and order made current, the
// browse/edit screen run over them, and the books its layout routines see.
#include "invledger/screens/data_screen.h"

#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"

namespace {

// The books of the screen now running; the layouts are called back by the
// browse/edit screen with no arguments, so they find the books here. Set
// only while a screen runs.
const LedgerBooks* running_books = nullptr;

const LedgerBooks& no_books() {
  static const LedgerBooks none;
  return none;
}

}  // namespace

const LedgerBooks& ledger_screen_books() {
  return running_books != nullptr ? *running_books : no_books();
}

void ledger_run_data_screen(LedgerBooks& books, const LedgerDataScreen& screen) {
  const std::int16_t table = books.*screen.table;
  if (table < 0) return;
  d4current(table);
  for (std::int16_t LedgerBooks::*index : screen.order) {
    if (index != nullptr && books.*index >= 0) i4current(books.*index);
  }
  const LedgerBooks* outer = running_books;
  running_books = &books;
  b4browse_edit(screen.browse_line, screen.edit_form);
  running_books = outer;
}
