// The sums of one stock over its transactions and the lookup of its name
// and prices.
#include "invledger/reports/stock_figures.h"

#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"

void StockFigures::add(const LedgerBooks& books) {
  units_in += f4as_double(books.stockin);
  units_out += f4as_double(books.stockout);
  bought += f4as_double(books.paid);
  sold += f4as_double(books.received);
}

StockName stock_lookup(LedgerBooks& books, std::int32_t stockno) {
  StockName s;
  d4current(books.invest4);
  i4current(books.inv8);
  d4seek_number(stockno);
  if (f4as_int(books.stock_stockno) == stockno) {
    s.found = true;
    const char* t = f4as_text(books.stname);
    s.name = t ? std::string(t) : std::string();
    s.name.resize(15, ' ');
    s.pricea = f4as_double(books.pricea);
    s.priceb = f4as_double(books.priceb);
  }
  d4current(books.invest2);
  return s;
}
