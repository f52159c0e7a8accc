// The name lookups of the cashbook reports: a cash book's or a nominal
// account's number sought in FCB3 and its name written where the report
// line stands, or a not-found text. Found means the record the seek stopped
// on carries the number sought.
#include <string>

#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "fxcashbook/reports/fx_report_frame.h"

namespace {

struct Found {
  bool found = false;
  std::int32_t number = 0;
  std::string name;  // ALLNAMES, copied before the next field read
};

// Seeks `number` in FCB3 through `index_name` and reads the record the seek
// stopped on; FCB2 is current again afterwards, with its index unchanged.
Found look_up_number(FxBooks& books, std::int32_t number, const char* index_name,
                     std::int32_t names_number_field) {
  Found f;
  f.number = number;
  d4open_table("FCB3");
  i4open_file(index_name);
  i4current(i4lookup(index_name));
  d4seek_number(static_cast<double>(f.number));
  const char* name = f4as_text(books.allnames);
  f.name = name ? name : "";
  f.found = f4as_int(names_number_field) == f.number;
  d4open_table("FCB2");
  return f;
}

// The same for `number_field` of FCB2's current record.
Found look_up(FxBooks& books, std::int32_t number_field, const char* index_name,
              std::int32_t names_number_field) {
  d4open_table("FCB2");
  return look_up_number(books, f4as_int(number_field), index_name, names_number_field);
}

std::string first(const std::string& s, std::size_t n) {
  std::string t = s.substr(0, n);
  t.resize(n, ' ');
  return t;
}

// At the output position: the number in `width` and the first 15
// characters of the name one column after it, or `not_found`.
void write_name_here(FxReport& report, const Found& f, int width, const char* not_found) {
  R4Output& out = report.out;
  if (!f.found) {
    r4text(out, r4row(out), r4col(out), not_found);
    return;
  }
  r4long(out, r4row(out), r4col(out), f.number, width);
  r4text(out, r4row(out), r4col(out) + 1, first(f.name, 15));
}

void write_cashbook_name(FxReport& report, const Found& f) {
  write_name_here(report, f, 2, " Not found ????     ");
}

void write_nominal_name_line(FxReport& report, const Found& f) {
  R4Output& out = report.out;
  const int row = r4next_row(out);
  if (!f.found) {
    r4text(out, row, 1, " Not found ?? ???");
    return;
  }
  r4long(out, row, 1, f.number, 3);
  r4text(out, row, 5, first(f.name, 13));
}

}  // namespace

void fx_cashbook_name(FxBooks& books, FxReport& report) {
  if (r4stopped(report.out)) return;  // no seek for a report that has ended
  write_cashbook_name(report, look_up(books, books.cb_no, "FCBIND6", books.cashb_no));
}

void fx_cashbook_name_of(FxBooks& books, FxReport& report, std::int32_t cb_no) {
  if (r4stopped(report.out)) return;  // no seek for a report that has ended
  write_cashbook_name(report, look_up_number(books, cb_no, "FCBIND6", books.cashb_no));
}

void fx_nominal_name(FxBooks& books, FxReport& report) {
  if (r4stopped(report.out)) return;  // no seek for a report that has ended
  write_name_here(report, look_up(books, books.nl_no, "FCBIND7", books.nominal_no), 3,
                  " Not found ????");
}

void fx_nominal_name_line(FxBooks& books, FxReport& report) {
  if (r4stopped(report.out)) return;  // no seek for a report that has ended
  write_nominal_name_line(report, look_up(books, books.nl_no, "FCBIND7", books.nominal_no));
}

void fx_nominal_name_line_of(FxBooks& books, FxReport& report, std::int32_t nl_no) {
  if (r4stopped(report.out)) return;  // no seek for a report that has ended
  write_nominal_name_line(report, look_up_number(books, nl_no, "FCBIND7", books.nominal_no));
}
