// The bodies of the eight cashbook reports, for running one on given
// settings without the option review (tests, and any caller that has its
// own settings). Each writes from the heading to its last line; the frame's
// report end follows it.
#pragma once

#include "fxcashbook/reports/fx_report_frame.h"

FxReportBody fx_cashbook_analysis_body();
FxReportBody fx_cashbook_summary_body();
FxReportBody fx_nominal_analysis_body();
FxReportBody fx_nominal_summary_body();
FxReportBody fx_outstanding_body();
FxReportBody fx_reference_body();
FxReportBody fx_names_body();
FxReportBody fx_trial_balance_body();
