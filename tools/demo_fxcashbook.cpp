// The cashbook's demo books: cash book 1 kept in euros and cash book 2 in
// US dollars, each receipt and payment with its sterling value, over the
// twelve periods of the year from April 2024 to March 2025, a small cash
// book 3 without a name whose items have all cleared, and a card account
// (cash book 4) that pays out more than it takes in; several named nominal
// accounts and one without a name (750), one whose currency amounts cancel
// out (800) and one whose currency balance is a debit while its sterling
// balance is a credit (900); items cleared in the period after they were
// entered, those of the last two periods and a few others outstanding (one
// with a reversed mark below 0).
#include <cmath>
#include <cstdio>

#include "tools/books_demo.h"

namespace {

std::string money(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string two_digits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// Period 1 is April 2024, period 12 March 2025.
std::string period_date(int period, int day) {
  int month = (period + 2) % 12 + 1;
  int year = period <= 9 ? 2024 : 2025;
  return std::to_string(year) + two_digits(month) + two_digits(day);
}

// Currency units to the pound in each period: fixed so the books are the
// same wherever and whenever they are made.
double rate(int cash_book, int period) {
  return cash_book == 1 ? 1.15 + 0.005 * period : 1.24 + 0.004 * period;
}

struct Item {
  int cash_book;
  int day;
  const char* reference;  // the period's two digits follow
  const char* details;
  double amount;          // in the cash book's currency
  bool receipt;
  int nominal;
};

}  // namespace

std::vector<DemoTable> fxcashbook_demo_books() {
  std::vector<DemoTable> books;
  // OPTION YOURN FROM_ACC TO_ACC FROM_PER TO_PER PAGE PAUSE REPTYPE
  books.push_back({"FCB1", {{"1", "Sample User", "1", "999", "1", "12", "23", "0", "0"}}});

  // REFERENCE CB_NO DATE PERIOD DETAILS RECDCURR RECD PAIDCURR PAID NL_NO BANK_REC
  DemoTable fcb2{"FCB2", {}};
  const Item items[] = {
      {1, 3, "R1", "Sales invoice", 4200.00, true, 100},
      {1, 9, "C1", "Office rent", 1150.00, false, 200},
      {2, 12, "R2", "Consultancy fee", 2600.00, true, 500},
      {2, 18, "C2", "Travel", 385.40, false, 300},
      {1, 27, "B1", "Bank charges", 14.50, false, 400},
  };
  for (int period = 1; period <= 12; ++period) {
    for (const Item& it : items) {
      // Travel every other period; consultancy in the first of each quarter.
      if (it.nominal == 300 && period % 2 == 0) continue;
      if (it.nominal == 500 && period % 3 != 1) continue;
      double currency = it.amount + 10.0 * (period - 1) * (it.receipt ? 1 : 0.5);
      double sterling = std::round(currency / rate(it.cash_book, period) * 100.0) / 100.0;
      // Cleared in the next period, except the last two periods' items and
      // the bank charges of period 6.
      bool outstanding = period >= 11 || (it.nominal == 400 && period == 6);
      std::string cleared = outstanding ? "0" : std::to_string(period + 1);
      std::string reference = std::string(it.reference) + two_digits(period);
      fcb2.rows.push_back({reference, std::to_string(it.cash_book), period_date(period, it.day),
                           std::to_string(period), it.details,
                           it.receipt ? money(currency) : "0", it.receipt ? money(sterling) : "0",
                           it.receipt ? "0" : money(currency), it.receipt ? "0" : money(sterling),
                           std::to_string(it.nominal), cleared});
    }
  }
  // Capital paid in at the start, a transfer between the cash books in
  // period 7 (one reference, two entries) and an item for a nominal account
  // without a name.
  fcb2.rows.insert(fcb2.rows.begin(),
                   {{"OPEN01", "1", "20240401", "1", "Capital in", "20000.00", "17316.02", "0",
                     "0", "600", "1"},
                    {"OPEN02", "2", "20240401", "1", "Capital in", "10000.00", "8038.59", "0",
                     "0", "600", "1"}});
  fcb2.rows.push_back({"TFR07", "1", "20241015", "7", "To dollar acc", "0", "0", "3000.00",
                       "2535.50", "700", "8"});
  fcb2.rows.push_back({"TFR07", "2", "20241015", "7", "From euro acc", "3550.00", "2791.10",
                       "0", "0", "700", "8"});
  fcb2.rows.push_back({"MISC09", "2", "20241220", "9", "Sundry refund", "120.00", "93.50", "0",
                       "0", "750", "0"});
  // A reversed clearing mark (below 0) still counts as outstanding.
  fcb2.rows.push_back({"C10X", "1", "20250118", "10", "Stopped cheque", "0", "0", "75.00",
                       "62.24", "200", "-1"});
  // Cash book 3 has no name record and every item of it has cleared.
  fcb2.rows.push_back({"PC0101", "3", "20240405", "1", "Float in", "500.00", "432.90", "0",
                       "0", "600", "1"});
  fcb2.rows.push_back({"PC0102", "3", "20240520", "2", "Postage", "0", "0", "42.60", "36.72",
                       "400", "2"});
  // A suspense item entered and taken out again: nothing left in currency
  // or in sterling.
  fcb2.rows.push_back({"SUS05A", "1", "20240810", "5", "Unknown receipt", "250.00", "212.50",
                       "0", "0", "800", "6"});
  fcb2.rows.push_back({"SUS05B", "1", "20240822", "5", "Refund unknown", "0", "0", "250.00",
                       "212.50", "800", "6"});
  // Exchange differences: a currency payment worth little in sterling and a
  // sterling-only receipt, so that the account is a debit in currency and a
  // credit in sterling.
  fcb2.rows.push_back({"FX08", "2", "20241125", "8", "Exchange loss", "0", "0", "5.00", "1.00",
                       "900", "9"});
  fcb2.rows.push_back({"FX08G", "2", "20241126", "8", "Exchange gain", "0", "4.00", "0", "0",
                       "900", "9"});
  // The card account: paid out more than it took in, a credit balance.
  fcb2.rows.push_back({"CARD01", "4", "20241104", "8", "Train tickets", "0", "0", "300.00",
                       "255.00", "300", "9"});
  fcb2.rows.push_back({"CARD02", "4", "20241118", "8", "Office supplies", "0", "0", "120.00",
                       "102.00", "200", "0"});
  fcb2.rows.push_back({"CARD03", "4", "20241129", "8", "Card refund", "100.00", "85.00", "0",
                       "0", "100", "9"});
  // No amount is written "0.00", as the table keeps it with its decimals.
  for (std::vector<std::string>& row : fcb2.rows)
    for (std::size_t amount = 5; amount <= 8; ++amount)
      if (row[amount] == "0") row[amount] = "0.00";
  books.push_back(std::move(fcb2));

  // ALLNAMES CASHB_NO NOMINAL_NO
  books.push_back({"FCB3",
                   {
                       {"Euro Account", "1", "0"},
                       {"Dollar Account", "2", "0"},
                       {"Sales", "0", "100"},
                       {"Office Rent", "0", "200"},
                       {"Travel", "0", "300"},
                       {"Bank Charges", "0", "400"},
                       {"Consultancy", "0", "500"},
                       {"Capital", "0", "600"},
                       {"Transfers", "0", "700"},
                       {"Suspense", "0", "800"},
                       {"Exchange Diff", "0", "900"},
                       {"Card Account", "4", "0"},
                   }});
  return books;
}
