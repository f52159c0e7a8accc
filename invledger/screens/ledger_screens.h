// The ledger's four data screens on the browse/edit screen.
#pragma once

#include "invledger/books/ledger_books.h"

void ledger_names_screen(LedgerBooks& books);
void ledger_cashbook_screen(LedgerBooks& books);
void ledger_stock_names_screen(LedgerBooks& books);
// Also run by every report before it reads the settings.
void ledger_option_screen(LedgerBooks& books);
