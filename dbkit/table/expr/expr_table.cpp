// The expression module's view of the tables: field descriptors and field
// bytes by field reference, the current table, tables by name, and the
// deletion flag, record count and record number of a table by reference.
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/expr/expr_internal.h"

namespace dbkit::expr {

bool field_info(std::int32_t ref, FieldInfo& out) {
  if (ref < 0) return false;
  D4Table* t = d4table(static_cast<std::int16_t>(ref >> 16));
  int number = ref & 0xFFFF;
  if (!t || !t->fields || !t->buffer || number >= t->field_count) return false;
  const F4Field& f = t->fields[number];
  if (f.offset < 1 || f.width < 0 || f.offset + f.width > t->record_length) return false;
  out.type = f.type;
  out.width = f.width;
  out.decimals = f.decimals;
  out.data = reinterpret_cast<const char*>(t->buffer) + f.offset;
  return true;
}

std::int32_t find_field(const char* name) { return f4ref(name); }

std::int16_t current_table() { return d4current(-1); }

std::int16_t select_table(std::int16_t table) {
  std::int16_t before = d4current(-1);
  if (table >= 0)
    d4current(table);
  else
    d4state().current = -1;  // back to no current table
  return before;
}

std::int16_t find_open_table(const char* name) { return d4find_open(name); }

char deletion_flag(std::int16_t table) {
  D4Table* t = d4table(table);
  if (!t || !t->buffer) return ' ';
  return static_cast<char>(t->buffer[0]);
}

std::int32_t table_record_count(std::int16_t table) {
  if (!d4table(table)) return 0;
  return d4count_of(table);
}

std::int32_t table_record_number(std::int16_t table) {
  D4Table* t = d4table(table);
  return t ? t->record_number : 0;
}

}  // namespace dbkit::expr
