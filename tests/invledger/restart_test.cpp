// The ledger started twice in one process: its start-up, its end, the
// library's reset and a second start-up that finds everything as the first
// did (windows, fields, menu items, tables, indexes, files, descriptors and
// signal handlers), with the same main menu on the screen.

#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/system/system.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "shell_fixture.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/resource_levels.h"

namespace k = dbkit::keys;

namespace {

using Level = testlevels::ProcessLevel;
using testlevels::process_level;

DbkitFigures g_opened;

// The start-up's file opening: one table and its index, kept open for the
// run as the ledger keeps its books.
void open_books(LedgerBooks&) {
  d4open_table("BOOK");
  i4open_file("BOOK");
  g_opened = dbkit_figures();
}

Figures without_stack(Figures f) {
  f.stack = 0;
  return f;
}

}  // namespace

TEST_F(ShellTest, StartsAgainAfterTheResetWithEverythingLevel) {
  testfiles::write_file("BOOK.DBF", dbfbytes::head({{"NAME", 'C', 10}}, 0, 124, 1, 15) + "\x1A");
  d4start();
  d4open_table("BOOK");
  ASSERT_GE(i4create_file("BOOK", "NAME", 0), 0);
  reset_library();
  const Level before = process_level();  // the key reader is no part of it
  EXPECT_EQ(before.figures, DbkitFigures{});

  ledger_actions().open_files = open_books;
  const Outcome first = run({k::kEsc});
  EXPECT_EQ(first.status, 0);
  ASSERT_FALSE(shots.empty());
  const Shot first_menu = shots[0];
  EXPECT_EQ(g_opened.tables, 1);
  EXPECT_EQ(g_opened.indexes, 1);
  EXPECT_EQ(g_opened.files, 2);
  EXPECT_EQ(dbkit_figures().tables, 0) << "the leave key closes every table";
  EXPECT_EQ(d4start(), -1) << "the storage stays started until the reset";

  EXPECT_EQ(reset_library(), 0);
  EXPECT_EQ(process_level(), before);
  EXPECT_EQ(d4start(), 0) << "after the reset the storage starts afresh";
  reset_library();

  const Outcome second = run({k::kEsc});
  EXPECT_EQ(second.status, first.status);
  EXPECT_EQ(second.exited, first.exited);
  ASSERT_FALSE(shots.empty());
  EXPECT_EQ(shots[0].cells, first_menu.cells) << vp.screen_text();
  EXPECT_EQ(without_stack(shots[0].figures), without_stack(first_menu.figures));
  EXPECT_EQ(g_opened.files, 2);

  reset_library();
  EXPECT_EQ(process_level(), before);
}
