// `dbktool print [FILE] [-d PRINTER] [--stdout]`: the printer file the
// programs write (PRINTER.PRN, in code page 437 with carriage returns and
// form feeds) as UTF-8 text for today's printers, sent to the system's
// printer through `lp` with the options that fit its widest line and its
// longest page on one sheet, or written to standard output.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/printer_file.h"
#include "dbkit/platform/process.h"
#include "dbkit/platform/terminal.h"
#include "tools/dbktool.h"

namespace fio = dbkit::platform;

namespace {

constexpr const char* kUsage = "print [FILE] [-d PRINTER] [--stdout]";

// The sheet the options are worked out for: the narrower and the shorter of
// A4 and US Letter (8.27 by 11 inches), with margins of a quarter inch
// (18 points) on every side, so that a page fits either paper.
constexpr double kSheetShort = 8.27, kSheetLong = 11.0, kMarginPoints = 18;
// Text is printed at 10 characters and 6 lines an inch unless more are needed.
constexpr double kPitch = 10, kLineSpacing = 6;

// The printer file's bytes as UTF-8: each carriage return and line feed
// pair becomes a line feed, form feeds, line feeds, tabs and lone carriage
// returns stay, and every other byte is the character code page 437 has
// for it (control bytes as the PC display draws them).
std::string converted(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (c == '\n' || c == '\f' || c == '\t' || c == '\r' || (c >= 32 && c < 127))
      out.push_back(static_cast<char>(c));
    else
      fio::append_utf8(out, fio::cp437_to_unicode(c));
  }
  return out;
}

// The widest line in columns and the longest page in lines of the
// converted text (a form feed ends a page; tabs stop every 8 columns).
struct Extent {
  std::size_t columns = 0, lines = 0;
};
Extent extent_of(const std::string& text) {
  Extent e;
  std::size_t column = 0, lines = 0;
  bool line_open = false;
  auto end_line = [&] {
    if (column > e.columns) e.columns = column;
    column = 0;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\f') {
      end_line();
      if (c == '\n') {
        ++lines;
        line_open = false;
      } else {
        if (line_open) ++lines;
        if (lines > e.lines) e.lines = lines;
        lines = 0;
        line_open = false;
      }
      continue;
    }
    line_open = true;
    if (c == '\r')
      column = 0;
    else if (c == '\t')
      column = (column / 8 + 1) * 8;
    else if ((c & 0xC0) != 0x80)  // the first byte of a character
      ++column;
  }
  end_line();
  if (line_open) ++lines;
  if (lines > e.lines) e.lines = lines;
  return e;
}

// Rounds up to the next half.
double half_up(double v) { return std::ceil(v * 2 - 1e-9) / 2; }

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, v == std::floor(v) ? "%.0f" : "%.1f", v);
  return text;
}

// The lp options that fit the text on one sheet a page: landscape for
// lines over 80 columns, the pitch that fits the widest line across the
// sheet and the line spacing that fits the longest page down it.
std::vector<std::string> fit_options(const Extent& e) {
  const bool landscape = e.columns > 80;
  const double margins = 2 * kMarginPoints / 72;
  const double across = (landscape ? kSheetLong : kSheetShort) - margins;
  const double down = (landscape ? kSheetShort : kSheetLong) - margins;
  const double cpi = std::max(kPitch, half_up(static_cast<double>(e.columns) / across));
  const double lpi = std::max(kLineSpacing, half_up(static_cast<double>(e.lines) / down));
  std::vector<std::string> o;
  if (landscape) o.insert(o.end(), {"-o", "landscape"});
  const std::string margin = number(kMarginPoints);
  o.insert(o.end(), {"-o", "cpi=" + number(cpi), "-o", "lpi=" + number(lpi), "-o",
                     "page-left=" + margin, "-o", "page-right=" + margin, "-o",
                     "page-top=" + margin, "-o", "page-bottom=" + margin});
  return o;
}

// The message of a program's standard error (or output): its lines joined,
// without the trailing line feed.
std::string message_of(const fio::ProgramResult& r) {
  std::string m = r.err.empty() ? r.out : r.err;
  while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
  for (char& c : m)
    if (c == '\n') c = ' ';
  return m;
}

int cmd_print(const std::vector<std::string>& args) {
  std::string file, printer;
  bool to_stdout = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--stdout") {
      to_stdout = true;
    } else if (args[i] == "-d") {
      if (i + 1 >= args.size() || !printer.empty()) return dbktool_usage(kUsage);
      printer = args[++i];
    } else if (args[i].size() > 2 && args[i].rfind("-d", 0) == 0 && printer.empty()) {
      printer = args[i].substr(2);
    } else if (file.empty() && (args[i].empty() || args[i][0] != '-')) {
      file = args[i];
    } else {
      return dbktool_usage(kUsage);
    }
  }
  if (file.empty()) file = fio::file_resolve_case(fio::kPrinterFileName);
  std::string bytes;
  if (const int r = fio::file_read_all(file, bytes); r < 0)
    return dbktool_fail("cannot read " + file + ": " + fio::error_text(r));
  const std::string text = converted(bytes);
  if (to_stdout) {
    dbktool_print(text);
    return kDbktoolOk;
  }
  if (text.empty()) return dbktool_fail(file + " is empty: nothing to print");
  std::vector<std::string> argv = {"lp", "-t", file};
  if (!printer.empty()) argv.insert(argv.end(), {"-d", printer});
  const std::vector<std::string> options = fit_options(extent_of(text));
  argv.insert(argv.end(), options.begin(), options.end());
  const fio::ProgramResult r = fio::program_run(argv, text);
  if (!r.started)
    return dbktool_fail("cannot run lp (the CUPS client): " + fio::error_text(-r.error));
  if (r.status != 0) {
    const std::string m = message_of(r);
    return dbktool_fail("lp failed (status " + std::to_string(r.status) + ")" +
                        (m.empty() ? "" : ": " + m));
  }
  if (!r.out.empty()) dbktool_print(r.out);
  return kDbktoolOk;
}

}  // namespace

void dbktool_register_print() {
  dbktool_register(
      {"print", "[FILE] [-d PRINTER] [--stdout]",
       "Prints the printer file of the programs (PRINTER.PRN in the current\n"
       "folder, or FILE) on the system's printer (PRINTER, or the default one)\n"
       "with lp, the CUPS client. The file is converted from code page 437 to\n"
       "UTF-8 (the pound sign prints as a pound sign), each carriage return\n"
       "and line feed becoming a line feed; a form feed still starts a new\n"
       "page. The options fit every line and every page on one sheet of A4 or\n"
       "Letter: -o landscape when a line is over 80 columns, -o cpi=N (at\n"
       "least 10) for the widest line, -o lpi=N (at least 6) for the longest\n"
       "page, and margins of 18 points (-o page-left=18 and so on). --stdout\n"
       "writes the converted text to standard output instead. When lp is\n"
       "missing or fails, its message is shown and the status is 1.\n",
       &cmd_print});
}
