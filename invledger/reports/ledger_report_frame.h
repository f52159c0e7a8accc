// The frame every ledger report runs in: the option review in front of it,
// the settings read from the option record, the report window on the
// screen or printer device, the heading, the walk over a range of account
// numbers, the page checks and report ends (the plain ones and the stock
// reports' own), and the four name lookups several reports share.
//
// A report is a body run by ledger_run_report: the body gets the books and
// the running report (its output, settings and line counter) and writes
// everything from the heading to the report end; the frame does the rest.
// Rows and columns are those of the report window, from 0; "the next row"
// is r4next_row(report.out).
#pragma once

#include <cstdint>
#include <string>

#include "dbkit/report/report.h"
#include "invledger/books/ledger_books.h"

// Destinations (REPTYPE). Any other value writes to the screen and never
// pauses or breaks a page.
inline constexpr std::int32_t kLedgerScreen = kR4ToScreen;
inline constexpr std::int32_t kLedgerPrinter = kR4ToPrinter;

// The report settings, read from the option record at the start of a report
// and held for its length.
struct LedgerSettings {
  std::int32_t from_no = 0;  // range start
  std::int32_t to_no = 0;    // range end
  std::int32_t page = 0;     // page length: a page ends once the counter exceeds it
  std::int32_t pause = 0;    // 1: wait at each printed page break and at the end
  std::int32_t reptype = 0;  // destination
  std::string yourn;         // the user's name: YOURN's 15 characters, copied
};

struct LedgerReport;
using LedgerReportBody = void (*)(LedgerBooks& books, LedgerReport& report);
using LedgerHeadingsRoutine = void (*)(LedgerReport& report);

// A report while it runs.
struct LedgerReport {
  R4Output out;             // the report window and its device
  LedgerSettings settings;
  int lines = 1;            // the line counter: lines on the current page
  int breaks = 0;           // page breaks and screen stops made by the page checks so far
  // Column headings written again after each stock page break while set
  // (the stock summary's); they count their lines themselves.
  LedgerHeadingsRoutine repeat_headings = nullptr;
};

// The report window's rectangle in screen coordinates (as w4new takes it).
using LedgerWindow = R4Window;

// --- Running a report ------------------------------------------------------------
// The whole report: option review, cleared screen, report window, settings
// (refused, with nothing printed, when the printer file cannot be
// written), the body, and the window hidden and closed.
void ledger_run_report(LedgerBooks& books, LedgerWindow window, LedgerReportBody body);

// The steps one at a time (ledger_run_report uses them; tests call them).
// The option screen, with the reports menu's windows closed around it.
void ledger_option_review(LedgerBooks& books);
// INVEST1 current with INV1, seek of 1 (its result not tested), the six
// settings read from the record the seek stopped on.
LedgerSettings ledger_read_settings(LedgerBooks& books);
// Defines the report window with the settings and directs it to the
// printer (destination 1) or the screen (any other). For the printer, a
// printer file that cannot be written is reported with its reason and the
// result is -1 with no window left open. 0 when the body may run.
int ledger_report_open(LedgerReport& report, LedgerWindow window,
                       const LedgerSettings& settings);
// Hides and closes the report window.
void ledger_report_close(LedgerReport& report);

// --- Steps a body uses ---------------------------------------------------------------
// The heading: title and notice on row 1, date and time on the next row,
// the user's name on the next; the line counter becomes 4. The report's
// title goes after the name or on the following rows.
void ledger_report_heading(LedgerReport& report);
// `text` on the next row at column 1, adding 1 to the line counter.
void ledger_counted_line(LedgerReport& report, const char* text);
// On the next row: `from_text` at column 1, one column later the range start
// (width 4), one column later `to_text`, one column later the range end
// (width 4). Not counted.
void ledger_range_line(LedgerReport& report, const char* from_text, const char* to_text);
// After a line that can end a page: on the screen a "Press a key to
// continue" stop, on the printer the pause box (pause 1) and a form feed,
// once the counter exceeds the page length; the counter becomes 1.
// Esc at the stop or the box ends the report there (no form feed: the
// report end sends the last one); any other key goes on.
void ledger_page_check(LedgerReport& report);
// The report end: the stop on the screen, pause box and form feed on the
// printer, counter 1. (The window is closed by the frame afterwards.) A
// report that stopped early goes straight to the stop or the form feed,
// after the closing line when an error stopped it.
void ledger_report_end(LedgerReport& report);
// The key read at one of a report's stops or pauses: Esc ends the report
// (r4quit). True when the report has stopped, by this key or before.
bool ledger_key_at_pause(LedgerReport& report, int key);
// The stock reports' variants: the screen counter becomes 0, the printer
// pause is a key wait with no message, and repeat_headings is written after
// a break.
void ledger_stock_page_check(LedgerReport& report);
void ledger_stock_report_end(LedgerReport& report);

// The range walk over INVEST2 in one index: the library's range walk
// (r4range_next gives the records to process).
using LedgerWalk = R4RangeWalk;
// INVEST2 current, `index` selected, d4first and the seek of range start - 1
// when above 0; the range is from_no..to_no of the settings and `field`
// (an INVEST2 number field) is read from each record.
void ledger_walk_start(LedgerBooks& books, LedgerWalk& walk, std::int16_t index,
                       std::int32_t field, const LedgerSettings& settings);
// The same over every record of the index (no seek, no range).
void ledger_walk_every(LedgerBooks& books, LedgerWalk& walk, std::int16_t index);
// The two walks made for a running report, on its settings: they end once
// the report has stopped early, and a failed move stops the report.
void ledger_walk_start(LedgerBooks& books, LedgerWalk& walk, std::int16_t index,
                       std::int32_t field, LedgerReport& report);
void ledger_walk_every(LedgerBooks& books, LedgerWalk& walk, std::int16_t index,
                       LedgerReport& report);
inline bool ledger_walk_next(LedgerWalk& walk) { return r4range_next(walk); }

// --- Name lookups (each leaves its table on the lookup's index and makes
// INVEST2 current again with its index unchanged; none seeks or writes once
// the report has stopped early) ----------------------------------------------------------
// INV6, CASHBOOK of the current transaction, found on an exact match: on the
// next row CASHBOOK of INVEST3 at column 1 and ALLNAMES 4 columns after it;
// else "Account not found" on the next row at column 1.
void ledger_cashbook_name_line(LedgerBooks& books, LedgerReport& report);
// The same for `cashbook` (a report writing a cashbook's line again).
void ledger_cashbook_name_line_for(LedgerBooks& books, LedgerReport& report,
                                   std::int32_t cashbook);
// INV6, `cashbook`, found on an exact match: on the next row "  No " at
// column 1, CASHBOOK of INVEST3 one column after it, ALLNAMES one column
// after that; else the number (width 4) at column 1 and "Account not found"
// one column after it, and the line counter gains 1.
void ledger_cashbook_title_line(LedgerBooks& books, LedgerReport& report,
                                std::int32_t cashbook);
// STOCKNO of the current transaction above 0: INV8, found when the record
// the seek stopped on has that STOCKNO: the first 15 characters of STNAME
// one column after the output position, else nothing. STOCKNO 0 or less:
// DETAILS one column after the output position.
void ledger_details_or_stock_name(LedgerBooks& books, LedgerReport& report);
// INV7, NL_NO of the current transaction, found when the record the seek
// stopped on has that NL_NO: at the output position the number (width 3)
// and ALLNAMES one column after it; else " Not found ????     " there.
void ledger_nominal_name(LedgerBooks& books, LedgerReport& report);
// The same for `nl_no`.
void ledger_nominal_name_for(LedgerBooks& books, LedgerReport& report, std::int32_t nl_no);
