// Data-entry fields: fields placed in a window, bound to a table field's
// characters in the record buffer or to a variable of the caller, shown and
// edited under picture templates and read as a form; the choice list that a
// field can open; and the non-editable display of a table field.
//
// Fields are records of the window system's field table, chained per window
// in the order placed (W4Window::first_field / last_field). Pictures and
// messages are kept by pointer: the caller keeps them alive while the field
// exists.
#pragma once

#include <cstdint>

struct G4Field;

// Called instead of reading a key: the field, its edit text (terminated after
// the formatted length, room for 258 characters and a terminator) and the
// field's key routine value. -1: start the next round; 0: read a key; any
// other value is the key.
using G4KeyRoutine = int (*)(G4Field* field, char* edit_text,
                             std::int16_t value);
// Called with the field when the user leaves it; non-zero keeps the user on
// the field.
using G4CheckRoutine = int (*)(G4Field* field);

// One data-entry field. The chain links live in the field table (use
// g4next_field / g4prev_field).
struct G4Field {
  std::int16_t row, col;         // position in the window's usable area
  std::int16_t display_width;    // characters shown (0: computed)
  std::int16_t window;           // the window the field belongs to
  const char* picture;           // kept, not copied; nullptr: none
  std::int16_t decimals;         // digits after the point (-1: computed)
  std::int16_t upper;            // 1: typed characters made upper case
  G4KeyRoutine key_routine;      // nullptr: g4read_key
  std::int16_t key_value;        // passed to the key routine
  G4CheckRoutine check;          // nullptr: none
  char type;                     // C, N, D, L, d, i or l
  void* data;                    // where the value is read and stored
  std::int16_t input_width;      // characters edited (0: computed)
  std::int32_t colour;           // colour of the value
  char left_delimiter, right_delimiter;  // 0: none
  const char* message;           // field message line text, or nullptr
  std::int16_t handle;           // the field's own handle in the field table
};

// --- Placing fields ----------------------------------------------------------
// All add a field to the current window after its last field and return the
// new record, or nullptr when the field table cannot be made or grown (or no
// window is current). Data pointers: C and N characters (input width, not
// terminated), D eight characters CCYYMMDD, L std::int16_t, d double,
// i std::int16_t, l std::int32_t.
G4Field* g4add(std::int16_t row, std::int16_t col, void* data, char type);
G4Field* g4add_text(std::int16_t row, std::int16_t col, char* data);
G4Field* g4add_numeric(std::int16_t row, std::int16_t col, char* data);
G4Field* g4add_date(std::int16_t row, std::int16_t col, char* data);
G4Field* g4add_logical(std::int16_t row, std::int16_t col, std::int16_t* data);
G4Field* g4add_double(std::int16_t row, std::int16_t col, double* data);
G4Field* g4add_int(std::int16_t row, std::int16_t col, std::int16_t* data);
G4Field* g4add_long(std::int16_t row, std::int16_t col, std::int32_t* data);
// A field bound to a table field's characters in its table's record buffer.
// A memo field (and an invalid reference) places nothing: nullptr.
G4Field* g4from_field(std::int16_t row, std::int16_t col,
                      std::int32_t field_ref);

// --- Settings of the current window's last field (nothing without one) ------
void g4set_message(const char* text);
void g4set_picture(const char* text);
// Each is set only when positive.
void g4set_width(std::int16_t input_width, std::int16_t display_width);
void g4all_upper();
void g4set_check(G4CheckRoutine routine);
void g4set_key_routine(G4KeyRoutine routine, std::int16_t value);

// --- Settings of the current window, given to fields placed afterwards -------
void g4set_colour(std::int32_t colour);
// Two characters; a zero byte (or nullptr) means no delimiter.
void g4set_delimiters(const char* text);
// Sets the window's release option; when not 0, releases its fields now.
void g4drop_all(std::int16_t release_option);

// --- Showing and reading -------------------------------------------------------
// Computes the widths of every field of the current window and draws each
// one, from the last placed to the first.
void g4show_all();
// Edits the fields of the current window; returns the key that ended the
// form, or 0 when the window has no field. A date field under a picture
// without "C" stores a typed two-digit year in the hundred years from 80
// years before the clock's year to 19 after it (a year left as the field
// showed it keeps its century); a date with its day, month, year or century
// blank or a digit short is refused with the illegal-date box and not
// stored. A character that code page 437 cannot hold types nothing: the bell
// rings and the field message line says so until the next key.
int g4read_form();
// Writes the current record's value of a table field at the row and column
// of the current window, not editable. Returns 0, or -1 for an invalid
// reference.
int g4show_field(std::int16_t row, std::int16_t col, std::int32_t field_ref);
// Sets the field-change beep flag (negative: only asks) and returns it.
int g4set_beep(int flag);
// The system-wide insert mode (negative: only asks); returns it.
int g4insert_mode(int flag);
// The insert mode and the beep flag as at program start (for tests and
// embedding; the fields themselves go with w4reset_system).
void g4reset();

// --- The choice list -------------------------------------------------------------
// Key routines: the key routine value is the menu window.
int g4menu(G4Field* field, char* edit_text, std::int16_t menu_window);
int g4menu_key(G4Field* field, char* edit_text, std::int16_t menu_window);
// Prepares and sizes the menu window of every field of `window` whose key
// routine is g4menu or g4menu_key.
void g4menu_layout(std::int16_t window);

// --- Walking a window's fields (for the browse screen) -----------------------
// The record of a field handle, or nullptr for a handle not in use.
G4Field* g4field(std::int16_t handle);
std::int16_t g4first_field(std::int16_t window);  // -1: none
std::int16_t g4next_field(std::int16_t handle);   // -1 at the end
std::int16_t g4prev_field(std::int16_t handle);   // -1 at the start
// Releases every field of the window (first and last field become -1).
void g4release_fields(std::int16_t window);
// Field records in use now, every window's (for tests that check nothing
// grows).
int g4fields_in_use();
