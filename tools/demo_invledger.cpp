// The ledger's demo books: cashbooks 1 and 2, journals (98) and opening
// balances (99); a dozen named nominal accounts and one without a name (15);
// five stocks bought and sold from 2021 to 2024, stock 4 only sold (no
// purchase before it), stock 2 sold beyond its holding, stock 5 without a
// name record, stock 3 with one price only, stock 6 (no name record
// either) a cost paid without units; reconciled and outstanding receipts
// and payments (one with a reversed mark below 0); a receipt in cashbook 3,
// which has no name, analysed to no nominal account (0); equal references
// kept in record order.
#include "tools/books_demo.h"

std::vector<DemoTable> invledger_demo_books() {
  std::vector<DemoTable> books;
  // OPTION YOURN FROM_NO TO_NO PAGE PAUSE REPTYPE
  books.push_back({"INVEST1", {{"1", "Sample User", "1", "99", "23", "0", "0"}}});
  // REF CASHBOOK STOCKNO DATE DETAILS STOCKOUT RECEIVED STOCKIN PAID NL_NO BANK_REC
  books.push_back({"INVEST2",
                   {
                       {"OB001", "99", "0", "20210101", "Bank b/fwd", "0", "5000.00", "0", "0", "1", "1"},
                       {"OB002", "99", "0", "20210101", "Deposit b/fwd", "0", "12000.00", "0", "0", "1", "1"},
                       {"SAL001", "1", "0", "20210115", "Salary January", "0", "2100.00", "0", "0", "5", "1"},
                       {"CHQ101", "1", "0", "20210120", "Council tax", "0", "0", "0", "145.50", "6", "1"},
                       {"CHQ102", "1", "1", "20210203", "Buy N Water", "0", "0", "1000", "2150.00", "4", "1"},
                       {"CHQ103", "1", "2", "20210310", "Buy Allied", "0", "0", "500", "1800.00", "4", "1"},
                       {"DIV001", "1", "0", "20210630", "Dividend N Wtr", "0", "64.20", "0", "0", "2", "1"},
                       {"CHQ104", "1", "3", "20210915", "Buy Harbour", "0", "0", "2000", "1240.00", "4", "1"},
                       {"CHQ105", "1", "0", "20211012", "Car insurance", "0", "0", "0", "412.00", "8", "1"},
                       {"INT001", "2", "0", "20211231", "Interest", "0", "96.00", "0", "0", "3", "1"},
                       {"SLD001", "1", "1", "20220214", "Sell N Water", "400", "1020.00", "0", "0", "4", "1"},
                       {"CHQ106", "1", "1", "20220520", "Buy N Water", "0", "0", "600", "1500.00", "4", "1"},
                       {"SLD002", "1", "4", "20220701", "Sell Greenfield", "300", "450.00", "0", "0", "4", "1"},
                       {"CHQ107", "1", "5", "20220815", "Buy shares", "0", "0", "250", "500.00", "4", "1"},
                       {"INT002", "2", "0", "20221231", "Interest", "0", "140.25", "0", "0", "3", "1"},
                       {"JNL001", "98", "0", "20221231", "Tax deducted", "0", "0", "0", "28.05", "10", "1"},
                       {"JNL001", "98", "0", "20221231", "Tax deducted", "0", "28.05", "0", "0", "3", "1"},
                       {"SLD003", "1", "2", "20230118", "Sell Allied", "600", "2400.00", "0", "0", "4", "1"},
                       {"SLD004", "1", "5", "20230405", "Sell shares", "100", "260.00", "0", "0", "4", "0"},
                       {"CHQ108", "1", "0", "20230611", "Garage repairs", "0", "0", "0", "286.40", "7", "0"},
                       {"CHG001", "1", "0", "20231130", "Bank charges", "0", "0", "0", "12.50", "9", "1"},
                       {"CHQ111", "1", "0", "20231205", "Stopped cheque", "0", "0", "0", "60.00", "6", "-1"},
                       {"INT003", "2", "0", "20231231", "Interest", "0", "210.60", "0", "0", "3", "0"},
                       {"JNL002", "98", "0", "20231231", "Donation adjust", "0", "0", "0", "50.00", "12", "1"},
                       {"JNL002", "98", "0", "20231231", "Donation adjust", "0", "50.00", "0", "0", "6", "1"},
                       {"CHQ109", "1", "0", "20240110", "Tax payment", "0", "0", "0", "830.00", "10", "0"},
                       {"REC001", "1", "0", "20240215", "Gift received", "0", "100.00", "0", "0", "12", "0"},
                       {"CHQ110", "1", "0", "20240301", "Sundries", "0", "0", "0", "45.00", "15", "0"},
                       {"TFR001", "1", "0", "20240320", "To deposit", "0", "0", "0", "1000.00", "11", "1"},
                       {"TFR001", "2", "0", "20240320", "From current", "0", "1000.00", "0", "0", "11", "1"},
                       {"WDL001", "2", "0", "20240402", "Withdrawal", "0", "0", "0", "500.00", "15", "0"},
                       {"SAL002", "1", "0", "20240425", "Salary April", "0", "2250.00", "0", "0", "5", "0"},
                       {"UNA001", "3", "0", "20240430", "Unidentified", "0", "15.00", "0", "0", "0", "0"},
                       {"FEE001", "1", "6", "20240415", "Rights fee", "0", "0", "0", "25.00", "4", "0"},
                   }});
  // ALLNAMES CASHBOOK NL_NO
  books.push_back({"INVEST3",
                   {
                       {"Current Account", "1", "0"},
                       {"Deposit Account", "2", "0"},
                       {"Journals", "98", "0"},
                       {"Opening Balances", "99", "0"},
                       {"Capital Account", "0", "1"},
                       {"Dividends Received", "0", "2"},
                       {"Interest Received", "0", "3"},
                       {"Investments", "0", "4"},
                       {"Salary", "0", "5"},
                       {"Household Expenses", "0", "6"},
                       {"Motor Expenses", "0", "7"},
                       {"Insurance", "0", "8"},
                       {"Bank Charges", "0", "9"},
                       {"Income Tax", "0", "10"},
                       {"Transfers", "0", "11"},
                       {"Gifts & Donations", "0", "12"},
                   }});
  // STNAME STOCKNO PRICEA PRICEB
  books.push_back({"INVEST4",
                   {
                       {"Northern Water plc", "1", "2.1500", "2.4200"},
                       {"Allied Mills", "2", "3.4000", "3.9000"},
                       {"Harbour Shipping", "3", "0.6500", "0"},
                       {"Greenfield Mining", "4", "1.2000", "1.5500"},
                   }});
  return books;
}
