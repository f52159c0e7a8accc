// What both investment reports work out for a stock: its sums over its
// transactions, the units held, the value carried forward at average cost
// and the profit or loss on sales; and the stock's lookup in the stock
// names table for its name and the user's two prices.
#pragma once

#include <cstdint>
#include <string>

#include "invledger/books/ledger_books.h"

struct StockFigures {
  double units_in = 0;   // STOCKIN
  double units_out = 0;  // STOCKOUT
  double bought = 0;     // PAID
  double sold = 0;       // RECEIVED

  // Adds the current INVEST2 record.
  void add(const LedgerBooks& books);

  double held() const { return units_in - units_out; }
  // Average cost applies only when both the cost and the units bought are
  // not 0; otherwise there is no value carried forward and no profit.
  bool costed() const { return bought != 0 && units_in != 0; }
  // (bought / units in) x units held, the division first; 0 when not costed.
  double carried_forward() const { return costed() ? bought / units_in * held() : 0; }
  // sold + value carried forward - bought; 0 when not costed.
  double profit() const { return costed() ? sold + carried_forward() - bought : 0; }
};

// A stock as the stock names table knows it.
struct StockName {
  bool found = false;
  std::string name;     // the first 15 characters of STNAME
  double pricea = 0;    // 0 when not found
  double priceb = 0;
};

// INVEST4 current on INV8, seek of `stockno`, found when the record the seek
// stopped on carries that STOCKNO; INVEST2 current again.
StockName stock_lookup(LedgerBooks& books, std::int32_t stockno);

// What a stock name line shows for a stock that has no name.
inline constexpr const char* kStockNotFound = " Not found ???? ???";
