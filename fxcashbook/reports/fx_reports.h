// The cashbook's eight reports, in the order of the reports menu.
#pragma once

#include "fxcashbook/books/fx_books.h"

void fx_cashbook_analysis_report(FxBooks& books);   // by cash book
void fx_cashbook_summary_report(FxBooks& books);
void fx_nominal_analysis_report(FxBooks& books);
void fx_nominal_summary_report(FxBooks& books);
void fx_outstanding_report(FxBooks& books);
void fx_reference_report(FxBooks& books);
void fx_names_report(FxBooks& books);
void fx_trial_balance_report(FxBooks& books);
