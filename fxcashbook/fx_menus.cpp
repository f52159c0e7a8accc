// The cashbook's two menus: their items, captions, hot keys and messages,
// where each menu stands, and which routine of the cashbook each item runs.
#include "dbkit/shell/shell.h"
#include "fxcashbook/fx_internal.h"
#include "fxcashbook/fxcashbook.h"

const char* const kFxNotice = "Currency and sterling cashbook";

namespace {

constexpr int kMain = 0;
constexpr int kReports = 1;
constexpr const char* kTitle = " Kestrow Foreign Cashbook  v1 ";
constexpr const char* kWaitMessage = "Please wait a few minutes .Depends on number of entries";
constexpr const char* kBackupMessage =
    "......................Remember to make a backup copy of your data today!";

// What an item runs: the routine held now in `slot` of the program's action
// table (tests replace entries).
template <FxRoutine FxActions::*slot>
constexpr ShellRoutine run = shell_table_routine<fx_actions, slot>;

// Data screens and maintenance go back to the main menu, reports to the
// reports menu.
constexpr ShellItem report(const char* text, char key, const char* message, ShellRoutine routine) {
  return shell_routine_item(text, key, message, routine, kReports);
}

constexpr ShellItem kMainItems[] = {
    shell_caption(nullptr),
    shell_caption("Use cursor keys and press enter    "),
    shell_caption(""),
    shell_caption("Enter or Browse:-"),
    shell_routine_item("1 Names", '1', nullptr, run<&FxActions::names_screen>),
    shell_routine_item("2 Enter Cashbook", '2', nullptr, run<&FxActions::cashbook_entry_screen>),
    shell_routine_item("3 Enter & Browse Cashbook", '3', nullptr,
                       run<&FxActions::cashbook_browse_screen>),
    shell_routine_item("4 Options & Setup  etc", '4', "Modify option before reviewing reports",
                       run<&FxActions::option_screen>),
    shell_caption(""),
    shell_menu_item("5 Reports Menu", '5', nullptr, kReports),
    shell_caption(""),
    shell_caption("Other:-"),
    shell_routine_item("R Reindex Options,Cashbook & Names", 'R', kWaitMessage,
                       run<&FxActions::reindex>),
    shell_routine_item("P Pack items awaiting deletion", 'P', kWaitMessage, run<&FxActions::pack>),
    shell_quit_item("Q Quit", 'Q', kBackupMessage),
};

constexpr ShellItem kReportItems[] = {
    shell_caption(nullptr),
    shell_caption("Use cursor keys and press enter  "),
    shell_caption(""),
    shell_caption("Reports:-"),
    report("1 Cash Book Analysed by Cash Book", '1', "In cashbook number order",
           run<&FxActions::cashbook_analysis_report>),
    report("2 Cash Book Summary", '2', "In cashbook number order",
           run<&FxActions::cashbook_summary_report>),
    report("3 Nominal Ledger Analysis", '3',
           "Print report for VAT. Screen report truncates VAT analysis !",
           run<&FxActions::nominal_analysis_report>),
    report("4 Nominal Ledger Summary", '4', nullptr, run<&FxActions::nominal_summary_report>),
    report("5 Outstanding Cheques & Receipts", '5', nullptr, run<&FxActions::outstanding_report>),
    report("6 Transactions by Reference", '6', "Print report for full analysis.",
           run<&FxActions::reference_report>),
    report("7 Names", '7', "Reports in Names order,Cashbook No order & nominal No order.",
           run<&FxActions::names_report>),
    shell_routine_item("8 Trial Balance", '8', nullptr, run<&FxActions::trial_balance_report>,
                       kReports),
    shell_caption(""),
    shell_menu_item("Q Quit Reports Menu", 'Q', kBackupMessage, kMain),
};

constexpr ShellMenu kMenus[] = {{kTitle, kMainItems}, {kTitle, kReportItems}};

}  // namespace

// Every action runs on the backdrop (pack writes on it); Quit clears the
// screen again once the books are closed.
const ShellProgram kFxShell = {
    .menus = kMenus,
    .notice = kFxNotice,
    .item_width = 35,
    .backdrop_last_row = 23,
    .menu_row = 2,
    .menu_col = 20,
    .routines_on_backdrop = true,
    .clear_after_closing_books = true,
    .start = run<&FxActions::open_books>,
};
