// The routines behind the ledger's menu items. The data screens, pack,
// reindex, the reports and the file opening are the work of other parts of
// the program; until each is connected here its entry is an empty routine,
// so that the item can be highlighted and chosen and the menu comes back.
#include "invledger/ledger.h"

namespace {

// Not connected yet: the ledger's data files are not opened at start-up.
void open_files_pending() {}

// Not connected yet: each returns at once and the shell shows its menu again.
void names_screen_pending() {}
void cashbook_screen_pending() {}
void stock_names_screen_pending() {}
void option_screen_pending() {}
void pack_pending() {}
void reindex_pending() {}
void outstanding_report_pending() {}
void cashbook_analysis_report_pending() {}
void cashbook_balances_report_pending() {}
void nominal_analysis_report_pending() {}
void nominal_summary_report_pending() {}
void reference_report_pending() {}
void names_report_pending() {}
void investment_names_report_pending() {}
void stock_analysis_report_pending() {}
void stock_summary_report_pending() {}

}  // namespace

LedgerActions ledger_default_actions() {
  LedgerActions a{};
  a.open_files = open_files_pending;
  a.names_screen = names_screen_pending;
  a.cashbook_screen = cashbook_screen_pending;
  a.stock_names_screen = stock_names_screen_pending;
  a.option_screen = option_screen_pending;
  a.pack = pack_pending;
  a.reindex = reindex_pending;
  a.outstanding_report = outstanding_report_pending;
  a.cashbook_analysis_report = cashbook_analysis_report_pending;
  a.cashbook_balances_report = cashbook_balances_report_pending;
  a.nominal_analysis_report = nominal_analysis_report_pending;
  a.nominal_summary_report = nominal_summary_report_pending;
  a.reference_report = reference_report_pending;
  a.names_report = names_report_pending;
  a.investment_names_report = investment_names_report_pending;
  a.stock_analysis_report = stock_analysis_report_pending;
  a.stock_summary_report = stock_summary_report_pending;
  return a;
}

LedgerActions& ledger_actions() {
  static LedgerActions actions = ledger_default_actions();
  return actions;
}
