// The ledger's books: the references of its four tables, eight indexes and
// 25 fields, looked up once at start-up and handed to every screen, report
// and maintenance action for the whole run.
#pragma once

#include <cstdint>

struct LedgerBooks {
  // Tables.
  std::int16_t invest1 = -1;  // the option record
  std::int16_t invest2 = -1;  // transactions
  std::int16_t invest3 = -1;  // cashbook and nominal names
  std::int16_t invest4 = -1;  // stock names and valuations
  // Indexes: INV1 on INVEST1; INV2 to INV5 on INVEST2; INV6, INV7 on
  // INVEST3; INV8 on INVEST4.
  std::int16_t inv1 = -1, inv2 = -1, inv3 = -1, inv4 = -1;
  std::int16_t inv5 = -1, inv6 = -1, inv7 = -1, inv8 = -1;

  // INVEST1 fields.
  std::int32_t option = -1, yourn = -1, from_no = -1, to_no = -1;
  std::int32_t page = -1, pause = -1, reptype = -1;
  // INVEST2 fields.
  std::int32_t ref = -1, stockno = -1, cashbook = -1, date = -1, details = -1;
  std::int32_t received = -1, paid = -1, nl_no = -1, bank_rec = -1;
  std::int32_t stockin = -1, stockout = -1;
  // INVEST3 fields (CASHBOOK and NL_NO of the names table).
  std::int32_t allnames = -1, names_cashbook = -1, names_nl_no = -1;
  // INVEST4 fields (STOCKNO of the stock names table).
  std::int32_t stname = -1, stock_stockno = -1, pricea = -1, priceb = -1;
};

// Start-up step 3: opens the tables and indexes in the program's fixed order
// and looks up every field, reporting each failure as it happens. When any
// file or field is missing it says which and how to mend the books, then
// ends the program with status 1.
void ledger_open_books(LedgerBooks& books);
