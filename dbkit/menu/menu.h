// Menus: items attached to a window, the layouts of a vertical box, a bar
// with pull-down boxes and a bar with a message line, and the menu key loop.
//
// A menu is built as: w4new(-1, -1, -1, -1), optionally a title and border,
// the items with their settings, a layout routine (n4calc, n4pulldown or
// n4lotus), then n4run. Item texts and messages are kept by pointer: the
// caller keeps them alive while the item exists.
#pragma once

#include <cstdint>

// An item's action or key routine: receives the item's return value and
// gives back a result (negative: leave the menu with it; 0: stay; positive:
// go on as if that key had been pressed).
using N4Routine = std::int16_t (*)(std::int16_t value);
// A routine that reads keys for every menu in place of g4read_key.
using N4KeyReader = int (*)();

// --- Building items (act on the current window; the setters change its last
// item and do nothing when it has none) ---------------------------------------
std::int16_t n4item_add(const char* text);
std::int16_t n4item_add_at(std::int16_t row, std::int16_t col, const char* text);
// Key 0: no hot key; place -1: no bright character.
void n4item_key(int key, int choose_at_once, int hot_key_place);
void n4item_message(const char* text);
void n4item_action(N4Routine action);
void n4item_key_routine(N4Routine routine);
void n4item_return(std::int16_t value);
// The handle pointed to is read when the parent's layout runs and when the
// submenu is opened.
void n4item_submenu(std::int16_t* window);
void n4item_tag(std::int16_t value);
// Returns the previous skip flag, or -1 for a negative handle.
int n4item_skip(std::int16_t item, int flag);
std::int32_t n4item_colour(std::int16_t item, std::int32_t colour);
void n4item_start(std::int16_t item);
const char* n4item_text_of(std::int16_t item);
std::int16_t* n4item_submenu_of(std::int16_t item);
std::int16_t n4item_tag_of(std::int16_t item);
// The first selectable item of the current window whose text begins with
// `text` less its trailing blanks, followed only by blanks up to the length
// of `text` (or ending there); -1 if none.
std::int16_t n4find_item(const char* text);

// --- Window settings ---------------------------------------------------------
void n4set_colours(std::int32_t item_colour, std::int32_t highlight_colour);
void n4across();
void n4item_width(std::int16_t width);
void n4hotkey_mode(int mode, int ignore_case);
void n4leave_on_arrows();
void n4redraw(std::int16_t window);
// The leave keys copied into windows defined afterwards.
void n4set_leave_keys(int key1, int key2, int range_low, int range_high);
// nullptr restores g4read_key.
void n4set_key_reader(N4KeyReader reader);

// --- Layout and running -------------------------------------------------------
// A vertical box whose frame's top-left corner is at the screen row and
// column; returns the window, or -1 for a window that is not defined.
std::int16_t n4calc(std::int16_t window, std::int16_t row, std::int16_t col);
int n4pulldown(std::int16_t window);
int calc_lotus(std::int16_t window, std::int16_t row, std::int16_t col);
// Returns the bar's first column, or -1 for a window that is not defined.
int n4lotus(std::int16_t window);
// Runs the menu; returns the value that ended it, or 0 when it has nothing
// to show.
int n4run(std::int16_t window);
// As an item's action or key routine: runs the menu its submenu points to.
std::int16_t n4open_submenu(std::int16_t value);

// --- Diagnostics ----------------------------------------------------------------
// How many n4run calls are running now (nested through actions).
int n4run_depth();
// Menu-item records in use.
int n4items_in_use();
// The menus' shared state (typed prefix, key reader, running depth) as at
// program start, for tests and embedding; the items themselves live in the
// window system's table (w4reset_system).
void n4reset();
