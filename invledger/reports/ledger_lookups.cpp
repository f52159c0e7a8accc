// The name lookups the ledger's reports share: the cashbook name line and
// title line (found on an exact match), the details or stock name and the
// nominal name (found when the record the seek stopped on carries the
// number). Each leaves its table on the lookup's index and INVEST2 current.
#include <string>

#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "invledger/reports/ledger_report_frame.h"

namespace {

// Makes `table` current on `index` and seeks `number`; the seek's result.
int seek_in(std::int16_t table, std::int16_t index, std::int32_t number) {
  d4current(table);
  i4current(index);
  return d4seek_number(number);
}

}  // namespace

void ledger_cashbook_name_line(LedgerBooks& books, LedgerReport& report) {
  ledger_cashbook_name_line_for(books, report, f4as_int(books.cashbook));
}

void ledger_cashbook_name_line_for(LedgerBooks& books, LedgerReport& report,
                                   std::int32_t cashbook) {
  if (r4stopped(report.out)) return;
  R4Output& out = report.out;
  bool found = seek_in(books.invest3, books.inv6, cashbook) == kD4Done;
  int row = r4next_row(out);
  if (found) {
    r4field(out, row, 1, books.names_cashbook);
    r4field(out, row, r4col(out) + 4, books.allnames);
  } else {
    r4text(out, row, 1, "Account not found");
  }
  d4current(books.invest2);
}

void ledger_cashbook_title_line(LedgerBooks& books, LedgerReport& report,
                                std::int32_t cashbook) {
  if (r4stopped(report.out)) return;
  R4Output& out = report.out;
  bool found = seek_in(books.invest3, books.inv6, cashbook) == kD4Done;
  int row = r4next_row(out);
  if (found) {
    r4text(out, row, 1, "  No ");
    r4field(out, row, r4col(out) + 1, books.names_cashbook);
    r4field(out, row, r4col(out) + 1, books.allnames);
  } else {
    r4long(out, row, 1, cashbook, 4);
    r4text(out, row, r4col(out) + 1, "Account not found");
    ++report.lines;
  }
  d4current(books.invest2);
}

void ledger_details_or_stock_name(LedgerBooks& books, LedgerReport& report) {
  if (r4stopped(report.out)) return;
  R4Output& out = report.out;
  std::int32_t stockno = f4as_int(books.stockno);
  if (stockno <= 0) {
    r4field(out, r4row(out), r4col(out) + 1, books.details);
    return;
  }
  seek_in(books.invest4, books.inv8, stockno);
  if (f4as_int(books.stock_stockno) == stockno)
    r4text(out, r4row(out), r4col(out) + 1, r4field_text(books.stname, 15));
  d4current(books.invest2);
}

void ledger_nominal_name(LedgerBooks& books, LedgerReport& report) {
  ledger_nominal_name_for(books, report, f4as_int(books.nl_no));
}

void ledger_nominal_name_for(LedgerBooks& books, LedgerReport& report, std::int32_t nl_no) {
  if (r4stopped(report.out)) return;
  R4Output& out = report.out;
  seek_in(books.invest3, books.inv7, nl_no);
  bool found = f4as_int(books.names_nl_no) == nl_no;
  int row = r4row(out);
  if (found) {
    r4long(out, row, r4col(out), nl_no, 3);
    r4text(out, row, r4col(out) + 1, r4field_text(books.allnames, 20));
  } else {
    r4text(out, row, r4col(out), " Not found ????     ");
  }
  d4current(books.invest2);
}
