// Expected report lines built from the columns a layout gives: each piece
// of text at its column, blanks before it as a device writes them, nothing
// after the last piece. Also the small books most report tests share.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/invledger/report_books_fixture.h"

namespace ledgertest {

// The line with each text placed at its column (columns ascending).
inline std::string at(const std::vector<std::pair<int, std::string>>& pieces) {
  std::string line;
  for (const auto& [col, text] : pieces) {
    if (static_cast<int>(line.size()) < col) line.resize(static_cast<std::size_t>(col), ' ');
    line.resize(static_cast<std::size_t>(col));
    line += text;
  }
  return line;
}

// The four heading lines of the frame for the user "A N Other", the last
// one followed by `title`.
inline std::vector<std::string> heading(const std::string& title = "") {
  return {"", " KESTROW  INVESTMENT LEDGER v6a  Cashbook and investment ledger",
          " Date & Time 09/03/24    14:05:07", " A N Other      " + title};
}

inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Two cashbooks and five transactions: cashbook 1 is named, cashbook 2 is
// not; nominal accounts 12 and 20 are named, 30, 31 and 99 are not; stock
// 5 has a name, stock 7 has none. R001 and R005 are reconciled; R001 is an
// opening balance.
inline std::vector<Txn> small_transactions() {
  return {
      {"R001", 1, 0, "20240105", "Opening balance", 0, 500.00, 0, 0, 99, 1},
      {"R002", 1, 5, "20240110", "Buy shares", 0, 0, 100, 120.50, 30, 0},
      {"R003", 1, 0, "20240112", "Dividend", 0, 30.25, 0, 0, 12, 0},
      {"R004", 2, 7, "20240201", "Sell other", 10, 45.00, 0, 0, 31, 0},
      {"R005", 2, 0, "20240202", "Charges", 0, 0, 0, 2.50, 20, 2},
  };
}
inline std::vector<Name> small_names() {
  return {{"Bank Current", 1, 0}, {"Dividends Received", 0, 12}, {"Bank Charges", 0, 20}};
}
inline std::vector<Stock> small_stocks() {
  return {{"Northwind Trading Co", 5, 1.2345, 2.5}};
}

}  // namespace ledgertest
