// The machinery both programs' report frames share: the report window that
// is never shown and whose writes go to a device (handle 1, standard output,
// for the screen; handle 4, the printer, which appends to PRINTER.PRN) as the
// option record's destination chooses, with the check that the printer file
// can be written before a printed report starts; the settings' texts; the
// heading's date, time and name lines; the writes a report body makes into
// the window; the pauses and screen stops between pages; a report's early
// stop (the user's key at a pause, an error while it runs) and the closing
// line that marks a report an error cut short; the walk over a table that
// ends on a failed move, and the walk over a range of numbers in one index
// built on it. What stays with each program is its own: which
// option record and fields it reads, its titles and texts, its layouts, and
// when it breaks a page, waits or lets the user quit.
//
// Every write goes through the window layer's device rules unchanged: a
// later row is reached with carriage return and line feed, a later column
// with blanks, a move back to an earlier position starts with a form feed,
// and a text that reaches the window's last column goes on at column 0 of
// the next row. So a body writes the same bytes to the screen, to the
// printer file and in a test (the virtual platform captures each handle).
// Rows and columns are those of the report window, from 0. A report's rows
// count on from its first line, or from its last form feed, as plain ints:
// a report that runs to the screen without a page break for tens of
// thousands of lines goes on moving forward, where the window's own 16-bit
// row would wrap round and send a flood of line ends and form feeds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Device handles a report writes to.
inline constexpr std::int16_t kR4Screen = 1;
inline constexpr std::int16_t kR4Printer = 4;

// Why a report stopped before its body ran to its end.
enum class R4Stop : std::uint8_t {
  none,   // running, or ran to its end
  quit,   // the user ended it at a stop or pause
  error,  // an error was reported while it ran (a failed move, seek or read)
};

// One report's output. Plain data: the frame opens it, hands it to the
// report body and closes it at the report's end.
//
// A report that stops early (r4quit, or any error report made while it
// runs) writes nothing more of its body, waits at no further stop or pause,
// and its walks make no further move: the body's remaining lines, totals
// among them, are dropped, so figures cut short are never followed by
// totals as though they were whole. The program's report end then calls
// r4report_end, which writes, for a report stopped by an error, the
// closing line that says so, and lets the end's own prompt and form feed
// through.
struct R4Output {
  std::int16_t window = -1;  // the report window; -1 when not open
  std::int16_t handle = -1;  // the device it writes to
  // Rows sent before the window's own row was last set back to 0 (without
  // sending anything): a report row is the window's row plus this.
  int row_base = 0;
  R4Stop stop = R4Stop::none;
  long long errors = 0;  // error reports made before the report opened
  bool ending = false;   // r4report_end has run: the end's writes go through
  std::string why;       // for R4Stop::error: the closing line
};

// --- Opening and closing -------------------------------------------------------
// Defines the report window (screen coordinates, as w4new takes them) and
// directs its output to `handle`. The window stays current. 0, or -1 when
// no window could be defined. On the printer the bytes gather in memory and
// reach PRINTER.PRN in large writes: at every key wait, and all of them by
// r4close. While a printed report is open, a fatal error (which ends the
// program) first gives the printer file the report's closing line, its
// form feed and every byte gathered.
int r4open(R4Output& out, std::int16_t first_row, std::int16_t first_col,
           std::int16_t last_row, std::int16_t last_col, std::int16_t handle);
// Writes out what the printer gathered, then hides and closes the report
// window (nothing when it is not open). A printed report some of whose
// bytes the printer file refused (a disk that filled meanwhile) reports
// error 160 with the file name and the system's reason first.
void r4close(R4Output& out);

// Before a printed report: 0 when PRINTER.PRN in the current directory can
// be appended to. Otherwise reports error 160 with the file name and the
// system's reason (for example "Permission denied", "No space left on
// device") and returns -1; the caller then prints nothing.
int r4printer_check();

// The report window's rectangle in screen coordinates (as w4new takes it).
struct R4Window {
  std::int16_t first_row, first_col, last_row, last_col;
};

// Destinations an option record's REPTYPE names. Any other value writes to
// the screen; what it does at page breaks and at the end is the program's.
inline constexpr std::int32_t kR4ToScreen = 0;
inline constexpr std::int32_t kR4ToPrinter = 1;

// Opens the report window for destination `reptype`: on the printer
// (kR4ToPrinter) once r4printer_check has passed, on the screen for any
// other value. 0 when a report body may run; -1, with no window left open,
// when the printer file cannot be written (reported) or no window could be
// defined.
int r4report_open(R4Output& out, R4Window window, std::int32_t reptype);

// --- Stopping early ----------------------------------------------------------------
// The key that ends a report at any of its stops and pauses.
inline constexpr int kR4Escape = 27;
// True once the report has stopped early. An error reported since the report
// opened (and before its end began) stops it here, the first time it is
// seen: every write, pause and walk step asks, so the error named is the
// one just reported.
bool r4stopped(R4Output& out);
// A move, seek or read made for the report failed: stops it (an error),
// naming the error reported for the failure.
void r4failed(R4Output& out);
// Ends the report at the user's word (a key at a stop or pause); nothing
// when it has stopped already or its end has begun.
void r4quit(R4Output& out);
// The closing line of a report stopped by `error_line` (an error's one-line
// form, as w4last_error_line gives it, its runs of blanks made one; ""
// when none was reported), the one place its wording is kept:
// "*** Report incomplete: error 140 Reading from File: INV3.NDX ***".
std::string r4incomplete_line(std::string_view error_line);
// The start of a report end, in every report end of both programs. For a
// report stopped by an error: its closing line on the next row at column 1.
// From here on the end's own writes and its last wait go through. True when
// the report stopped early (by the user or an error): the end then goes
// straight to its last prompt or form feed.
bool r4report_end(R4Output& out);

// --- Settings and heading ------------------------------------------------------
// The text of `field` copied and cut or padded with blanks to `width`: the
// field text buffer is overwritten by the next field read, a setting lives
// for the whole report.
std::string r4field_text(std::int32_t field, int width);
// The heading lines every report has: on the next row "Date & Time " at
// column 1 with today's date as DD/MM/YY in 10 characters right after it
// and the time of day (8 characters) at column 25; on the row after that
// the user's name `yourn` at column 1 in `name_width` characters.
void r4heading(R4Output& out, std::string_view yourn, int name_width);

// --- Writes --------------------------------------------------------------------
// Each makes the report window current, then writes as the window call of
// the same kind does; the output position ends just after what was written.
int r4text(R4Output& out, int row, int col, std::string_view text);
// `text` written in exactly `width` characters: cut, or padded with blanks.
int r4text_width(R4Output& out, int row, int col, std::string_view text, int width);
// Right-aligned in `width`, rounded to `decimals`, "*" across the width when
// the value does not fit (w4put_double).
int r4double(R4Output& out, int row, int col, double value, int width, int decimals);
// Right-aligned in `width` (w4put_long).
int r4long(R4Output& out, int row, int col, std::int32_t value, int width);
// A table field as stored, in its table width; a date as DD/MM/YY
// (g4show_field).
int r4field(R4Output& out, int row, int col, std::int32_t field);
// Moves the output position as a write of nothing does (on a device: line
// ends and blanks, or a form feed when going back).
int r4move(R4Output& out, int row, int col);
// Sends a form feed and takes (0, 0) as the position (w4form_feed); rows
// count from 0 again.
int r4form_feed(R4Output& out);

// The report window's output row and column.
int r4row(const R4Output& out);
int r4col(const R4Output& out);
// The row below the output row: where "the next row" of a report is.
inline int r4next_row(const R4Output& out) { return r4row(out) + 1; }

// --- Pauses --------------------------------------------------------------------
// Each returns the key pressed. A report that has stopped early waits no
// more: the pauses then return -1 at once and show nothing.
// Waits for one key (g4read_key) and returns it; the report window stays
// current.
int r4wait_key();
// The same during a report: no wait once it has stopped.
int r4pause_key(R4Output& out);
// A message box with `text` as its one line (w4message); waits for a key,
// restores the screen, makes the report window current again and returns
// the key.
int r4pause_box(R4Output& out, const char* text);
// The same with `title` on the box's top line and the two lines inside.
int r4pause_box(R4Output& out, const char* title, const char* first, const char* second);
// `text` on the next row at column 1, then a key wait; returns the key.
int r4screen_stop(R4Output& out, const char* text);

// --- Walking a table -------------------------------------------------------------
// A walk of the current table in its selected index. A move that fails (a
// negative result of d4first, d4step or the start seek, as a stale or
// damaged index can give) has been reported where it happened and ends the
// walk at once: the walk never stays on one record. A walk made for a
// report also ends, making no further move, once the report has stopped
// early; a move that fails stops the report (an error).
struct R4Walk {
  int failed = 0;            // the negative result that ended the walk; 0 while none
  R4Output* report = nullptr;  // the report the walk is made for, if any
};
// d4first(); then, when `range_start` - 1 is above 0, d4seek_number of it,
// which stops at the first key not below it. Returns 0, or the failed
// result (the walk is then over). `report`: the report the walk is made
// for; nothing is moved when it has stopped already.
int r4walk_start(R4Walk& walk, std::int32_t range_start, R4Output* report = nullptr);
// True while no move has failed and the table is not at its end.
bool r4walk_more(const R4Walk& walk);
// d4step(1) on the current table; 0, or the failed result.
int r4walk_step(R4Walk& walk);

// The walk of a report over a range of numbers in one index of a table.
// r4range_next gives the records to process one by one: the first at the
// first call, then after a step each time; records whose number is below
// the range start are passed over; the walk ends at the table's end, at the
// first record whose number is above the range end, or at a move that
// fails. `previous` is the number read just before the current record (0 at
// the start), also from a record passed over.
struct R4RangeWalk {
  R4Walk walk;
  std::int16_t table = -1;    // the table walked
  std::int32_t field = -1;    // the number field the range applies to; -1: none (number 0)
  std::int32_t from = 0, to = 0;
  std::int32_t number = 0;    // of the record the walk is on
  std::int32_t previous = 0;  // of the record read just before it (passed over or not)
  bool first = true;          // no record read yet
  bool over = false;
  // True when the current record starts a group: its number differs from
  // the previous one.
  bool group_start() const { return number != previous; }
};
// `table` current with `index` selected, then r4walk_start with `from`: the
// seek of `from` - 1 when that is above 0. `field` is read from each record
// as its number. `report` as for r4walk_start.
void r4range_start(R4RangeWalk& walk, std::int16_t table, std::int16_t index,
                   std::int32_t field, std::int32_t from, std::int32_t to,
                   R4Output* report = nullptr);
// The same over every record of the index: no seek and no range.
void r4range_every(R4RangeWalk& walk, std::int16_t table, std::int16_t index,
                   std::int32_t field, R4Output* report = nullptr);
// Makes the walked table current again (a body's lookups change it), moves
// to the next record to process and returns true; false once the walk is
// over, and at every call after.
bool r4range_next(R4RangeWalk& walk);
