// The command groups of dbktool: one registration call per group.
#include "tools/dbktool.h"

void dbktool_register_groups() {
  dbktool_register_table();
  dbktool_register_index();
  dbktool_register_browse();
  dbktool_register_books();
  dbktool_register_export();
  dbktool_register_print();
}
