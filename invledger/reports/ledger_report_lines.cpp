// The screen stop, the three-figure row, and the cashbook heading and
// transaction line shared by the ledger's cashbook and nominal reports.
#include "invledger/reports/ledger_report_lines.h"

#include <string>

#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"

namespace {

constexpr const char* kCashbookColumns =
    "Date   CBNO Ref    NL STNO Details         Rec   Debit     Credit   Balance";
constexpr const char* kCashbookRule =
    "------ ---- ------ -- ---- --------------- ---  --------- --------- ----------";

}  // namespace

void ledger_screen_stop(LedgerReport& report) {
  r4text(report.out, r4next_row(report.out), 1, "Press a key to continue");
  r4wait_key();
}

void ledger_three_figures(LedgerReport& report, int col, double a, double b) {
  R4Output& out = report.out;
  int row = r4col(out) > col ? r4next_row(out) : r4row(out);
  r4double(out, row, col, a, 10, 2);
  r4double(out, row, col + 10, b, 10, 2);
  r4double(out, row, col + 20, a - b, 10, 2);
}

void ledger_date_ddmmyy(LedgerBooks& books, LedgerReport& report, int row, int col) {
  // The field text buffer and the shared result area are both overwritten
  // by later calls: copy the stored date before formatting it.
  const char* stored = f4as_text(books.date);
  std::string date = stored ? std::string(stored) : std::string();
  date.resize(8, ' ');
  const char* shown = c4date_picture(date.c_str(), "DDMMYY");
  r4text_width(report.out, row, col, shown ? shown : "", 6);
}

void ledger_cashbook_heading(LedgerBooks& books, LedgerReport& report, std::int32_t cashbook,
                             LedgerCashTotals& cashbook_totals) {
  R4Output& out = report.out;
  if (report.settings.reptype == kLedgerScreen) {
    ledger_screen_stop(report);
    report.lines = 1;
  }
  ledger_cashbook_title_line(books, report, cashbook);
  r4text(out, r4row(out) + 2, 1, kCashbookColumns);
  r4text(out, r4next_row(out), 1, kCashbookRule);
  report.lines = 3;
  cashbook_totals = LedgerCashTotals{};
}

void ledger_cashbook_transaction_line(LedgerBooks& books, LedgerReport& report,
                                      int bank_rec_gap, LedgerCashTotals& cashbook_totals,
                                      LedgerCashTotals& grand_totals) {
  R4Output& out = report.out;
  const int row = r4next_row(out);
  ledger_date_ddmmyy(books, report, row, 1);
  r4field(out, row, r4col(out) + 3, books.cashbook);
  r4field(out, row, r4col(out) + 1, books.ref);
  r4field(out, row, r4col(out) + 1, books.nl_no);
  r4field(out, row, r4col(out) + 3, books.stockno);
  // Writes nothing for a stock without a name: BANK_REC then follows the
  // stock number at the same distance.
  ledger_details_or_stock_name(books, report);
  r4field(out, row, r4col(out) + bank_rec_gap, books.bank_rec);

  const double received = f4as_double(books.received);
  const double paid = f4as_double(books.paid);
  cashbook_totals.received += received;
  cashbook_totals.paid += paid;
  grand_totals.received += received;
  grand_totals.paid += paid;

  r4double(out, row, 49, received, 9, 2);
  r4double(out, row, 59, paid, 9, 2);
  r4double(out, row, 69, cashbook_totals.balance(), 10, 2);
  ++report.lines;
}
