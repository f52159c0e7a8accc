// The ledger's maintenance actions of the main menu: pack and reindex.
#pragma once

#include "invledger/books/ledger_books.h"

void ledger_pack(LedgerBooks& books);
void ledger_reindex(LedgerBooks& books);
