// The bodies of the two investment reports, as the report frame runs them
// (declared for the tests, which run a body on settings of their own).
#pragma once

#include "invledger/books/ledger_books.h"
#include "invledger/reports/ledger_report_frame.h"

// The investment ledger accounts: heading to stock report end.
void ledger_stock_analysis_body(LedgerBooks& books, LedgerReport& report);
// The investment ledger accounts summary: heading to stock report end.
void ledger_stock_summary_body(LedgerBooks& books, LedgerReport& report);
