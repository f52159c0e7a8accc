// The parts the cash book analysis and the outstanding items report share:
// the five heading lines at the start of each cash book, a transaction's
// line with its running balances, and the title lines after the heading.
#pragma once

#include "fxcashbook/reports/fx_report_frame.h"

// The report title after the user's name, then "From Cash Book" and "To
// Cash Book" with the range on the next row (two lines counted).
void fx_cashbook_title(FxReport& report, const char* title);
// The five heading lines of a cash book (each counted) and its group totals
// set to 0.
void fx_cashbook_group_heading(FxBooks& books, FxReport& report);
// The transaction's line (counted) with the record added to the totals:
// currency received and paid and the running currency balance; on the
// printer also sterling received and paid and the running sterling balance.
void fx_cashbook_detail(FxBooks& books, FxReport& report);
// The grand totals between two rules; `rule` is the currency side's rule.
void fx_cashbook_grand_totals(FxReport& report, const char* rule);
