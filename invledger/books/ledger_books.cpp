// Opening the ledger's books at start-up: the four tables, eight indexes and
// 25 fields in the program's fixed order. Whatever could not be opened is
// reported as it happens; then, rather than go on to menus that cannot
// work, the missing-books box names it and the program ends.
#include "invledger/books/ledger_books.h"

#include "dbkit/books/books.h"

void ledger_open_books(LedgerBooks& books) {
  LedgerBooks& k = books;
  BooksOpening b;
  b.program = "invledger";

  k.invest1 = books_open_table(b, "INVEST1");
  k.inv1 = books_open_index(b, "INV1");
  k.option = books_field(b, "OPTION");
  k.from_no = books_field(b, "FROM_NO");
  k.to_no = books_field(b, "TO_NO");
  k.page = books_field(b, "PAGE");
  k.pause = books_field(b, "PAUSE");
  k.reptype = books_field(b, "REPTYPE");
  k.yourn = books_field(b, "YOURN");

  k.invest2 = books_open_table(b, "INVEST2");
  k.inv3 = books_open_index(b, "INV3");
  k.inv4 = books_open_index(b, "INV4");
  k.inv5 = books_open_index(b, "INV5");
  k.inv2 = books_open_index(b, "INV2");
  k.ref = books_field(b, "REF");
  k.stockno = books_field(b, "STOCKNO");
  k.cashbook = books_field(b, "CASHBOOK");
  k.date = books_field(b, "DATE");
  k.details = books_field(b, "DETAILS");
  k.received = books_field(b, "RECEIVED");
  k.paid = books_field(b, "PAID");
  k.nl_no = books_field(b, "NL_NO");
  k.bank_rec = books_field(b, "BANK_REC");
  k.stockin = books_field(b, "STOCKIN");
  k.stockout = books_field(b, "STOCKOUT");

  k.invest3 = books_open_table(b, "INVEST3");
  k.inv6 = books_open_index(b, "INV6");
  k.inv7 = books_open_index(b, "INV7");
  k.allnames = books_field(b, "ALLNAMES");
  k.names_cashbook = books_field(b, "CASHBOOK");
  k.names_nl_no = books_field(b, "NL_NO");

  k.invest4 = books_open_table(b, "INVEST4");
  k.inv8 = books_open_index(b, "INV8");
  k.stname = books_field(b, "STNAME");
  k.stock_stockno = books_field(b, "STOCKNO");
  k.pricea = books_field(b, "PRICEA");
  k.priceb = books_field(b, "PRICEB");

  if (!books_complete(b)) books_refuse_to_start(b);
}
