// Pieces several of the ledger's account reports write: a line built in
// memory and written at once, the screen stop that leaves the line counter
// to its caller, a row of three figures, and the cashbook heading and
// transaction line of the two cashbook transaction reports with the totals
// they keep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "invledger/books/ledger_books.h"
#include "invledger/reports/ledger_report_frame.h"

// A report line, or the part of one up to a name lookup, built in memory
// and written with one write. Each piece goes at its column, the columns
// before it filled with blanks as the device does for a move, so the bytes
// are exactly those of one write a piece; a printed report just makes a
// few writes a line instead of one for every field and every gap.
class LedgerLineText {
 public:
  // The line starts at `first_col` of the row it is written on.
  explicit LedgerLineText(int first_col) : first_col_(first_col) {}
  // The column just after the last piece.
  int col() const { return first_col_ + static_cast<int>(text_.size()); }
  // `text` at `col` (a column before col() appends at col()).
  void text(int col, std::string_view text);
  // A table field as stored, in its table width.
  void stored(int col, std::int32_t field);
  // A date field formatted by `picture` (as c4date_picture), `width`
  // characters.
  void date(int col, std::int32_t field, const char* picture, int width);
  // Right-aligned in `width`, rounded to `decimals` (as w4put_double).
  void number(int col, double value, int width, int decimals);
  // Writes the line at its first column of `row` and empties it.
  void write(R4Output& out, int row);

 private:
  int first_col_;
  std::string text_;
};

// "Press a key to continue" on the next row at column 1 and a wait for a
// key; Esc ends the report. The line counter is not touched.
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
