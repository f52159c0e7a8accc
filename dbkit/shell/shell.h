// A program's shell: its menus, one on show at a time over a backdrop, and
// the loop that passes control between the menus and the program's own
// routines until the program quits.
//
// The contract:
// - A program describes itself once in a ShellProgram that lives for the
//   whole run; menu 0 is its main menu, and a menu holds at most 100 items.
//   Item texts, messages and titles are kept by pointer.
// - shell_run starts the storage, clears the screen, runs `start` and then
//   shows menu 0; each menu is built afresh every time it is shown: the
//   backdrop (screen rows 1 to `backdrop_last_row`, columns 1 to 78) is
//   cleared and drawn with no cursor, then the menu's box is laid out with
//   its frame's top-left corner at `menu_row`, `menu_col`, the title centred
//   on its top line in colour 15 and the frame in colour 7.
// - Captions are shown as stored and skipped by the bar; every selectable
//   text shorter than `item_width` is padded with blanks to it, so that the
//   bar has one width. A null text is the program's `notice`.
// - Choosing a kRoutine item closes the menu window (unless the item keeps
//   it on show; with `routines_on_backdrop` the backdrop is then made
//   current), runs the routine with the context given to shell_run, closes
//   what is left of the menu's windows and shows the item's `next` menu.
//   A kMenu item closes both windows and shows `next`. A kQuit item closes
//   the windows without hiding them (the backdrop is not drawn again), clears
//   the screen, closes every table (with `clear_after_closing_books` clears
//   it once more), puts the cursor at the top left of the whole screen and
//   makes shell_run return.
// - The leave key (Esc, Ctrl-C) of menu 0 closes every table and ends the
//   process with status 0; that of any other menu shows menu 0 again.
// - A routine may close the menu window or the backdrop itself through
//   shell_close_menu_window / shell_close_backdrop; the shell then leaves
//   them be. A handle is closed only while it is a live window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// What a program's routine receives: the context given to shell_run (the
// program's books).
using ShellRoutine = void (*)(void* context);

enum class ShellStep : std::uint8_t {
  kCaption,  // shown, never highlighted
  kRoutine,  // runs `routine`, then shows `next`
  kMenu,     // shows `next`
  kQuit,     // ends the loop
};

struct ShellItem {
  const char* text;      // nullptr: the program's notice
  ShellStep step;
  char hot_key;          // 0: none
  const char* message;   // shown while highlighted; nullptr: none
  ShellRoutine routine;  // kRoutine: what it runs
  int next;              // kRoutine, kMenu: the menu shown afterwards
  bool keeps_menu;       // kRoutine: runs with the menu window still on show
};

constexpr ShellItem shell_caption(const char* text) {
  return {text, ShellStep::kCaption, 0, nullptr, nullptr, 0, false};
}
constexpr ShellItem shell_routine_item(const char* text, char hot_key, const char* message,
                                       ShellRoutine routine, int next = 0) {
  return {text, ShellStep::kRoutine, hot_key, message, routine, next, false};
}
constexpr ShellItem shell_menu_item(const char* text, char hot_key, const char* message, int next) {
  return {text, ShellStep::kMenu, hot_key, message, nullptr, next, false};
}
constexpr ShellItem shell_quit_item(const char* text, char hot_key, const char* message) {
  return {text, ShellStep::kQuit, hot_key, message, nullptr, 0, false};
}
// The same item, running with the menu window still on show.
constexpr ShellItem shell_keeping_menu(ShellItem item) {
  item.keeps_menu = true;
  return item;
}

struct ShellMenu {
  const char* title;
  std::span<const ShellItem> items;
};

// Double lines across, single lines down.
inline constexpr const char* kShellMenuFrame = "\315\315\263\263\325\270\324\276";

struct ShellProgram {
  std::span<const ShellMenu> menus;  // menu 0: the main menu
  const char* notice;
  std::size_t item_width;
  // 8 box characters, as w4set_border takes them.
  const char* frame = kShellMenuFrame;
  std::int16_t backdrop_last_row;
  std::int16_t menu_row, menu_col;
  bool routines_on_backdrop;
  bool clear_after_closing_books;
  ShellRoutine start;  // after the cleared screen, before menu 0; may be null
};

// A ShellRoutine for a program that keeps its routines in a table of its
// own: runs what `table()` holds now in `slot` (a routine taking the books
// by reference; a null one runs nothing) on the context, which is the
// books. Looked up at each call, so that a routine replaced in the table is
// the one that runs.
template <class Books>
Books& shell_books(void (*)(Books&), void* context) {
  return *static_cast<Books*>(context);
}
template <auto table, auto slot>
void shell_table_routine(void* context) {
  if (auto routine = table().*slot) routine(shell_books(routine, context));
}

// The whole program; returns after Quit.
void shell_run(const ShellProgram& program, void* context);

// The windows of the menu on show (-1 when closed).
std::int16_t shell_backdrop_window();
std::int16_t shell_menu_window();
// Hide and close the menu window / the backdrop if still open.
void shell_close_menu_window();
void shell_close_backdrop();

// Forgets the menu's windows and the program running (for the library's
// reset, which drops every window itself).
void shell_reset();
