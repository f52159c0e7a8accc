// The routines behind the ledger's menu items: the file opening at start-up,
// the data screens, pack and reindex, and the ten reports, each a plain
// routine of the program that receives the books.
#include "invledger/ledger.h"

#include "invledger/books/ledger_books.h"
#include "invledger/maintenance/ledger_maintenance.h"
#include "invledger/reports/ledger_reports.h"
#include "invledger/screens/ledger_screens.h"

LedgerActions ledger_default_actions() {
  LedgerActions a{};
  a.open_files = ledger_open_books;
  a.names_screen = ledger_names_screen;
  a.cashbook_screen = ledger_cashbook_screen;
  a.stock_names_screen = ledger_stock_names_screen;
  a.option_screen = ledger_option_screen;
  a.pack = ledger_pack;
  a.reindex = ledger_reindex;
  a.outstanding_report = ledger_outstanding_report;
  a.cashbook_analysis_report = ledger_cashbook_analysis_report;
  a.cashbook_balances_report = ledger_cashbook_balances_report;
  a.nominal_analysis_report = ledger_nominal_analysis_report;
  a.nominal_summary_report = ledger_nominal_summary_report;
  a.reference_report = ledger_reference_report;
  a.names_report = ledger_names_report;
  a.investment_names_report = ledger_investment_names_report;
  a.stock_analysis_report = ledger_stock_analysis_report;
  a.stock_summary_report = ledger_stock_summary_report;
  return a;
}

LedgerActions& ledger_actions() {
  static LedgerActions actions = ledger_default_actions();
  return actions;
}
