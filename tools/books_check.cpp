// The start-up's checks of the books, run by dbktool on the files that are
// there: the programs' own opening code (dbkit/books) with every table
// opened shared, so that nothing is taken back, finished or stamped.
#include "tools/books_check.h"

#include "dbkit/books/books.h"
#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/u4.h"

namespace fio = dbkit::platform;

namespace {

bool present(const std::string& name, const char* ext) {
  return fio::file_exists(fio::file_resolve_case(u4complete_name(name.c_str(), ext)));
}

}  // namespace

std::vector<std::string> books_damage_lines(const std::string& program, const BooksSchema& schema) {
  BooksOpening b;
  b.program = program;
  // A lock another program holds is not waited for: the table is measured
  // past it and a misfit then named as in use.
  const int wait = u4lock_wait(-1);
  u4lock_wait(0);
  for (const SchemaTable& t : schema.tables) {
    if (!present(t.name, ".DBF")) continue;
    if (books_open_table(b, t.name.c_str(), true) < 0) {
      for (const SchemaIndex& x : t.indexes)
        if (present(x.name, ".NDX")) books_open_index(b, x.name.c_str());
      continue;
    }
    for (const SchemaIndex& x : t.indexes)
      if (present(x.name, ".NDX")) books_open_index(b, x.name.c_str());
    for (const SchemaField& f : t.fields) books_field(b, f.name.c_str());
  }
  // Only read: closed without their headers stamped.
  for (std::int16_t t : b.opened) {
    if (d4name_of(t) == nullptr) continue;
    d4current(t);
    d4close_current_unstamped();
  }
  u4lock_wait(wait);
  if (books_complete(b)) return {};
  return books_missing_lines(b);
}
