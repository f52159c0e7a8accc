// Opening the cashbook's books at start-up: the three tables (FCB3 without
// the whole-file lock), seven indexes and 23 fields in the program's fixed
// order, then each table and index named again to keep its reference.
// Whatever could not be opened is reported as it happens; then, rather than
// go on to menus that cannot work, the missing-books box names it and the
// program ends.
#include "fxcashbook/books/fx_books.h"

#include "dbkit/books/books.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"

void fx_open_books(FxBooks& books) {
  FxBooks& k = books;
  BooksOpening b;
  b.program = "fxcashbook";

  books_open_table(b, "FCB1");
  books_open_index(b, "FCBIND1");
  k.option = books_field(b, "OPTION");
  k.from_acc = books_field(b, "FROM_ACC");
  k.to_acc = books_field(b, "TO_ACC");
  k.from_per = books_field(b, "FROM_PER");
  k.to_per = books_field(b, "TO_PER");
  k.page = books_field(b, "PAGE");
  k.pause = books_field(b, "PAUSE");
  k.reptype = books_field(b, "REPTYPE");
  k.yourn = books_field(b, "YOURN");

  books_open_table(b, "FCB2");
  books_open_index(b, "FCBIND3");
  books_open_index(b, "FCBIND4");
  books_open_index(b, "FCBIND2");
  k.reference = books_field(b, "REFERENCE");
  k.cb_no = books_field(b, "CB_NO");
  k.date = books_field(b, "DATE");
  k.period = books_field(b, "PERIOD");
  k.details = books_field(b, "DETAILS");
  k.recdcurr = books_field(b, "RECDCURR");
  k.recd = books_field(b, "RECD");
  k.paidcurr = books_field(b, "PAIDCURR");
  k.paid = books_field(b, "PAID");
  k.nl_no = books_field(b, "NL_NO");
  k.bank_rec = books_field(b, "BANK_REC");

  books_open_table(b, "FCB3", true);
  books_open_index(b, "FCBIND6");
  books_open_index(b, "FCBIND7");
  books_open_index(b, "FCBIND5");
  k.allnames = books_field(b, "ALLNAMES");
  k.cashb_no = books_field(b, "CASHB_NO");
  k.nominal_no = books_field(b, "NOMINAL_NO");

  if (!books_complete(b)) books_refuse_to_start(b);

  // Every file is open: naming each again only gives its reference (and
  // makes the table current), leaving each table's order as it is.
  k.fcb1 = d4open_table("FCB1");
  k.fcbind1 = i4open_file("FCBIND1");
  k.fcb2 = d4open_table("FCB2");
  k.fcbind2 = i4open_file("FCBIND2");
  k.fcbind3 = i4open_file("FCBIND3");
  k.fcbind4 = i4open_file("FCBIND4");
  k.fcb3 = d4open_table("FCB3");
  k.fcbind5 = i4open_file("FCBIND5");
  k.fcbind6 = i4open_file("FCBIND6");
  k.fcbind7 = i4open_file("FCBIND7");
}
