// The ledger's two menus: their items, captions, hot keys and messages,
// where each menu stands, and which routine of the ledger each item runs.
#include "dbkit/shell/shell.h"
#include "invledger/ledger.h"
#include "invledger/ledger_internal.h"

const char* const kLedgerNotice = "Cashbook and investment ledger";

namespace {

constexpr int kMain = 0;
constexpr int kReports = 1;
constexpr const char* kMainTitle = " Kestrow Investment Ledger v6a ";
constexpr const char* kReportsTitle = " Kestrow Investment Ledger v6a Reports ";
constexpr const char* kBackupMessage =
    "......................Remember to make a backup copy of your data today!";

// What an item runs: the routine held now in `slot` of the program's action
// table (tests replace entries).
template <LedgerRoutine LedgerActions::*slot>
constexpr ShellRoutine run = shell_table_routine<ledger_actions, slot>;

// Data screens and maintenance go back to the main menu, reports to the
// reports menu.
constexpr ShellItem report(const char* text, char key, const char* message, ShellRoutine routine) {
  return shell_routine_item(text, key, message, routine, kReports);
}

constexpr ShellItem kMainItems[] = {
    shell_caption(nullptr),
    shell_caption("Use cursor keys and press enter. "),
    shell_caption(""),
    shell_caption("Enter or Browse :-"),
    shell_routine_item("Names", 'N', nullptr, run<&LedgerActions::names_screen>),
    shell_routine_item("Cashbook & Investments", 'C', nullptr,
                       run<&LedgerActions::cashbook_screen>),
    shell_routine_item("Stock Names & User Valuations", 'S', nullptr,
                       run<&LedgerActions::stock_names_screen>),
    shell_routine_item("Options", 'O', "Modify option before reviewing reports",
                       run<&LedgerActions::option_screen>),
    shell_caption(""),
    shell_menu_item("Reports Menu", 'R', nullptr, kReports),
    shell_caption(""),
    shell_caption("Other :-"),
    shell_routine_item("Pack items awiting deletion", 'P',
                       "Program removes items awaiting deletion,Backup data before using",
                       run<&LedgerActions::pack>),
    // Reindex keeps the menu on show while it works.
    shell_keeping_menu(shell_routine_item("Reindex Options,Accounts & Names", 'R',
                                          "Please wait a few minutes .Depends on number of entries",
                                          run<&LedgerActions::reindex>)),
    shell_quit_item("Quit", 'Q', kBackupMessage),
};

constexpr ShellItem kReportItems[] = {
    shell_caption("Use cursor keys and press enter. "),
    shell_caption(""),
    report("Outstanding Cheques & Receipts", 'O', nullptr, run<&LedgerActions::outstanding_report>),
    report("Cashbook Analysis", 'C', nullptr, run<&LedgerActions::cashbook_analysis_report>),
    report("Cashbook Balances", 'C', nullptr, run<&LedgerActions::cashbook_balances_report>),
    report("Nominal  Ledger Analysis", 'N', nullptr, run<&LedgerActions::nominal_analysis_report>),
    report("Nominal  Ledger Summary", 'N', nullptr, run<&LedgerActions::nominal_summary_report>),
    report("Transactions by Reference", 'T', nullptr, run<&LedgerActions::reference_report>),
    report("Names", 'N', nullptr, run<&LedgerActions::names_report>),
    report("Investment Names", 'I', nullptr, run<&LedgerActions::investment_names_report>),
    report("Investment Stock Analysis", 'I', nullptr, run<&LedgerActions::stock_analysis_report>),
    report("Investment Stock Summary", 'I', "Print report for full analysis.",
           run<&LedgerActions::stock_summary_report>),
    shell_caption(""),
    shell_menu_item("Quit Reports menu", 'Q', kBackupMessage, kMain),
};

constexpr ShellMenu kMenus[] = {{kMainTitle, kMainItems}, {kReportsTitle, kReportItems}};

}  // namespace

// The ledger's routines run on whichever window closing the menu leaves
// current (pack makes the backdrop current itself); Quit leaves the screen
// as closing the books leaves it.
const ShellProgram kLedgerShell = {
    .menus = kMenus,
    .notice = kLedgerNotice,
    .item_width = 33,
    .backdrop_last_row = 22,
    .menu_row = 5,
    .menu_col = 20,
    .routines_on_backdrop = false,
    .clear_after_closing_books = false,
    .start = run<&LedgerActions::open_files>,
};
