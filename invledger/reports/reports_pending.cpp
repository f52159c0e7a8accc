// Reports not connected yet: each returns at once and the reports menu comes
// back. A report's own file replaces its line here.
#include "invledger/reports/ledger_reports.h"

void ledger_outstanding_report(LedgerBooks&) {}
void ledger_cashbook_analysis_report(LedgerBooks&) {}
void ledger_cashbook_balances_report(LedgerBooks&) {}
void ledger_nominal_analysis_report(LedgerBooks&) {}
void ledger_nominal_summary_report(LedgerBooks&) {}
void ledger_reference_report(LedgerBooks&) {}
void ledger_names_report(LedgerBooks&) {}
void ledger_investment_names_report(LedgerBooks&) {}
