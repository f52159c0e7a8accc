// The reset of every subsystem in turn and the figures of what is in use.
#include "dbkit/system/system.h"

#include "dbkit/browse/browse.h"
#include "dbkit/get/get.h"
#include "dbkit/menu/menu.h"
#include "dbkit/shell/shell.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/window.h"

int dbkit_reset() {
  const int rc = d4reset();
  b4reset();
  g4reset();
  shell_reset();
  n4reset();
  w4reset_system();
  return rc;
}

DbkitFigures dbkit_figures() {
  DbkitFigures f;
  f.windows = w4windows_in_use();
  f.fields = g4fields_in_use();
  f.items = n4items_in_use();
  f.tables = d4tables_open();
  f.indexes = i4indexes_open();
  f.blocks = i4blocks_in_use();
  f.files = u4files_open();
  return f;
}
