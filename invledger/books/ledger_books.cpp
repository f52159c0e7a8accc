// Opening the ledger's books at start-up (not connected yet).
#include "invledger/books/ledger_books.h"

void ledger_open_books(LedgerBooks&) {}
