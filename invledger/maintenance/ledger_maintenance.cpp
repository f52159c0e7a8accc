// Pack and reindex (not connected yet: each returns at once).
#include "invledger/maintenance/ledger_maintenance.h"

void ledger_pack(LedgerBooks&) {}
void ledger_reindex(LedgerBooks&) {}
