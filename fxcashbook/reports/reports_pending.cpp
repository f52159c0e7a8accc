// Reports not connected yet: each returns at once and the reports menu comes
// back. A report's own file replaces its line here.
#include "fxcashbook/reports/fx_reports.h"

void fx_cashbook_analysis_report(FxBooks&) {}
void fx_cashbook_summary_report(FxBooks&) {}
void fx_nominal_analysis_report(FxBooks&) {}
void fx_nominal_summary_report(FxBooks&) {}
void fx_outstanding_report(FxBooks&) {}
void fx_reference_report(FxBooks&) {}
void fx_names_report(FxBooks&) {}
void fx_trial_balance_report(FxBooks&) {}
