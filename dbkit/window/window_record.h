// The window record and the window system's shared state, for the modules
// built on windows (menus, data-entry fields, browse): they read and set the
// menu and field members of a window record here, and keep their own records
// in the field and menu-item tables that the window system reserves.
#pragma once

#include <cstdint>

#include "dbkit/platform/keys.h"
#include "dbkit/window/h4.h"
#include "dbkit/window/window.h"

// One window. The stacking list (bottom-most to top-most) is the window
// table's record chain itself: use h4next / h4prev on w4window_table().
struct W4Window {
  std::int16_t output_handle;  // -1: on the screen; else a device handle
  std::int16_t first_row, first_col;  // screen position of the usable area
  std::int16_t row, col;              // output position in the usable area
  std::int16_t cols;
  std::int32_t image_size;  // rows x cols x 2 of the rectangle with frame
  std::int16_t rows;
  std::int16_t shown;
  const char* frame;  // 8 characters, kept by pointer; nullptr: no frame
  std::int32_t frame_colour;
  std::int32_t colour;
  std::uint8_t* image;  // the window's own cells (w4keep_image) or nullptr
  std::uint8_t* under;  // the cells under it (w4save_under) or nullptr
  std::int16_t title_row, title_col;
  const char* title;
  std::int32_t title_colour;
  // Data-entry fields.
  std::int16_t first_field, last_field;
  std::int16_t release_option;
  char field_delimiters[2];
  std::int32_t field_colour;
  // Menus.
  std::int16_t first_item, last_item, start_item;
  std::int16_t across;
  std::int16_t item_width;
  std::int16_t hot_key_mode;
  std::int16_t ignore_case;
  std::int32_t item_colour;
  std::int32_t highlight_colour;
  std::int16_t redraw;
  std::int16_t leave_on_arrows;
  std::int16_t leave_key1, leave_key2;
  std::int16_t leave_low, leave_high;
  // Set when a write to the output device failed and was reported: later
  // writes are dropped until the next w4output_to.
  std::int16_t output_failed;
};

// The record of a defined window, or nullptr for a handle not in use.
W4Window* w4record(std::int16_t window);
// True while the window system has started (the whole-screen window exists).
bool w4started();
std::int16_t w4top_window();     // -1 if none
std::int16_t w4bottom_window();  // -1 if none

H4Table& w4window_table();
// The field and menu-item tables. Their owners create them at first use with
// w4field_table_ready / w4item_table_ready, passing their record size; the
// initial count and growth are those given by w4reserve if it was asked for
// them first (fields: the count, growth 10; items: the count, growth 15),
// else fields 20 growing by 10 and items 20 growing by 20. Return 0 or -1.
H4Table& w4field_table();
H4Table& w4item_table();
int w4field_table_ready(int record_size);
int w4item_table_ready(int record_size);

// Routines w4close_window calls to release a window's chains; without one
// set, the chain's records are simply released from their table.
using W4ChainRelease = void (*)(std::int16_t window, std::int16_t first);
void w4set_field_release(W4ChainRelease release);
void w4set_item_release(W4ChainRelease release);

// The leave keys copied into each window defined afterwards (Esc, Ctrl-C,
// 0, 0 at program start; the menus' n4set_leave_keys changes them).
struct W4LeaveKeys {
  std::int16_t key1 = dbkit::keys::kEsc, key2 = dbkit::keys::kCtrlC, low = 0, high = 0;
};
W4LeaveKeys& w4leave_defaults();

// The screen position of the menu message line (row 24, column 0 at start;
// the bar menu with a message line moves it).
void w4set_menu_message_line(std::int16_t row, std::int16_t col);
std::int16_t w4menu_message_row();
std::int16_t w4menu_message_col();

// The display as recorded at the last definition.
int w4screen_cols();
bool w4monochrome();

// Draws a window's frame and title in its rectangle (used by w4show and by
// menus that redraw themselves).
void w4draw_frame_and_title(std::int16_t window);

