// The cashbook program from start to end: storage start-up, the cleared
// screen, the opening of the books, and the one menu loop that shows the
// main menu or the reports menu until the program ends.
#include "fxcashbook/fxcashbook.h"

#include "dbkit/table/d4.h"
#include "dbkit/window/window.h"
#include "fxcashbook/fx_internal.h"

int fxcashbook_main() {
  d4start();
  w4clear_rows(-1);
  // The books are the program's for the whole run; every action gets them.
  FxBooks books;
  if (FxRoutine open = fx_actions().open_books) open(books);

  FxState state = FxState::kMainMenu;
  while (state != FxState::kEnded) state = fx_run_menu(state, books);
  return 0;
}
