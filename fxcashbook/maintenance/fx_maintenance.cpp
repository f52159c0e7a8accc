// The cashbook's maintenance actions of the main menu. Pack removes the
// records marked for deletion from each table in turn (rebuilding its
// indexes; a table whose lock the user gave up waiting for is left as it
// is), names them on the backdrop, waits for a key and closes the
// backdrop (so no window is left behind at each pack). Reindex rebuilds
// every index of each table in turn with a progress line after the first
// and second tables, giving back each table's locks after its rebuild.
#include "fxcashbook/maintenance/fx_maintenance.h"

#include <initializer_list>

#include "dbkit/platform/platform.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
#include "fxcashbook/fx_shell.h"

namespace {

// Names the table's indexes again (which only returns their references, the
// files being open).
void name_indexes(std::initializer_list<const char*> indexes) {
  for (const char* index : indexes) i4open_file(index);
}

// Shows a progress line now: the table work after it changes nothing on the
// screen, so the terminal would otherwise show it only at the next key.
void show_progress(std::int16_t row, const char* text) {
  w4put_text(row, 1, text);
  dbkit::platform::platform().present();
}

// Rebuilds every index of the current table, then lets go of its locks
// (the whole file and the index headers the rebuild took), so that other
// programs can use the books at once.
void rebuild_and_release() {
  i4rebuild(-1);
  d4release(-1);
}

}  // namespace

void fx_pack(FxBooks&) {
  // Closing the menu window leaves the backdrop on top and current.
  fx_close_menu_window();

  if (d4open_table("FCB1") >= 0) {
    name_indexes({"FCBIND1"});
    d4pack_deleted();
  }
  w4put_text(1, 1, "Packing options");
  show_progress(3, "Packing accounts");

  if (d4open_table("FCB2") >= 0) {
    name_indexes({"FCBIND2", "FCBIND3", "FCBIND4"});
    d4pack_deleted();
  }
  show_progress(5, "Packing names");

  d4open_shared("FCB3");
  name_indexes({"FCBIND5", "FCBIND6", "FCBIND7"});
  d4pack_deleted();

  w4message("Press a key to continue...!", static_cast<const char*>(nullptr));
  fx_close_backdrop();
}

void fx_reindex(FxBooks& books) {
  fx_close_menu_window();
  w4clear_rows(-1);

  d4current(books.fcb1);
  i4open_file("FCBIND1");
  rebuild_and_release();
  show_progress(1, "Reindexing Cashbook please wait");

  d4current(books.fcb2);
  rebuild_and_release();
  show_progress(2, "Reindexing Names please wait");

  d4current(books.fcb3);
  rebuild_and_release();

  fx_close_backdrop();
}
