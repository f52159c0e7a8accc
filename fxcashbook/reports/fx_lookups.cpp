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

// Reads `number_field` of FCB2's current record, seeks it in FCB3 through
// `index_name` and reads the record the seek stopped on; FCB2 is current
// again afterwards, with its index unchanged.
Found look_up(FxBooks& books, std::int32_t number_field, const char* index_name,
              std::int32_t names_number_field) {
  Found f;
  d4open_table("FCB2");
  f.number = f4as_int(number_field);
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

std::string first(const std::string& s, std::size_t n) {
  std::string t = s.substr(0, n);
  t.resize(n, ' ');
  return t;
}

}  // namespace

void fx_cashbook_name(FxBooks& books, FxReport& report) {
  Found f = look_up(books, books.cb_no, "FCBIND6", books.cashb_no);
  R4Output& out = report.out;
  if (!f.found) {
    r4text(out, r4row(out), r4col(out), " Not found ????     ");
    return;
  }
  r4long(out, r4row(out), r4col(out), f.number, 2);
  r4text(out, r4row(out), r4col(out) + 1, first(f.name, 15));
}

void fx_nominal_name(FxBooks& books, FxReport& report) {
  Found f = look_up(books, books.nl_no, "FCBIND7", books.nominal_no);
  R4Output& out = report.out;
  if (!f.found) {
    r4text(out, r4row(out), r4col(out), " Not found ????");
    return;
  }
  r4long(out, r4row(out), r4col(out), f.number, 3);
  r4text(out, r4row(out), r4col(out) + 1, first(f.name, 15));
}

void fx_nominal_name_line(FxBooks& books, FxReport& report) {
  Found f = look_up(books, books.nl_no, "FCBIND7", books.nominal_no);
  R4Output& out = report.out;
  const int row = r4next_row(out);
  if (!f.found) {
    r4text(out, row, 1, " Not found ?? ???");
    return;
  }
  r4long(out, row, 1, f.number, 3);
  r4text(out, row, 5, first(f.name, 13));
}
