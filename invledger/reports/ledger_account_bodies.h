// The bodies of the ledger's cashbook, nominal, reference and names reports:
// everything each writes from its first line to its report end, run by the
// report frame (ledger_run_report) between the option review and the closed
// report window. Tests run them on books and a report they open themselves.
#pragma once

#include "invledger/books/ledger_books.h"
#include "invledger/reports/ledger_report_frame.h"

void ledger_outstanding_body(LedgerBooks& books, LedgerReport& report);
void ledger_cashbook_analysis_body(LedgerBooks& books, LedgerReport& report);
void ledger_cashbook_balances_body(LedgerBooks& books, LedgerReport& report);
void ledger_nominal_analysis_body(LedgerBooks& books, LedgerReport& report);
void ledger_nominal_summary_body(LedgerBooks& books, LedgerReport& report);
void ledger_reference_body(LedgerBooks& books, LedgerReport& report);
void ledger_names_body(LedgerBooks& books, LedgerReport& report);
void ledger_investment_names_body(LedgerBooks& books, LedgerReport& report);

// The report windows of these reports (screen coordinates, as w4new takes
// them).
inline constexpr LedgerWindow kLedgerCashbookWindow{1, 0, 23, 79};
inline constexpr LedgerWindow kLedgerBalancesWindow{1, 0, 24, 79};
inline constexpr LedgerWindow kLedgerNominalAnalysisWindow{1, 0, 24, 120};
inline constexpr LedgerWindow kLedgerNominalSummaryWindow{1, 0, 24, 79};
inline constexpr LedgerWindow kLedgerListingWindow{0, 0, 23, 120};
