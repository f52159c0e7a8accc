// Reports not connected yet: each returns at once and the reports menu comes
// back. A report's own file replaces its line here.
#include "invledger/reports/ledger_reports.h"

void ledger_stock_analysis_report(LedgerBooks&) {}
void ledger_stock_summary_report(LedgerBooks&) {}
