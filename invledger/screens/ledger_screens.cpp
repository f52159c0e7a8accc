// The ledger's data screens (not connected yet: each returns at once).
#include "invledger/screens/ledger_screens.h"

void ledger_names_screen(LedgerBooks&) {}
void ledger_cashbook_screen(LedgerBooks&) {}
void ledger_stock_names_screen(LedgerBooks&) {}
void ledger_option_screen(LedgerBooks&) {}
