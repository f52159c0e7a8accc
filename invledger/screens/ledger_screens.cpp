// The ledger's four data screens: for each, its table, the order it opens
// in, and the windows, titles, headings, labels, pictures and messages of
// its list and its form.
#include "invledger/screens/ledger_screens.h"

#include "invledger/screens/data_screen.h"
#include "invledger/screens/screen_layout.h"

namespace {

using B = LedgerBooks;

// --- The option record (INVEST1) ---------------------------------------------

constexpr LayoutWindow kOptionListWindow{
    1, 0, 14, 78, " There should be only one option entry ", 135, true, true};
constexpr LayoutWindow kOptionFormWindow{
    1, 0, 23, 78, " Use this screen to enter or modify data ", 7, true, true};

constexpr const char* kRangeMessage = "For Analysis & Account Summary reports only.";

const ListColumn kOptionColumns[] = {
    {"Opt ", 0, &B::option, 1, 0, 1},
    {"From Acc ", 4, &B::from_no, 4},
    {"To Acc ", 15, &B::to_no, 15},
    {"Page ", 23, &B::page, 23},
    {"Pause ", 29, &B::pause, 29},
    {"Reptype", 36, &B::reptype, 36},
    {"Yourname", 44, &B::yourn, 44},
};

const FormLine kOptionForm[] = {
    {2, "Option ", &B::option, 20, nullptr, "Enter 1 here -ONLY one record needed"},
    {3, "Your Name", &B::yourn, 20},
    {4, "From Account No", &B::from_no, 20, nullptr, kRangeMessage},
    {5, "To Account No", &B::to_no, 20, nullptr, kRangeMessage},
    {6, "Break  at line no", &B::page, 20, nullptr, "Try 23 for screen, 54 or 60 for printer . "},
    {7, "Pause at line ", &B::pause, 30, nullptr, "Enter 1 if you wish to pause at page break"},
    {8, "Report type ", &B::reptype, 30, nullptr, "Enter 0 for screen or 1 for printer"},
    {10, "NB MODIFY THIS RECORD to change your reporting requirements"},
    {11, "ie Report type 0 for screen or 1 for printer"},
};

std::int16_t option_list() {
  return ledger_lay_list(kOptionListWindow, kOptionColumns, ledger_screen_books());
}
std::int16_t option_form() {
  return ledger_lay_form(kOptionFormWindow, kOptionForm, ledger_screen_books());
}

// --- Cashbook and investments (INVEST2) ----------------------------------------

constexpr LayoutWindow kCashbookListWindow{
    1, 0, 23, 79, " Browse Cashbook Data ", 7, true, true};
constexpr LayoutWindow kCashbookFormWindow{
    1, 0, 23, 50, " Ue this screen to enter data ", 7, true, false};

// Every heading stands at its field's column; the date is not listed.
const ListColumn kCashbookColumns[] = {
    {"Ref  ", 0, &B::ref, 0},
    {"CBNO", 7, &B::cashbook, 7},
    {"STNO", 12, &B::stockno, 12},
    {"Details", 17, &B::details, 17},
    {" Sold", 33, &B::stockout, 33},
    {"Recd", 40, &B::received, 40},
    {" Bought", 50, &B::stockin, 50},
    {" Paid", 57, &B::paid, 57},
    {"NL", 67, &B::nl_no, 67},
    {"Rec", 72, &B::bank_rec, 72},
};

const FormLine kCashbookForm[] = {
    {2, "Reference", &B::ref, 20},
    {3, "Cashbook Number", &B::cashbook, 20, nullptr,
     "Enter from 1 to 99>>use 98 for journals,99 for opening balances "},
    {4, "INVESTMENT/STOCK ACCOUNT NO", &B::stockno, 30, nullptr,
     "Enter from 1 to 99 for investments or 0 for non investment transactions."},
    {5, "Date ", &B::date, 20, "DD/MM/YY", "DD/MM/YY format ie 30 12 90 (30 Dec 90)"},
    {6, "Details", &B::details, 20},
    {8, "No of units sold", &B::stockout, 30},
    {10, "DR Net Amount Receivable", &B::received, 30, nullptr,
     "Usage:-Cashbook Receipts, jnls etc"},
    {12, "No of units bought", &B::stockin, 35},
    {14, "CR  Amount Payable", &B::paid, 35, nullptr, "Usage:-Cashbook Payments,journal etc"},
    {16, "Nominal Account No", &B::nl_no, 32},
    {17, "Bank  reconciliation", &B::bank_rec, 32},
    {18, "NB Press return to enter 0 defaults"},
    {19, "NB Single entry transactions only."},
};

std::int16_t cashbook_list() {
  return ledger_lay_list(kCashbookListWindow, kCashbookColumns, ledger_screen_books());
}
std::int16_t cashbook_form() {
  return ledger_lay_form(kCashbookFormWindow, kCashbookForm, ledger_screen_books());
}

// --- Cashbook and nominal names (INVEST3) --------------------------------------

// Its last column lies left of its first: the list reaches the screen's
// right edge.
constexpr LayoutWindow kNamesListWindow{1, 51, 23, 26, " Browse names  ", 7, false, false};
constexpr LayoutWindow kNamesFormWindow{1, 0, 23, 50, "Enter or modify data", 7, true, false};

const ListColumn kNamesColumns[] = {
    {"Allnames ", 1, &B::allnames, 1, 20, 15},
    {"CB", 18, &B::names_cashbook, 18},
    {"Nom", 23, &B::names_nl_no, 23},
};

const FormLine kNamesForm[] = {
    {2, "Cashbook Number", &B::names_cashbook, 20, nullptr,
     "Use the INV6 Index to browse cashbook names"},
    {4, "Nominal Account No", &B::names_nl_no, 20, nullptr,
     "Use the INV7 Index to browse nominal names"},
    {6, "Allnames ", &B::allnames, 20, nullptr, "This is used for Cashbook and Nominal Names"},
    {8, "NB. Use Select to change between nominal"},
    {9, "& cashbook names."},
};

std::int16_t names_list() {
  return ledger_lay_list(kNamesListWindow, kNamesColumns, ledger_screen_books());
}
std::int16_t names_form() {
  return ledger_lay_form(kNamesFormWindow, kNamesForm, ledger_screen_books());
}

// --- Stock names and valuations (INVEST4) ---------------------------------------

constexpr LayoutWindow kStockListWindow{1, 38, 23, 79, " Browse Stock Names  ", 7, false, false};
constexpr LayoutWindow kStockFormWindow{1, 0, 23, 37, "Enter or modify data", 7, true, false};

// The sales value stands one column right of its heading.
const ListColumn kStockColumns[] = {
    {" Names ", 0, &B::stname, 1, 20, 15},
    {"No", 16, &B::stock_stockno, 16},
    {"CostVal", 21, &B::pricea, 21},
    {"SalesVal", 30, &B::priceb, 31},
};

constexpr std::int16_t kStockFieldCol = 15;
const FormLine kStockForm[] = {
    {2, "Stock Name", &B::stname, kStockFieldCol},
    {4, "Stock No", &B::stock_stockno, kStockFieldCol},
    {6, "Cost Value ", &B::pricea, kStockFieldCol, nullptr,
     "This is used for revaluing stocks to lower of cost or market value."},
    {8, "Sales Value", &B::priceb, kStockFieldCol, nullptr,
     "This is for Valuing stocks at sales prices."},
    {12, "Stock is valued at average cost."},
};

std::int16_t stock_list() {
  return ledger_lay_list(kStockListWindow, kStockColumns, ledger_screen_books());
}
std::int16_t stock_form() {
  return ledger_lay_form(kStockFormWindow, kStockForm, ledger_screen_books());
}

// --- The screens ---------------------------------------------------------------

// The option record opens in INV1 order; the transactions in whichever order
// is current for them (INV2 after start-up, else the index of the last
// report, the reindex or the user's choice); the names always in
// nominal-number order, INV6 being made current before INV7; the stock
// names in INV8 order.
constexpr LedgerDataScreen kOptionScreen{&B::invest1, {&B::inv1, nullptr}, option_list,
                                         option_form};
constexpr LedgerDataScreen kCashbookScreen{&B::invest2, {nullptr, nullptr}, cashbook_list,
                                           cashbook_form};
constexpr LedgerDataScreen kNamesScreen{&B::invest3, {&B::inv6, &B::inv7}, names_list,
                                        names_form};
constexpr LedgerDataScreen kStockScreen{&B::invest4, {&B::inv8, nullptr}, stock_list,
                                        stock_form};

}  // namespace

void ledger_names_screen(LedgerBooks& books) { ledger_run_data_screen(books, kNamesScreen); }
void ledger_cashbook_screen(LedgerBooks& books) { ledger_run_data_screen(books, kCashbookScreen); }
void ledger_stock_names_screen(LedgerBooks& books) { ledger_run_data_screen(books, kStockScreen); }
void ledger_option_screen(LedgerBooks& books) { ledger_run_data_screen(books, kOptionScreen); }
