// The program shell: the menu loop, the building of each menu on its
// backdrop, what choosing an item does to the menu's windows around the
// program's routine, Quit and the leave key.
#include "dbkit/shell/shell.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/table/d4.h"
#include "dbkit/window/window.h"

namespace {

// Item return values: the menu's number times kMenuBase plus the item's index.
constexpr int kMenuBase = 100;
constexpr int kEnded = -1;

struct Shell {
  std::int16_t backdrop = -1;
  std::int16_t menu = -1;
  int next = 0;
  const ShellProgram* program = nullptr;  // those of the loop running now
  void* context = nullptr;
};

Shell& shell() {
  static Shell s;
  return s;
}

// The texts of a menu as shown. Built once for each program's item table;
// the menus keep pointers to them.
const std::vector<std::string>& texts(const ShellProgram& p, std::span<const ShellItem> items) {
  static std::map<std::pair<const ShellProgram*, const ShellItem*>, std::vector<std::string>> built;
  auto [at, added] = built.try_emplace({&p, items.data()});
  if (added) {
    for (const ShellItem& item : items) {
      std::string t = item.text ? item.text : p.notice;
      if (item.step != ShellStep::kCaption && t.size() < p.item_width) t.resize(p.item_width, ' ');
      at->second.push_back(std::move(t));
    }
  }
  return at->second;
}

void close_window(std::int16_t& window) {
  if (window < 0) return;
  if (w4is_window(window)) {
    w4hide(window);
    w4close_window(window);
  }
  window = -1;
}

void quit(const ShellProgram& p) {
  Shell& s = shell();
  // The cleared screen stays: the windows are closed without being hidden,
  // which would draw the backdrop again.
  if (s.menu >= 0 && w4is_window(s.menu)) w4close_window(s.menu);
  if (s.backdrop >= 0 && w4is_window(s.backdrop)) w4close_window(s.backdrop);
  s.menu = s.backdrop = -1;
  // Quit's own message goes first, so that leaving the menu finds the
  // message line empty and writes nothing on the cleared screen.
  w4menu_message(nullptr);
  w4clear_rows(-1);
  d4close_every();
  if (p.clear_after_closing_books) w4clear_rows(-1);
  w4current(0);
  w4place_cursor(0, 0);
}

// The action of every selectable item: does what the item stands for, names
// the menu to show next and leaves the menu loop.
std::int16_t choose_item(std::int16_t value) {
  Shell& s = shell();
  const ShellProgram& p = *s.program;
  const ShellMenu& menu = p.menus[static_cast<std::size_t>(value / kMenuBase)];
  const ShellItem& item = menu.items[static_cast<std::size_t>(value % kMenuBase)];
  switch (item.step) {
    case ShellStep::kRoutine:
      if (!item.keeps_menu) {
        shell_close_menu_window();
        if (p.routines_on_backdrop && s.backdrop >= 0) w4current(s.backdrop);
      }
      if (item.routine) item.routine(s.context);
      shell_close_menu_window();
      shell_close_backdrop();
      s.next = item.next;
      break;
    case ShellStep::kMenu:
      shell_close_menu_window();
      shell_close_backdrop();
      s.next = item.next;
      break;
    case ShellStep::kQuit:
      quit(p);
      s.next = kEnded;
      break;
    case ShellStep::kCaption:
      return 0;
  }
  return -1;
}

// Builds menu `number` afresh, runs it and returns the menu that follows, or
// kEnded.
int run_menu(const ShellProgram& p, int number) {
  Shell& s = shell();
  const ShellMenu& menu = p.menus[static_cast<std::size_t>(number)];
  const std::vector<std::string>& shown = texts(p, menu.items);

  s.backdrop = w4new(1, 1, p.backdrop_last_row, 78);
  w4clear_rows(-1);
  w4place_cursor(-1, -1);
  w4show(s.backdrop);

  s.menu = w4new(-1, -1, -1, -1);
  w4set_title(0, -1, menu.title, 15);
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const ShellItem& item = menu.items[i];
    const std::int16_t added = n4item_add(shown[i].c_str());
    if (item.step == ShellStep::kCaption) {
      n4item_skip(added, 1);
      continue;
    }
    n4item_action(choose_item);
    n4item_key(item.hot_key, 0, 0);
    if (item.message) n4item_message(item.message);
    n4item_return(static_cast<std::int16_t>(number * kMenuBase + static_cast<int>(i)));
  }
  n4calc(s.menu, p.menu_row, p.menu_col);
  w4current(s.menu);
  w4set_border(p.frame, 7);

  s.next = number;
  if (n4run(s.menu) >= 0) {
    // A leave key: n4run hid the menu.
    if (number == 0) {
      d4close_every();
      w4quit(0);
    }
    shell_close_menu_window();
    shell_close_backdrop();
    return 0;
  }
  return s.next;
}

}  // namespace

void shell_run(const ShellProgram& program, void* context) {
  Shell& s = shell();
  s.program = &program;
  s.context = context;
  d4start();
  w4clear_rows(-1);
  if (program.start) program.start(context);
  for (int menu = 0; menu != kEnded;) menu = run_menu(program, menu);
}

std::int16_t shell_backdrop_window() { return shell().backdrop; }
std::int16_t shell_menu_window() { return shell().menu; }
void shell_close_menu_window() { close_window(shell().menu); }
void shell_close_backdrop() { close_window(shell().backdrop); }
void shell_reset() { shell() = Shell{}; }
