// The ledger program from start to end: storage start-up, the cleared
// screen, the file opening, and the one menu loop that shows the main menu
// or the reports menu until the program ends.
#include "invledger/ledger.h"

#include "dbkit/table/d4.h"
#include "dbkit/window/window.h"
#include "invledger/ledger_internal.h"

int invledger_main() {
  d4start();
  w4clear_rows(-1);
  // The books are the program's for the whole run; every action gets them.
  LedgerBooks books;
  if (LedgerRoutine open = ledger_actions().open_files) open(books);

  LedgerState state = LedgerState::kMainMenu;
  while (state != LedgerState::kEnded) state = ledger_run_menu(state, books);
  return 0;
}
