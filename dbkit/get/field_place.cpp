// Placing data-entry fields in the current window, the settings of its last
// field and of the window, releasing a window's fields, and walking them.
#include <cstring>

#include "dbkit/get/field_internal.h"
#include "dbkit/window/h4.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

namespace dbkit::get {

// A negative handle or one no longer in use gives false, because g4field returns nullptr for it.
// The form's leave step asks this before moving, so a target in another window ends the form
// instead of being edited.
bool field_of(std::int16_t h, std::int16_t window) {
  G4Field* f = g4field(h);
  return f && f->window == window;
}

namespace {

// Released with w4close_window: every field of the chain.
void release_chain(std::int16_t, std::int16_t first) {
  H4Table& t = w4field_table();
  if (h4created(t) && h4in_use(t, first)) h4free_chain(t, first);
}

// Looked up afresh on each call, so a setting goes to whichever window is current at that moment.
W4Window* current_window() {
  std::int16_t w = w4current(-1);
  return w < 0 ? nullptr : w4record(w);
}

// The current window's last field, or nullptr.
G4Field* last_field() {
  W4Window* w = current_window();
  return w ? g4field(w->last_field) : nullptr;
}

}  // namespace
}  // namespace dbkit::get

using namespace dbkit::get;

G4Field* g4field(std::int16_t handle) {
  H4Table& t = w4field_table();
  // The table must exist before it is asked about a handle, so the created test comes first.
  if (!h4created(t) || handle < 0 || !h4in_use(t, handle)) return nullptr;
  return h4record<G4Field>(t, handle);
}

std::int16_t g4first_field(std::int16_t window) {
  W4Window* w = w4record(window);
  return w ? w->first_field : -1;
}

std::int16_t g4next_field(std::int16_t handle) {
  H4Table& t = w4field_table();
  return h4created(t) ? h4next(t, handle) : -1;
}

std::int16_t g4prev_field(std::int16_t handle) {
  H4Table& t = w4field_table();
  return h4created(t) ? h4prev(t, handle) : -1;
}

int g4fields_in_use() { return h4records_in_use(w4field_table()); }

void g4release_fields(std::int16_t window) {
  W4Window* w = w4record(window);
  if (!w) return;
  // The first handle is read before both ends are reset, since the chain could not be found
  // afterwards. A second call then sees -1 and releases nothing.
  std::int16_t first = w->first_field;
  w->first_field = w->last_field = -1;
  if (first >= 0) release_chain(window, first);
}

G4Field* g4add(std::int16_t row, std::int16_t col, void* data, char type) {
  std::int16_t win = w4current(-1);
  W4Window* w = win < 0 ? nullptr : w4record(win);
  if (!w) return nullptr;
  if (w4field_table_ready(sizeof(G4Field)) < 0) return nullptr;
  // Set before any record is taken, so that closing the window can free the chain.
  w4set_field_release(release_chain);
  H4Table& t = w4field_table();
  // A last field that is no longer in use (released behind the window's
  // back) must not be linked to.
  std::int16_t after = g4field(w->last_field) ? w->last_field : -1;
  // With -1 the record starts a new chain; otherwise it is linked behind the window's last field.
  std::int16_t h = h4get(t, after);
  if (h < 0) return nullptr;
  w = w4record(win);  // the window record stays put, but look again anyway
  G4Field* f = h4record<G4Field>(t, h);
  if (!f || !w) return nullptr;
  // Every member of G4Field gets its starting value here; a member added to the struct needs one
  // too.
  f->row = row;
  f->col = col;
  f->display_width = 0;
  f->window = win;
  f->picture = nullptr;
  f->decimals = -1;
  f->upper = 0;
  f->key_routine = nullptr;
  f->key_value = 0;
  f->check = nullptr;
  f->type = type;
  f->data = data;
  f->input_width = 0;
  // Copied from the window, so a later g4set_colour or g4set_delimiters leaves this field as it
  // is.
  f->colour = w->field_colour;
  f->left_delimiter = w->field_delimiters[0];
  f->right_delimiter = w->field_delimiters[1];
  f->message = nullptr;
  f->handle = h;
  // Two adds giving handles 0 and 1: the first sets both ends to 0, the second has after = 0 and
  // moves only last_field to 1.
  if (after < 0) w->first_field = h;
  w->last_field = h;
  return f;
}

G4Field* g4add_text(std::int16_t row, std::int16_t col, char* data) {
  return g4add(row, col, data, 'C');
}
G4Field* g4add_numeric(std::int16_t row, std::int16_t col, char* data) {
  return g4add(row, col, data, 'N');
}
G4Field* g4add_date(std::int16_t row, std::int16_t col, char* data) {
  return g4add(row, col, data, 'D');
}
G4Field* g4add_logical(std::int16_t row, std::int16_t col, std::int16_t* data) {
  return g4add(row, col, data, 'L');
}
G4Field* g4add_double(std::int16_t row, std::int16_t col, double* data) {
  // Small 'd' is a double and capital 'D' a date. store_text picks the format written through the
  // pointer by this letter alone.
  return g4add(row, col, data, 'd');
}
G4Field* g4add_int(std::int16_t row, std::int16_t col, std::int16_t* data) {
  return g4add(row, col, data, 'i');
}
G4Field* g4add_long(std::int16_t row, std::int16_t col, std::int32_t* data) {
  return g4add(row, col, data, 'l');
}

void g4set_message(const char* text) {
  if (G4Field* f = last_field()) f->message = text;
}

void g4set_picture(const char* text) {
  if (G4Field* f = last_field()) f->picture = text;
}

void g4set_width(std::int16_t input_width, std::int16_t display_width) {
  G4Field* f = last_field();
  if (!f) return;
  // g4set_width(10, 0) sets the input width to 10 and keeps the display width; a width once set
  // cannot be put back to 0 this way.
  if (input_width > 0) f->input_width = input_width;
  if (display_width > 0) f->display_width = display_width;
}

void g4all_upper() {
  if (G4Field* f = last_field()) f->upper = 1;
}

void g4set_check(G4CheckRoutine routine) {
  if (G4Field* f = last_field()) f->check = routine;
}

void g4set_key_routine(G4KeyRoutine routine, std::int16_t value) {
  G4Field* f = last_field();
  if (!f) return;
  f->key_routine = routine;
  f->key_value = value;
}

void g4set_colour(std::int32_t colour) {
  if (W4Window* w = current_window()) w->field_colour = colour;
}

void g4set_delimiters(const char* text) {
  W4Window* w = current_window();
  if (!w) return;
  char left = text ? text[0] : 0;
  // The second character is read only when the first is not the terminator, so an empty text is
  // not read past its end. "[" gives a left delimiter and no right one.
  char right = left ? text[1] : 0;
  w->field_delimiters[0] = left;
  w->field_delimiters[1] = right;
}

void g4drop_all(std::int16_t release_option) {
  std::int16_t win = w4current(-1);
  W4Window* w = win < 0 ? nullptr : w4record(win);
  if (!w) return;
  // The option outlasts this call: g4read_form looks at it when the form ends and releases the
  // fields unless it is 0.
  w->release_option = release_option;
  if (release_option != 0) g4release_fields(win);
}
