// What the data-entry field files share among themselves: the edit-text
// limits, width computation, formatting and drawing, the picture rules,
// storing an edited text and the system-wide flags. Not a public header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbkit/get/get.h"
#include "dbkit/platform/keys.h"

namespace dbkit::get {

// The edit text and the edit picture hold at most this many characters.
constexpr int kEditMax = 258;
// The edit text buffer: kEditMax characters, a terminator and a spare byte.
constexpr int kEditBuffer = kEditMax + 2;

inline constexpr const char* kDefaultDatePicture = "DD/MM/YY";

// The field editor names its keys as the whole library does: the
// platform's key codes, and ctrl('X') for a control key.
using namespace dbkit::keys;

// Computes the field's display width, input width and decimals.
void compute_widths(G4Field& f);

// Formats the field's value into `out` (resized to at least the display
// width, blanks past the value) and returns the formatted length. For type N
// with decimals a point is first put into the data itself.
int format_value(G4Field& f, std::string& out);

// Draws the field formatted, with its delimiters, in the current window.
void draw_field(G4Field& f);

// The picture the field is edited under: its own (cut to kEditMax) or the
// default of its type; empty when there is none.
std::string edit_picture(const G4Field& f);
// Position of the point of a default numeric picture, -1 when none.
int default_point(const G4Field& f);

// True for the picture codes "!9#ALNYXCMD".
bool is_code(unsigned char c);
// Editable: a code, or beyond the picture's end.
bool editable(std::string_view pic, int p);
// The editable run from p before `width`.
int editable_run(std::string_view pic, int p, int width);
// The next editable position after p (before width); if none, the last
// editable position at or before p; 0 if none.
int next_editable(std::string_view pic, int p, int width);
// The nearest editable position before p, or -1.
int previous_editable(std::string_view pic, int p);
// The character stored for key `c` typed at position p, or -1 when the
// picture refuses it. `type` is the field's type.
int accept_char(char type, std::string_view pic, int p, int c);

// True when `c` typed at p in a date field only separates the date's parts,
// as "30 12 90" is typed for 30/12/90: a blank or '/' at the first place of
// the day, month or year, which follows one literal after another part whose
// every place holds a digit. The cursor already stands there (a literal is
// passed by itself), so nothing is stored; a blank anywhere else is typed.
bool date_separator_typed(std::string_view pic, const char* text, int p, int c);

// Stores the edit text (at least the field's widths long) into the data.
void store_text(G4Field& f, const char* text, std::string_view pic);

// True when a date text read through `pic` has its day, month, year or
// century blank while another of them is not, or one of them has a blank
// after a digit ("1 " for a day would be read as 10): a date typed in part,
// which is refused rather than completed with zeros. A blank before a digit
// is a leading zero; a text blank at every letter is the blank date.
bool date_partly_blank(const char* text, std::string_view pic);

// True when a type D field's data holds an illegal date (a blank date is
// legal).
bool stored_date_illegal(const G4Field& f);

// The century given to a two-digit year typed under a picture without "C":
// the one that puts the year in the hundred years from 80 years before
// `this_year` to 19 years after it.
int window_century(int two_digit_year, int this_year);

// Byte 7 to standard output.
void ring_bell();

bool insert_mode();
bool beep_on();

// True when `h` is a field of `window`.
bool field_of(std::int16_t h, std::int16_t window);

}  // namespace dbkit::get
