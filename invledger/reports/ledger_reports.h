// The ledger's ten reports, in the order of the reports menu.
#pragma once

#include "invledger/books/ledger_books.h"

// Declares the entry points of the reports, which take just the shared LedgerBooks and return
// nothing; the two stock reports run a body through ledger_run_report, while the other eight
// return at once.
void ledger_outstanding_report(LedgerBooks& books);
void ledger_cashbook_analysis_report(LedgerBooks& books);
void ledger_cashbook_balances_report(LedgerBooks& books);
void ledger_nominal_analysis_report(LedgerBooks& books);
void ledger_nominal_summary_report(LedgerBooks& books);
void ledger_reference_report(LedgerBooks& books);
void ledger_names_report(LedgerBooks& books);
void ledger_investment_names_report(LedgerBooks& books);
void ledger_stock_analysis_report(LedgerBooks& books);
void ledger_stock_summary_report(LedgerBooks& books);
