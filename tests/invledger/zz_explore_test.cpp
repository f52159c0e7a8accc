/*
 * Drives the option screen with scripted keys and prints every captured screen with its cursor
 * position, for reading rather than checking.
 */
#include "ledger_books_fixture.h"
#include "invledger/screens/ledger_screens.h"
#include <iostream>
using namespace ledger_test;
TEST_F(LedgerBooksTest, Explore) {
  // All keys are queued before the call below, which reads them while it runs.
  vp.script({'A', vp.snap(), '2', vp.snap()});
  vp.type("SECOND USER"); vp.script({13, vp.snap(), '5', 13, '7', 13, vp.snap(), '6','0', vp.snap(), '1', vp.snap(), '1', vp.snap(), 'X'});
  ledger_option_screen(books);
  for (auto& s : vp.shots) { for (int r=0;r<25;++r) std::cout << s.row(r) << "|\n"; std::cout << "cursor " << s.cursor_row << "," << s.cursor_col << "\n-----\n"; }
}
