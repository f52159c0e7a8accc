// The ledger's two menus: their items, captions, hot keys and messages, how
// each menu is built and placed on its backdrop, and what choosing an item
// does to the menu's windows before and after its routine runs.
#include <cstring>
#include <string>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/table/d4.h"
#include "dbkit/window/window.h"
#include "invledger/ledger.h"
#include "invledger/ledger_internal.h"

const char* const kLedgerNotice = "Cashbook and investment ledger";

namespace {

constexpr int kItemWidth = 33;
constexpr const char* kMainTitle = " Kestrow Investment Ledger v6a ";
constexpr const char* kReportsTitle = " Kestrow Investment Ledger v6a Reports ";
// Double lines across, single lines down.
constexpr const char* kMenuFrame = "\315\315\263\263\325\270\324\276";
constexpr const char* kBackupMessage =
    "......................Remember to make a backup copy of your data today!";

enum class Kind {
  kCaption,
  kScreen,     // data screens and pack: back to the main menu
  kReindex,    // keeps the menu on show while it works
  kReport,     // back to the reports menu
  kToReports,  // "Reports Menu"
  kToMain,     // "Quit Reports menu"
  kQuit,
};

struct ItemSpec {
  const char* text;
  Kind kind;
  char hot_key;
  const char* message;
  LedgerRoutine LedgerActions::*routine;
};

const ItemSpec kMainItems[] = {
    {nullptr, Kind::kCaption, 0, nullptr, nullptr},  // the notice
    {"Use cursor keys and press enter. ", Kind::kCaption, 0, nullptr, nullptr},
    {"", Kind::kCaption, 0, nullptr, nullptr},
    {"Enter or Browse :-", Kind::kCaption, 0, nullptr, nullptr},
    {"Names", Kind::kScreen, 'N', nullptr, &LedgerActions::names_screen},
    {"Cashbook & Investments", Kind::kScreen, 'C', nullptr, &LedgerActions::cashbook_screen},
    {"Stock Names & User Valuations", Kind::kScreen, 'S', nullptr,
     &LedgerActions::stock_names_screen},
    {"Options", Kind::kScreen, 'O', "Modify option before reviewing reports",
     &LedgerActions::option_screen},
    {"", Kind::kCaption, 0, nullptr, nullptr},
    {"Reports Menu", Kind::kToReports, 'R', nullptr, nullptr},
    {"", Kind::kCaption, 0, nullptr, nullptr},
    {"Other :-", Kind::kCaption, 0, nullptr, nullptr},
    {"Pack items awiting deletion", Kind::kScreen, 'P',
     "Program removes items awaiting deletion,Backup data before using", &LedgerActions::pack},
    {"Reindex Options,Accounts & Names", Kind::kReindex, 'R',
     "Please wait a few minutes .Depends on number of entries", &LedgerActions::reindex},
    {"Quit", Kind::kQuit, 'Q', kBackupMessage, nullptr},
};

const ItemSpec kReportItems[] = {
    {"Use cursor keys and press enter. ", Kind::kCaption, 0, nullptr, nullptr},
    {"", Kind::kCaption, 0, nullptr, nullptr},
    {"Outstanding Cheques & Receipts", Kind::kReport, 'O', nullptr,
     &LedgerActions::outstanding_report},
    {"Cashbook Analysis", Kind::kReport, 'C', nullptr, &LedgerActions::cashbook_analysis_report},
    {"Cashbook Balances", Kind::kReport, 'C', nullptr, &LedgerActions::cashbook_balances_report},
    {"Nominal  Ledger Analysis", Kind::kReport, 'N', nullptr,
     &LedgerActions::nominal_analysis_report},
    {"Nominal  Ledger Summary", Kind::kReport, 'N', nullptr, &LedgerActions::nominal_summary_report},
    {"Transactions by Reference", Kind::kReport, 'T', nullptr, &LedgerActions::reference_report},
    {"Names", Kind::kReport, 'N', nullptr, &LedgerActions::names_report},
    {"Investment Names", Kind::kReport, 'I', nullptr, &LedgerActions::investment_names_report},
    {"Investment Stock Analysis", Kind::kReport, 'I', nullptr,
     &LedgerActions::stock_analysis_report},
    {"Investment Stock Summary", Kind::kReport, 'I', "Print report for full analysis.",
     &LedgerActions::stock_summary_report},
    {"", Kind::kCaption, 0, nullptr, nullptr},
    {"Quit Reports menu", Kind::kToMain, 'Q', kBackupMessage, nullptr},
};

constexpr int kMainCount = static_cast<int>(std::size(kMainItems));
constexpr int kReportCount = static_cast<int>(std::size(kReportItems));
// Item return values: the index in the main table, or kReportBase + the index
// in the reports table.
constexpr int kReportBase = 100;

// The texts as the menus show them: selectable items padded with blanks to
// one width so that the highlight bar is the same on every line. Built once;
// the menus keep pointers to them.
const std::vector<std::string>& texts(bool reports) {
  static const auto build = [](const ItemSpec* items, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      std::string t = items[i].text ? items[i].text : kLedgerNotice;
      if (items[i].kind != Kind::kCaption && t.size() < kItemWidth) t.resize(kItemWidth, ' ');
      out.push_back(std::move(t));
    }
    return out;
  };
  static const std::vector<std::string> main_texts = build(kMainItems, kMainCount);
  static const std::vector<std::string> report_texts = build(kReportItems, kReportCount);
  return reports ? report_texts : main_texts;
}

struct Shell {
  std::int16_t backdrop = -1;
  std::int16_t menu = -1;
  LedgerState next = LedgerState::kMainMenu;
  LedgerBooks* books = nullptr;  // those of the menu loop running now
};

Shell& shell() {
  static Shell s;
  return s;
}

void close_window(std::int16_t& window) {
  if (window < 0) return;
  if (w4is_window(window)) {
    w4hide(window);
    w4close_window(window);
  }
  window = -1;
}

void run_routine(LedgerRoutine LedgerActions::*routine) {
  if (!routine) return;
  LedgerRoutine r = ledger_actions().*routine;
  if (r && shell().books) r(*shell().books);
}

// The action of every selectable item: runs what the item stands for with
// the windows closed as the state table says, names the menu to show next
// and leaves the menu loop.
std::int16_t choose_item(std::int16_t value) {
  Shell& s = shell();
  bool reports = value >= kReportBase;
  const ItemSpec& spec = reports ? kReportItems[value - kReportBase] : kMainItems[value];
  switch (spec.kind) {
    case Kind::kScreen:
    case Kind::kReport:
      ledger_close_menu_window();
      run_routine(spec.routine);
      ledger_close_backdrop();
      s.next = spec.kind == Kind::kReport ? LedgerState::kReportsMenu : LedgerState::kMainMenu;
      break;
    case Kind::kReindex:
      run_routine(spec.routine);
      ledger_close_menu_window();
      ledger_close_backdrop();
      s.next = LedgerState::kMainMenu;
      break;
    case Kind::kToReports:
    case Kind::kToMain:
      ledger_close_menu_window();
      ledger_close_backdrop();
      s.next = spec.kind == Kind::kToReports ? LedgerState::kReportsMenu : LedgerState::kMainMenu;
      break;
    case Kind::kQuit:
      // The cleared screen stays: the windows are closed without being
      // hidden, which would draw the backdrop again.
      if (s.menu >= 0 && w4is_window(s.menu)) w4close_window(s.menu);
      if (s.backdrop >= 0 && w4is_window(s.backdrop)) w4close_window(s.backdrop);
      s.menu = s.backdrop = -1;
      // Quit's own message goes first, so that leaving the menu finds the
      // message line empty and writes nothing on the cleared screen.
      w4menu_message(nullptr);
      w4clear_rows(-1);
      d4close_every();
      // The cursor waits at the top of the cleared screen.
      w4current(0);
      w4place_cursor(0, 0);
      s.next = LedgerState::kEnded;
      break;
    case Kind::kCaption:
      return 0;
  }
  return -1;
}

}  // namespace

std::int16_t ledger_backdrop_window() { return shell().backdrop; }
std::int16_t ledger_menu_window() { return shell().menu; }
void ledger_close_menu_window() { close_window(shell().menu); }
void ledger_close_backdrop() { close_window(shell().backdrop); }

LedgerState ledger_run_menu(LedgerState state, LedgerBooks& books) {
  Shell& s = shell();
  s.books = &books;
  bool reports = state == LedgerState::kReportsMenu;
  const ItemSpec* items = reports ? kReportItems : kMainItems;
  int count = reports ? kReportCount : kMainCount;
  const std::vector<std::string>& shown = texts(reports);

  s.backdrop = w4new(1, 1, 22, 78);
  w4clear_rows(-1);
  w4place_cursor(-1, -1);
  w4show(s.backdrop);

  s.menu = w4new(-1, -1, -1, -1);
  w4set_title(0, -1, reports ? kReportsTitle : kMainTitle, 15);
  for (int i = 0; i < count; ++i) {
    std::int16_t item = n4item_add(shown[static_cast<std::size_t>(i)].c_str());
    if (items[i].kind == Kind::kCaption) {
      n4item_skip(item, 1);
      continue;
    }
    n4item_action(choose_item);
    n4item_key(items[i].hot_key, 0, 0);
    if (items[i].message) n4item_message(items[i].message);
    n4item_return(static_cast<std::int16_t>(reports ? kReportBase + i : i));
  }
  n4calc(s.menu, 5, 20);
  w4current(s.menu);
  w4set_border(kMenuFrame, 7);

  s.next = state;
  int result = n4run(s.menu);
  if (result >= 0) {
    // A leave key (Esc or Ctrl-C): n4run hid the menu.
    if (!reports) {
      d4close_every();
      w4quit(0);
    }
    ledger_close_menu_window();
    ledger_close_backdrop();
    return LedgerState::kMainMenu;
  }
  return s.next;
}
