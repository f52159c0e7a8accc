// "Transactions by Reference": every transaction in reference order, one
// line each with all its fields, the two column-heading lines repeated
// after each page break.
#include "dbkit/report/report.h"
#include "invledger/reports/ledger_account_bodies.h"
#include "invledger/reports/ledger_report_lines.h"
#include "invledger/reports/ledger_reports.h"

namespace {

constexpr const char* kPaperBox = "Press a key to continue..If printing change paper!";

void column_headings(LedgerReport& report) {
  R4Output& out = report.out;
  r4text(out, r4next_row(out), 0,
         "Ref    CB ST DATE  DETAILS          Sold   Received Bought Paid     NLNO REC");
  r4text(out, r4next_row(out), 0,
         "------ NO NO ------ --------------- ------ -------- ------ -------- ---- ---");
}

// Every field as stored in its table width, one column apart (NL_NO two
// and BANK_REC three columns after the field before).
void transaction_line(LedgerBooks& books, LedgerReport& report) {
  LedgerLineText line(0);
  line.stored(0, books.ref);
  line.stored(line.col() + 1, books.cashbook);
  line.stored(line.col() + 1, books.stockno);
  line.date(line.col() + 1, books.date, "DDMMYY", 6);
  line.stored(line.col() + 1, books.details);
  line.stored(line.col() + 1, books.stockout);
  line.stored(line.col() + 1, books.received);
  line.stored(line.col() + 1, books.stockin);
  line.stored(line.col() + 1, books.paid);
  line.stored(line.col() + 2, books.nl_no);
  line.stored(line.col() + 3, books.bank_rec);
  line.write(report.out, r4next_row(report.out));
  ++report.lines;
}

// This report's own page break: the column headings start every page, and
// the counter then stands at 3. Esc at its stop or pause ends the report
// there (the form feed and headings, written after it, are dropped).
void page_break(LedgerReport& report) {
  const LedgerSettings& s = report.settings;
  if (report.lines <= s.page) return;
  if (s.reptype == kLedgerScreen) {
    ledger_screen_stop(report);
  } else if (s.reptype == kLedgerPrinter) {
    if (s.pause == 1) ledger_key_at_pause(report, r4pause_box(report.out, kPaperBox));
    r4form_feed(report.out);
  } else {
    return;
  }
  column_headings(report);
  report.lines = 3;
}

}  // namespace

void ledger_reference_body(LedgerBooks& books, LedgerReport& report) {
  R4Output& out = report.out;
  r4text(out, 0, 0, " Transactions Summary Under Reference code.");
  ++report.lines;
  r4text(out, r4next_row(out), 0, "===============================================");
  ++report.lines;
  column_headings(report);
  report.lines += 2;

  LedgerWalk walk;
  ledger_walk_every(books, walk, books.inv2, report);
  while (ledger_walk_next(walk)) {
    transaction_line(books, report);
    page_break(report);
  }
  ledger_report_end(report);
}

void ledger_reference_report(LedgerBooks& books) {
  ledger_run_report(books, kLedgerListingWindow, ledger_reference_body);
}
