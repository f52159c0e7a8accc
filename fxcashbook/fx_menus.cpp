// The cashbook's two menus: their items, captions, hot keys and messages,
// how each menu is built and placed on its backdrop, and what choosing an
// item does to the menu's windows before and after its routine runs.
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/table/d4.h"
#include "dbkit/window/window.h"
#include "fxcashbook/fx_internal.h"
#include "fxcashbook/fx_shell.h"
#include "fxcashbook/fxcashbook.h"

const char* const kFxNotice = "Currency and sterling cashbook";

namespace {

constexpr std::size_t kItemWidth = 35;
constexpr const char* kTitle = " Kestrow Foreign Cashbook  v1 ";
// Double lines across, single lines down.
constexpr const char* kMenuFrame = "\315\315\263\263\325\270\324\276";
constexpr const char* kWaitMessage = "Please wait a few minutes .Depends on number of entries";
constexpr const char* kBackupMessage =
    "......................Remember to make a backup copy of your data today!";

enum class Kind {
  kCaption,
  kAction,     // data screens, reindex and pack: back to the main menu
  kReport,     // back to the reports menu
  kToReports,  // "5 Reports Menu"
  kToMain,     // "Q Quit Reports Menu"
  kQuit,
};

struct ItemSpec {
  const char* text;  // nullptr: the notice
  Kind kind;
  char hot_key;
  const char* message;
  FxRoutine FxActions::*routine;
};

const ItemSpec kMainItems[] = {
    {nullptr, Kind::kCaption, 0, nullptr, nullptr},
    {"Use cursor keys and press enter    ", Kind::kCaption, 0, nullptr, nullptr},
    {"", Kind::kCaption, 0, nullptr, nullptr},
    {"Enter or Browse:-", Kind::kCaption, 0, nullptr, nullptr},
    {"1 Names", Kind::kAction, '1', nullptr, &FxActions::names_screen},
    {"2 Enter Cashbook", Kind::kAction, '2', nullptr, &FxActions::cashbook_entry_screen},
    {"3 Enter & Browse Cashbook", Kind::kAction, '3', nullptr,
     &FxActions::cashbook_browse_screen},
    {"4 Options & Setup  etc", Kind::kAction, '4', "Modify option before reviewing reports",
     &FxActions::option_screen},
    {"", Kind::kCaption, 0, nullptr, nullptr},
    {"5 Reports Menu", Kind::kToReports, '5', nullptr, nullptr},
    {"", Kind::kCaption, 0, nullptr, nullptr},
    {"Other:-", Kind::kCaption, 0, nullptr, nullptr},
    {"R Reindex Options,Cashbook & Names", Kind::kAction, 'R', kWaitMessage,
     &FxActions::reindex},
    {"P Pack items awaiting deletion", Kind::kAction, 'P', kWaitMessage, &FxActions::pack},
    {"Q Quit", Kind::kQuit, 'Q', kBackupMessage, nullptr},
};

const ItemSpec kReportItems[] = {
    {nullptr, Kind::kCaption, 0, nullptr, nullptr},
    {"Use cursor keys and press enter  ", Kind::kCaption, 0, nullptr, nullptr},
    {"", Kind::kCaption, 0, nullptr, nullptr},
    {"Reports:-", Kind::kCaption, 0, nullptr, nullptr},
    {"1 Cash Book Analysed by Cash Book", Kind::kReport, '1', "In cashbook number order",
     &FxActions::cashbook_analysis_report},
    {"2 Cash Book Summary", Kind::kReport, '2', "In cashbook number order",
     &FxActions::cashbook_summary_report},
    {"3 Nominal Ledger Analysis", Kind::kReport, '3',
     "Print report for VAT. Screen report truncates VAT analysis !",
     &FxActions::nominal_analysis_report},
    {"4 Nominal Ledger Summary", Kind::kReport, '4', nullptr,
     &FxActions::nominal_summary_report},
    {"5 Outstanding Cheques & Receipts", Kind::kReport, '5', nullptr,
     &FxActions::outstanding_report},
    {"6 Transactions by Reference", Kind::kReport, '6', "Print report for full analysis.",
     &FxActions::reference_report},
    {"7 Names", Kind::kReport, '7',
     "Reports in Names order,Cashbook No order & nominal No order.", &FxActions::names_report},
    {"8 Trial Balance", Kind::kReport, '8', nullptr, &FxActions::trial_balance_report},
    {"", Kind::kCaption, 0, nullptr, nullptr},
    {"Q Quit Reports Menu", Kind::kToMain, 'Q', kBackupMessage, nullptr},
};

constexpr int kMainCount = static_cast<int>(std::size(kMainItems));
constexpr int kReportCount = static_cast<int>(std::size(kReportItems));
// Item return values: the index in the main table, or kReportBase + the index
// in the reports table.
constexpr int kReportBase = 100;

// The texts as the menus show them: selectable items padded with blanks to
// one width so that the highlight bar is the same on every line; captions as
// stored. Built once; the menus keep pointers to them.
const std::vector<std::string>& texts(bool reports) {
  static const auto build = [](const ItemSpec* items, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      std::string t = items[i].text ? items[i].text : kFxNotice;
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
  FxState next = FxState::kMainMenu;
  FxBooks* books = nullptr;  // those of the menu loop running now
};

Shell& shell() {
  static Shell s;
  return s;
}

void close_window(std::int16_t& window) {
  if (window < 0) return;
  w4hide(window);
  w4close_window(window);
  window = -1;
}

void run_routine(FxRoutine FxActions::*routine) {
  FxRoutine r = fx_actions().*routine;
  if (r && shell().books) r(*shell().books);
}

// Quit: the screen cleared, the books closed, the console cleared once more
// with its cursor at the top left.
void quit() {
  Shell& s = shell();
  // The cleared screen stays: the windows are closed without being hidden,
  // which would draw the backdrop again.
  if (s.menu >= 0) w4close_window(s.menu);
  if (s.backdrop >= 0) w4close_window(s.backdrop);
  s.menu = s.backdrop = -1;
  // Quit's own message goes first, so that leaving the menu finds the
  // message line empty and writes nothing on the cleared screen.
  w4menu_message(nullptr);
  w4clear_rows(-1);
  d4close_every();
  w4clear_rows(-1);
  w4current(0);
  w4place_cursor(0, 0);
}

// The action of every selectable item: runs what the item stands for with
// the windows closed as the state table says, names the menu to show next
// and leaves the menu loop.
std::int16_t choose_item(std::int16_t value) {
  Shell& s = shell();
  const bool reports = value >= kReportBase;
  const ItemSpec& spec = reports ? kReportItems[value - kReportBase] : kMainItems[value];
  switch (spec.kind) {
    case Kind::kAction:
    case Kind::kReport:
      // Every action starts with the menu window gone and the backdrop
      // current (pack writes on it); whatever the action leaves open of the
      // menu's windows is closed after it.
      fx_close_menu_window();
      if (s.backdrop >= 0) w4current(s.backdrop);
      run_routine(spec.routine);
      fx_close_menu_window();
      fx_close_backdrop();
      s.next = spec.kind == Kind::kReport ? FxState::kReportsMenu : FxState::kMainMenu;
      break;
    case Kind::kToReports:
    case Kind::kToMain:
      fx_close_menu_window();
      fx_close_backdrop();
      s.next = spec.kind == Kind::kToReports ? FxState::kReportsMenu : FxState::kMainMenu;
      break;
    case Kind::kQuit:
      quit();
      s.next = FxState::kEnded;
      break;
    case Kind::kCaption:
      return 0;
  }
  return -1;
}

}  // namespace

std::int16_t fx_backdrop_window() { return shell().backdrop; }
std::int16_t fx_menu_window() { return shell().menu; }
void fx_close_menu_window() { close_window(shell().menu); }
void fx_close_backdrop() { close_window(shell().backdrop); }

FxState fx_run_menu(FxState state, FxBooks& books) {
  Shell& s = shell();
  s.books = &books;
  const bool reports = state == FxState::kReportsMenu;
  const ItemSpec* items = reports ? kReportItems : kMainItems;
  const int count = reports ? kReportCount : kMainCount;
  const std::vector<std::string>& shown = texts(reports);

  s.backdrop = w4new(1, 1, 23, 78);
  w4clear_rows(-1);
  w4place_cursor(-1, -1);
  w4show(s.backdrop);

  s.menu = w4new(-1, -1, -1, -1);
  w4set_title(0, -1, kTitle, 15);
  for (int i = 0; i < count; ++i) {
    const std::int16_t item = n4item_add(shown[static_cast<std::size_t>(i)].c_str());
    if (items[i].kind == Kind::kCaption) {
      n4item_skip(item, 1);
      continue;
    }
    n4item_action(choose_item);
    n4item_key(items[i].hot_key, 0, 0);
    if (items[i].message) n4item_message(items[i].message);
    n4item_return(static_cast<std::int16_t>(reports ? kReportBase + i : i));
  }
  n4calc(s.menu, 2, 20);
  w4current(s.menu);
  w4set_border(kMenuFrame, 7);

  s.next = state;
  const int result = n4run(s.menu);
  if (result >= 0) {
    // A leave key (Esc or Ctrl-C): n4run hid the menu.
    if (!reports) {
      d4close_every();
      w4quit(0);
    }
    fx_close_menu_window();
    fx_close_backdrop();
    return FxState::kMainMenu;
  }
  return s.next;
}
