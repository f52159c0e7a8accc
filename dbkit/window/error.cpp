// The error window: the table of error numbers and their descriptions, the
// last error number, the full-screen report with its key wait, the one-line
// form of a report on platforms without a screen, and the end of the
// program after the memory errors.
#include "dbkit/window/error.h"

#include <cstdarg>
#include <string>
#include <vector>

#include "dbkit/platform/platform.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

namespace {

// Turns an error number and its extra texts into a report, shown either as one line or in window 0
// with a key wait. w4report_error gathers its variable arguments and hands them to w4report_list,
// where the error count and the last line are updated before anything is shown, so both can be
// read whichever way the report went out. The fatal numbers end in w4quit(1) on either path.
struct ErrorText {
  int number;
  const char* text;
};

// Looked up by equality from the top, so the order of rows is only for the reader. A number
// without a row can still be reported; it just carries no description.
constexpr ErrorText kErrors[] = {
    {100, "Creating File"},
    {120, "Opening File"},
    {140, "Reading from File"},
    {150, "Seeking to File Position"},
    {160, "Writing to File"},
    {180, "Closing File"},
    {190, "Removing File"},
    {200, "File is not a Database:"},
    {240, "No Open Database"},
    {260, "Record Length is Too Large"},
    {270, "Unrecognized Field"},
    {300, "Building Index File"},
    {310, "Closing Index File"},
    {320, "File is not an Index File"},
    {330, "Index File is out of Date"},
    {335, "Index File Record does not Exist"},
    {340, "Key is not Unique"},
    {350, "Key Evaluates to Logical Result"},
    {360, "Key Length or Type has Changed"},
    {370, "Key Length over 100 Characters"},
    {380, "Seek on Database with no Index File"},
    {400, "Locking a File"},
    {450, "Unlocking a File"},
    {500, "Database not Located while Evaluating Expression"},
    {510, "Executing Null Expression"},
    {515, "Illegal Date"},
    {520, "Expecting \",\" or \")\" while Evaluating Expression"},
    {530, "Expression is not Complete"},
    {540, "Overflow while Evaluating Expression"},
    {550, "Parameter or Operator has the Wrong Type"},
    {560, "Right Bracket Missing in Expression"},
    {570, "Unrecognized Function in Expression"},
    {575, "Unrecognized Operator in Expression"},
    {580, "Unrecognized Value in Expression"},
    {590, "Unterminated String in Expression"},
    {595, "Wrong Number of Parameters in Expression"},
    {600, "Editing Memo File with Editor"},
    {620, "Memo File Name Inconsistency"},
    {640, "Memo File Entry is over 32767 Bytes"},
    {700, "Illegal Window Reference Number"},
    {800, "Illegal Related Database"},
    {820, "No Controlling Database"},
    {840, "Relating Databases"},
    {900, "Out of Memory"},
    {920, "Memory Allocation Error"},
    {950, "Overwritten Memory"},
    {1000, "Not Enough Memory to Sort"},
    {1010, "Too Many Records in Sort"},
};
// Adding or removing a row without changing this count stops the build.
static_assert(std::size(kErrors) == 48);

int g_last_error = 0;
long long g_error_count = 0;

// The report as one line: number, description, then the extra texts.
std::string report_line(int number, const char* description,
                        const std::vector<const char*>& extras) {
  std::string line = "error " + std::to_string(number);
  if (description) {
    line += ' ';
    line += description;
  }
  if (!extras.empty()) {
    // The text for 200 already ends in a colon, so the test avoids a second one: 200 with "A.DBF"
    // gives "error 200 File is not a Database: A.DBF". A number without a description gives "error
    // 7: A.DBF".
    if (line.back() != ':') line += ':';
    for (const char* e : extras) {
      line += ' ';
      line += e;
    }
  }
  return line;
}

}  // namespace

const char* w4error_text(int number) {
  for (const ErrorText& e : kErrors)
    if (e.number == number) return e.text;
  return nullptr;
}

bool w4error_is_fatal(int number) {
  return number == 900 || number == 920 || number == 950;
}

namespace {
// Built on first use, so a report made during static initialization elsewhere finds a constructed
// string.
std::string& last_line() {
  static std::string line;
  return line;
}
}  // namespace

// The pointer reaches into the stored string, so the next report can invalidate it; copy the text
// to keep it longer.
const char* w4last_error_line() { return last_line().c_str(); }

long long w4error_count() { return g_error_count; }

int w4last_error() { return g_last_error; }
// Changes the number alone: the error count and the last line keep the values of the last report.
void w4set_last_error(int number) { g_last_error = number; }

int w4report_error(int number, ...) {
  std::vector<const char*> extras;
  va_list ap;
  // Reading stops only at a null pointer, so the caller must end the list with one; without it
  // va_arg runs past the arguments passed.
  va_start(ap, number);
  while (const char* t = va_arg(ap, const char*)) extras.push_back(t);
  va_end(ap);
  return w4report_list(number, extras);
}

int w4report_list(int number, std::span<const char* const> texts) {
  std::vector<const char*> extras;
  for (const char* t : texts) {
    // The texts after a null entry are dropped, since report_line and the window code below need a
    // real string in every entry.
    if (t == nullptr) break;
    extras.push_back(t);
  }

  g_last_error = number;
  ++g_error_count;
  const char* description = w4error_text(number);
  auto& p = dbkit::platform::platform();
  last_line() = report_line(number, description, extras);

  // This path touches no window and waits for no key, so it also works before the window system
  // has started.
  if (p.reports_errors_as_lines()) {
    p.error_line(last_line());
    if (w4error_is_fatal(number)) w4quit(1);
    return 0;
  }

  if (!w4started()) {
    p.write_device(0, std::string_view("\nError Number: 980, No Error Window"));
    w4quit(1);
  }

  // Window 0 is about to be used for the report; the caller's window is remembered here and
  // selected again once the report is hidden.
  std::int16_t caller = w4current(-1);
  w4show(0);
  w4clear_rows(0);
  w4put_text(1, 10, "Error Number:");
  w4put_int(w4cursor_row(), w4cursor_col(), static_cast<std::int16_t>(number), 7);
  w4move_to(2, 10);
  if (description) w4put_text(static_cast<std::int16_t>(w4cursor_row() + 1), 10, description);
  // Each row is worked out from the cursor, not from a fixed number, so the texts follow on
  // whether or not there was a description.
  for (const char* e : extras)
    w4put_text(static_cast<std::int16_t>(w4cursor_row() + 1), 10, e);
  w4put_text(static_cast<std::int16_t>(w4cursor_row() + 2), 10, "Press a key ...");

  w4place_cursor(w4cursor_row(), w4cursor_col());
  int key = g4read_key();
  w4place_cursor(-1, -1);

  // Tested only after the key wait, so that the user can read a fatal report before the program
  // ends.
  if (w4error_is_fatal(number)) w4quit(1);

  w4hide(0);
  w4current(caller);
  return key;
}
