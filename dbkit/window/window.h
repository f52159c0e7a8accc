// The window system's public operations: the window table and stacking
// list, frames and titles, writes of text and numbers to the screen or to a
// device handle, clearing and scrolling, the hardware cursor, the two
// message lines, the key read, the orderly end of the program, and the
// queries and the reset a program's tests use.
//
// Contract. Every operation except definition acts on the current window
// (w4current); rows and columns are relative to its usable area unless
// said. Handles passed in are not checked: pass only windows defined and
// not closed (w4is_window tells). The window system starts at the first
// definition or clear (d4start starts it too) with the whole-screen window
// 0, which is never closed. Writes outside a window are cut at its edge.
// A failure is reported through w4report_error (error.h). A window keeps its
// frame and title texts by pointer: the caller keeps them alive.
#pragma once

#include <cstdint>

// Frames of eight box characters: top, bottom, left, right, top-left,
// top-right, bottom-left, bottom-right (code page 437).
inline constexpr const char* kW4DoubleFrame =
    "\315\315\272\272\311\273\310\274";
inline constexpr const char* kW4SingleFrame =
    "\304\304\263\263\332\277\300\331";

// --- The window table ------------------------------------------------------
// Creates each record table that does not exist yet: windows (max(windows, 1)
// records, then the whole-screen window 0), fields when fields > 0, menu
// items when items > 0. Returns 0, or -1 when a table could not be made.
int w4reserve(int windows, int fields, int items);
// Defines a window (screen coordinates; a last row / column below the first
// means the bottom row / right edge). Linked at the bottom of the stacking
// list, made current, not drawn. Returns its handle or -1.
std::int16_t w4new(std::int16_t first_row, std::int16_t first_col,
                   std::int16_t last_row, std::int16_t last_col);
// Makes `window` current when it is 0 or more; returns the previous one (-1
// if none).
std::int16_t w4current(std::int16_t window);
// A negative window means the current one.
int w4show(std::int16_t window);
int w4hide(std::int16_t window);
int w4close_window(std::int16_t window);
// True for a handle of a defined, not closed window.
bool w4is_window(std::int16_t window);
// Windows defined and not closed, the whole-screen window included (for
// tests that check nothing grows).
int w4windows_in_use();
// Drops every window, the field and menu-item tables, the message lines'
// state, the leave-key defaults, the release routines and the last error
// number, as at program start. For tests and embedding that run programs
// afresh in-process; nothing in the library calls it.
void w4reset_system();

// --- Appearance ----------------------------------------------------------------
// `frame` is kept by pointer (8 characters) or nullptr to remove the frame.
int w4set_border(const char* frame, std::int32_t frame_colour);
// `text` is kept by pointer; a negative column centres the title.
int w4set_title(std::int16_t row, std::int16_t col, const char* text,
                std::int32_t colour);
// Sets the text colour unless negative; returns the colour now in force.
std::int32_t w4set_colour(std::int32_t colour);
int w4keep_image();
int w4save_under();
// Set rows / columns when positive and different; return the value in force.
std::int16_t w4set_rows(std::int16_t rows);
std::int16_t w4set_cols(std::int16_t cols);
// -1: the screen; 0 or more: a device handle. Returns the previous handle;
// arguments below -1 only ask. Directing the output (again) also clears a
// failed device write, so the next write tries the device afresh.
std::int16_t w4output_to(std::int16_t handle);

// --- Writes ------------------------------------------------------------------
// Each returns 0, or -1 when there is no current window. On a device window
// a write the device fails (the printer file cannot be opened or written)
// is reported once as error 160 with the file's name and the system's
// reason; that write returns -1 and so does every later write and move of
// the window, which are dropped, until the next w4output_to. A handle the
// platform refuses outright is not reported and its writes return 0.
int w4put_text(std::int16_t row, std::int16_t col, const char* text);
int w4put_field(std::int16_t row, std::int16_t col, const char* text, int len);
int w4put_coloured(std::int16_t row, std::int16_t col, const char* text,
                   int len, std::int32_t colour);
int w4put_centred(std::int16_t row, const char* text);
int w4put_next(const char* text);
int w4put_int(std::int16_t row, std::int16_t col, std::int16_t value,
              std::int16_t width);
int w4put_long(std::int16_t row, std::int16_t col, std::int32_t value,
               std::int16_t width);
int w4put_double(std::int16_t row, std::int16_t col, double value,
                 std::int16_t width, std::int16_t decimals);
int w4fill_chars(std::int16_t row, std::int16_t col, char ch,
                 std::int16_t count);
int w4set_position(std::int16_t row, std::int16_t col);
int w4move_to(std::int16_t row, std::int16_t col);
std::int16_t w4cursor_row();
std::int16_t w4cursor_col();
// 0 or more: clears the current window from that row down; -1: clears the
// whole screen to attribute 7 (starting the window system if needed).
int w4clear_rows(std::int16_t row);
int w4scroll_lines(std::int16_t n);
int w4form_feed();

// --- Cursor ----------------------------------------------------------------
int w4place_cursor(std::int16_t row, std::int16_t col);
int w4cursor_shape(std::int16_t first_line, std::int16_t last_line);

// --- Message lines, keys, exit -----------------------------------------------
// Text or nullptr (clears what the line showed).
int w4menu_message(const char* text);
int w4field_message(const char* text);
// Waits for one key: 1..255, or an extended key's scan code x 256.
int g4read_key();
// As g4read_key, but a character typed that code page 437 has no form for
// comes back as dbkit::keys::kNotInCodePage instead of being passed over,
// so that a data-entry field can say it cannot be stored.
int g4read_entry_key();
// The free memory in bytes as the platform reports it at the time of the
// call (capped at the largest 32-bit value): the figure data screens show.
std::int32_t w4free_memory();
// Selects the whole-screen window, puts the cursor at its row 23, column 0
// and ends the process with `status`. The routine set with w4at_quit runs
// first (once).
[[noreturn]] void w4quit(int status);
// A routine w4quit runs before the process ends (nullptr: none), for a
// layer above whose file must be finished first, as a printed report's
// closing line after a fatal error. One at a time: setting one replaces
// the last.
void w4at_quit(void (*routine)());
