// The frame every cashbook report runs in: the option review in front of it,
// the settings read from the option record, the report window on the
// screen or printer device, the heading, the walk over a range of account
// numbers, the eight running totals, the page check that lets the user stop
// the report, the report end, and the three name lookups several reports
// share.
//
// A report is a body run by fx_run_report: the body gets the books and the
// running report (its output, settings, line counter and totals) and writes
// everything from the heading to its last line; the frame then ends the
// report. A body stops writing as soon as a page check says the report has
// stopped (it returns true: the user chose Q or Esc, or an error was
// reported while it ran); the frame's report end still follows, with the
// closing line of a report an error stopped.
// Rows and columns are those of the report window, from 0; "the next row"
// is r4next_row(report.out).
#pragma once

#include <cstdint>
#include <string>

#include "dbkit/report/report.h"
#include "fxcashbook/books/fx_books.h"

// Destinations (REPTYPE). Any other value writes to the screen and never
// breaks a page or waits at the end.
inline constexpr std::int32_t kFxScreen = kR4ToScreen;
inline constexpr std::int32_t kFxPrinter = kR4ToPrinter;

// The report settings, read from the option record at the start of a report
// and held for its length.
struct FxSettings {
  std::int32_t from_acc = 0;  // range start
  std::int32_t to_acc = 0;    // range end
  std::int32_t from_per = 0;  // first period (transactions by reference)
  std::int32_t to_per = 0;    // last period
  std::int32_t page = 0;      // page length: a page ends once the counter exceeds it
  std::int32_t pause = 0;     // 1: wait at each printed page break
  std::int32_t reptype = 0;   // destination
  std::string yourn;          // the user's name: YOURN's 15 characters, copied
};

// The eight running totals, summed in record order and rounded only when
// written.
struct FxTotals {
  double group_curr_recd = 0, group_recd = 0, group_curr_paid = 0, group_paid = 0;
  double grand_curr_recd = 0, grand_recd = 0, grand_curr_paid = 0, grand_paid = 0;
  void clear_group() { group_curr_recd = group_recd = group_curr_paid = group_paid = 0; }
  void clear() { *this = FxTotals{}; }
};

// A report while it runs.
struct FxReport {
  R4Output out;  // the report window and its device
  FxSettings settings;
  int lines = 1;      // the line counter: lines on the current page
  FxTotals totals;
  int breaks = 0;     // page breaks made so far (screen stops gone on, form feeds)
};

using FxReportBody = void (*)(FxBooks& books, FxReport& report);

// The report window's rectangle in screen coordinates (as w4new takes it).
using FxWindow = R4Window;

// --- Running a report ------------------------------------------------------------
// The whole report: option review, cleared screen, report window, settings
// (refused, with nothing printed, when the printer file cannot be
// written), the body, the report end and the window hidden and closed.
void fx_run_report(FxBooks& books, FxWindow window, FxReportBody body);

// The steps one at a time (fx_run_report uses them; tests call them).
// The option screen's review form, with the reports menu's windows closed
// around it.
void fx_option_review(FxBooks& books);
// FCB1 current with FCBIND1, seek of 1 (its result not tested), the seven
// numbers and the user's name read from the record the seek stopped on.
FxSettings fx_read_settings(FxBooks& books);
// Defines the report window and directs it to the printer (destination 1,
// after "Output to printer. Please wait..." on the screen) or the screen
// (any other). For the printer, a printer file that cannot be written is
// reported with its reason and the result is -1 with no window left open.
// 0 when the body may run.
int fx_report_open(FxReport& report, FxWindow window, const FxSettings& settings);
// The report end (for a report an error stopped, its closing line first;
// then "Press return" and a key on the screen, a form feed on the printer,
// nothing for other destinations), then the window hidden and closed.
void fx_report_end(FxReport& report);

// --- Steps a body uses ---------------------------------------------------------------
// The heading: date and time on the next row, the user's name on the next;
// the line counter becomes 4. The report's title goes right after the name.
void fx_report_heading(FxReport& report);
// After a line that can end a page: once the counter exceeds the page
// length, on the screen "Press Return( Q Quit)" and a key, on the printer
// the pause box (pause 1) and a form feed; the counter becomes 1 and the
// break is counted in `breaks`. True when the user chose Q or Esc, or the
// report has stopped otherwise: the body writes nothing more and returns.
bool fx_page_check(FxReport& report);
// The key read at one of a report's stops or pauses: q, Q or Esc ends the
// report (r4quit). True when the report has stopped, by this key or before.
bool fx_key_at_pause(FxReport& report, int key);
// Adds the current FCB2 record's four amounts to the group and grand totals.
void fx_add_record(FxBooks& books, FxReport& report);

// The range walk over FCB2 in one index: the library's range walk
// (r4range_next gives the records to process; walk.group_start() marks a
// new cash book or nominal account).
using FxWalk = R4RangeWalk;
// FCB2 current, `index` selected, d4first and the seek of range start - 1
// when above 0; the range is from_acc..to_acc of the settings and `field`
// (an FCB2 number field) is read from each record.
void fx_walk_range(FxBooks& books, FxWalk& walk, std::int16_t index, std::int32_t field,
                   const FxSettings& settings);
// The same over every record of the index (no seek, no range); `field` is
// still read as each record's key.
void fx_walk_every(FxBooks& books, FxWalk& walk, std::int16_t index, std::int32_t field);
// The two walks made for a running report, on its settings: they end once
// the report has stopped early, and a failed move stops the report.
void fx_walk_range(FxBooks& books, FxWalk& walk, std::int16_t index, std::int32_t field,
                   FxReport& report);
void fx_walk_every(FxBooks& books, FxWalk& walk, std::int16_t index, std::int32_t field,
                   FxReport& report);
inline bool fx_walk_next(FxWalk& walk) { return r4range_next(walk); }

// --- Name lookups (each leaves FCB3 on the lookup's index and makes FCB2
// current again with its index unchanged) ----------------------------------------------
// FCBIND6, CB_NO of the current transaction: at the output position the
// number (width 2) and the first 15 characters of ALLNAMES one column after
// it; else " Not found ????     " there.
void fx_cashbook_name(FxBooks& books, FxReport& report);
// FCBIND7, NL_NO of the current transaction: at the output position the
// number (width 3) and the first 15 characters of ALLNAMES one column after
// it; else " Not found ????" there.
void fx_nominal_name(FxBooks& books, FxReport& report);
// FCBIND7, NL_NO of the current transaction: on the next row the number
// (width 3) at column 1 and the first 13 characters of ALLNAMES at column 5;
// else " Not found ?? ???" on the next row at column 1.
void fx_nominal_name_line(FxBooks& books, FxReport& report);
// The same two lookups for a number given rather than read from FCB2's
// current record: an account's name written again when a page break came
// between its name line and its figures.
void fx_cashbook_name_of(FxBooks& books, FxReport& report, std::int32_t cb_no);
void fx_nominal_name_line_of(FxBooks& books, FxReport& report, std::int32_t nl_no);
