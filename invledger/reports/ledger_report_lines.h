// Pieces several of the ledger's account reports write: the screen stop
// that leaves the line counter to its caller, a row of three figures, and
// the cashbook heading and transaction line of the two cashbook transaction
// reports with the totals they keep.
#pragma once

#include <cstdint>

#include "invledger/books/ledger_books.h"
#include "invledger/reports/ledger_report_frame.h"

// "Press a key to continue" on the next row at column 1 and a wait for a
// key. The line counter is not touched.
void ledger_screen_stop(LedgerReport& report);

// Three figures of width 10 with 2 decimals at `col`, `col` + 10 and
// `col` + 20 of the current row: a, b and a minus b. When the output
// position already lies past `col` on that row (nothing of the account was
// written there) they go on the next row instead, so that the figures never
// move the output back, which on a device would start a new page.
void ledger_three_figures(LedgerReport& report, int col, double a, double b);

// Received and paid totals of a cashbook or of the whole report.
struct LedgerCashTotals {
  double received = 0;
  double paid = 0;
  double balance() const { return received - paid; }
};

// The heading of a new cashbook: on the screen a stop (counter 1), the
// cashbook's title line, one empty row, the two column-heading lines; the
// counter becomes 3 and the cashbook's totals 0.
void ledger_cashbook_heading(LedgerBooks& books, LedgerReport& report, std::int32_t cashbook,
                             LedgerCashTotals& cashbook_totals);

// The line of the current transaction, adding 1 to the counter: date,
// cashbook, reference, nominal and stock numbers, details or stock name,
// BANK_REC `bank_rec_gap` columns after them, then the transaction added to
// both totals, received, paid and the cashbook's running balance.
void ledger_cashbook_transaction_line(LedgerBooks& books, LedgerReport& report,
                                      int bank_rec_gap, LedgerCashTotals& cashbook_totals,
                                      LedgerCashTotals& grand_totals);

// The date of the current transaction as the six characters DDMMYY.
void ledger_date_ddmmyy(LedgerBooks& books, LedgerReport& report, int row, int col);
