// "Nominal  Ledger Analysis": for each nominal account in the range its
// transactions with the running balance (debit, the amounts paid, minus
// credit, the amounts received), then the grand totals.
#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "invledger/reports/ledger_account_bodies.h"
#include "invledger/reports/ledger_report_lines.h"
#include "invledger/reports/ledger_reports.h"

namespace {

// One instance serves the current account and another the whole range; the balance is not stored
// but worked out as debit minus credit when printed.
struct NominalTotals {
  double debit = 0;
  double credit = 0;
};

// Needs INVEST2 on the first transaction of the new account, since the name lookup takes NL_NO
// from the current record.
void account_heading(LedgerBooks& books, LedgerReport& report) {
  R4Output& out = report.out;
  r4text(out, r4next_row(out), 1, "===================================");
  ++report.lines;
  // On the screen the finished account stays up until a key is pressed. The counter then restarts
  // at 1, and the four heading lines below bring it to 5.
  if (report.settings.reptype == kLedgerScreen) {
    ledger_screen_stop(report);
    report.lines = 1;
  }
  r4text(out, r4next_row(out), 1, "Nominal No ");
  ledger_nominal_name(books, report);
  ++report.lines;
  r4text(out, r4next_row(out), 1, "-----------------------------------");
  ++report.lines;
  r4text(out, r4next_row(out), 1,
         "REF    DATE     CBNO NL  STNO DETAILS         PD ---dr---  ---cr---  BALANCE ");
  ++report.lines;
  r4text(out, r4next_row(out), 1,
         "------ -------- ---- --- ---- --------------- -- --------- --------- ---------");
  ++report.lines;
}

// Written in two parts because the name lookup writes straight to the output at its current
// position: the first part must be out before it, and the second starts where it stopped.
void transaction_line(LedgerBooks& books, LedgerReport& report, NominalTotals& account,
                      NominalTotals& grand) {
  R4Output& out = report.out;
  const int row = r4next_row(out);
  LedgerLineText line(0);
  line.stored(1, books.ref);
  line.date(line.col() + 1, books.date, "DD/MM/YY", 8);
  line.stored(line.col() + 3, books.cashbook);
  line.stored(line.col() + 2, books.nl_no);
  line.stored(line.col() + 2, books.stockno);
  line.write(out, row);
  ledger_details_or_stock_name(books, report);

  const double paid = f4as_double(books.paid);
  const double received = f4as_double(books.received);
  // Added before printing, so the balance includes this transaction: 100 paid, then 30 received,
  // shows 100.00 and then 70.00.
  account.debit += paid;
  account.credit += received;
  grand.debit += paid;
  grand.credit += received;

  LedgerLineText rest(r4col(out));
  rest.stored(rest.col() + 2, books.bank_rec);  // under "PD"
  // Fixed columns keep the figures lined up even when no stock name was found and nothing was
  // written.
  rest.number(49, paid, 10, 2);
  rest.number(59, received, 10, 2);
  rest.number(69, account.debit - account.credit, 10, 2);
  rest.write(out, row);
  ++report.lines;
}

}  // namespace

void ledger_nominal_analysis_body(LedgerBooks& books, LedgerReport& report) {
  R4Output& out = report.out;
  const LedgerSettings& s = report.settings;
  ledger_report_heading(report);

  r4text(out, r4row(out), r4col(out), " Nominal Ledger Analysis");
  const int row = r4next_row(out);
  r4text(out, row, 1, "From Account ");
  r4long(out, row, r4col(out), s.from_no, 4);
  // Counted once, as both ends of the range share this row.
  ++report.lines;
  r4text(out, row, 21, "To Account ");
  r4long(out, row, r4col(out), s.to_no, 4);

  NominalTotals account, grand;
  // The walk's previous number starts at 0: transactions of account 0 (a
  // range from 0) come first and get no heading of their own.
  LedgerWalk walk;
  // INV4 has to keep each account's transactions together, because a change of number starts a new
  // heading and balance.
  ledger_walk_start(books, walk, books.inv4, books.nl_no, report);
  while (ledger_walk_next(walk)) {
    if (walk.group_start()) {
      account_heading(books, report);
      // Only the account's totals restart; the grand totals run on through the range.
      account = NominalTotals{};
    }
    transaction_line(books, report, account, grand);
    ledger_page_check(report);
  }

  r4text(out, r4next_row(out), 49, " --------- --------- ---------");
  ++report.lines;
  const int totals = r4next_row(out);
  r4text(out, totals, 1, "Totals");
  ++report.lines;
  // With no transactions in the range these still print, as zeros.
  r4double(out, totals, 49, grand.debit, 10, 2);
  r4double(out, totals, 59, grand.credit, 10, 2);
  r4double(out, totals, 69, grand.debit - grand.credit, 10, 2);
  r4text(out, r4next_row(out), 49, " ========= ========= =========");
  ledger_report_end(report);
}

void ledger_nominal_analysis_report(LedgerBooks& books) {
  ledger_run_report(books, kLedgerNominalAnalysisWindow, ledger_nominal_analysis_body);
}
