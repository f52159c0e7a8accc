// The ledger program from start to end: the books it holds for the whole
// run, handed to the library's program shell with the ledger's menus.
#include "invledger/ledger.h"

#include "invledger/ledger_internal.h"

int invledger_main() {
  LedgerBooks books;
  shell_run(kLedgerShell, &books);
  return 0;
}
