// The routines behind the cashbook's menu items: the opening of the books at
// start-up, the data screens, reindex and pack, and the eight reports, each
// a plain routine of the program that receives the books.
#include "fxcashbook/books/fx_books.h"
#include "fxcashbook/fxcashbook.h"
#include "fxcashbook/maintenance/fx_maintenance.h"
#include "fxcashbook/reports/fx_reports.h"
#include "fxcashbook/screens/fx_screens.h"

FxActions fx_default_actions() {
  FxActions a{};
  a.open_books = fx_open_books;
  a.names_screen = fx_names_screen;
  a.cashbook_entry_screen = fx_cashbook_entry_screen;
  a.cashbook_browse_screen = fx_cashbook_browse_screen;
  a.option_screen = fx_option_screen;
  a.reindex = fx_reindex;
  a.pack = fx_pack;
  a.cashbook_analysis_report = fx_cashbook_analysis_report;
  a.cashbook_summary_report = fx_cashbook_summary_report;
  a.nominal_analysis_report = fx_nominal_analysis_report;
  a.nominal_summary_report = fx_nominal_summary_report;
  a.outstanding_report = fx_outstanding_report;
  a.reference_report = fx_reference_report;
  a.names_report = fx_names_report;
  a.trial_balance_report = fx_trial_balance_report;
  return a;
}

FxActions& fx_actions() {
  static FxActions actions = fx_default_actions();
  return actions;
}
