// The ledger's maintenance actions of the main menu. Pack removes the
// records marked for deletion from each table in turn (rebuilding its
// indexes), naming each on the backdrop, and waits for a key. Reindex
// rebuilds the eight indexes one by one from their stored key expressions,
// with a progress line before each table after the first, and gives back
// each table's locks after its rebuilds; it leaves INV1,
// INV5, INV7 and INV8 current.
#include "invledger/maintenance/ledger_maintenance.h"

#include <initializer_list>

#include "dbkit/platform/platform.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
#include "invledger/ledger.h"

namespace {

// Makes the table current by name, names its indexes again (which only
// returns their references, the files being open) and packs it. A table
// whose lock the user gave up waiting for is left as it is.
void pack_table(const char* table, std::initializer_list<const char*> indexes) {
  if (d4open_table(table) < 0) return;
  for (const char* index : indexes) i4open_file(index);
  d4pack_deleted();
}

// Makes each index current on its table and rebuilds it, then lets go of
// the table's locks (the whole file and the index headers the rebuilds
// took), so that other programs can use the books at once.
void rebuild(std::int16_t table, std::initializer_list<std::int16_t> indexes) {
  d4current(table);
  for (std::int16_t index : indexes) {
    i4current(index);
    i4rebuild(index);
  }
  d4release(-1);
}

// Writes a progress line and shows it now: the table work after it changes
// nothing on the screen, so the terminal would otherwise show it only at the
// next key.
void show_progress(std::int16_t row, const char* text) {
  w4put_text(row, 1, text);
  dbkit::platform::platform().present();
}

}  // namespace

void ledger_pack(LedgerBooks&) {
  // The backdrop stays on the screen and takes the progress lines.
  ledger_close_menu_window();
  if (shell_backdrop_window() >= 0) w4current(shell_backdrop_window());

  show_progress(1, "Packing options");
  pack_table("INVEST1", {"INV1"});
  show_progress(2, "Packing investments & cashbook");
  pack_table("INVEST2", {"INV2", "INV3", "INV4", "INV5"});
  show_progress(3, "Packing names");
  pack_table("INVEST3", {"INV6", "INV7"});
  show_progress(4, "Packing names");
  pack_table("INVEST4", {"INV8"});

  w4message("Press a key to continue", static_cast<const char*>(nullptr));
  ledger_close_backdrop();
}

void ledger_reindex(LedgerBooks& books) {
  // The menu window stays current (it is no longer drawn) and takes the
  // progress lines, each below the last.
  w4clear_rows(-1);
  rebuild(books.invest1, {books.inv1});
  show_progress(static_cast<std::int16_t>(w4cursor_row() + 1), "Reindexing Cashbook please wait");
  rebuild(books.invest2, {books.inv2, books.inv3, books.inv4, books.inv5});
  show_progress(static_cast<std::int16_t>(w4cursor_row() + 2), "Reindexing Names please wait");
  rebuild(books.invest3, {books.inv6, books.inv7});
  show_progress(static_cast<std::int16_t>(w4cursor_row() + 2),
                "Reindexing Investment Ledger Names please wait");
  rebuild(books.invest4, {books.inv8});
  // The shell hides and closes both menu windows as soon as this returns.
}
