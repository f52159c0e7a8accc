// Read-only queries of an open table for tools, screens and tests: its
// name, record length and fields, its record buffer, its header as read
// and the number of tables open.
#include <cstring>

#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"

const char* d4name_of(std::int16_t table) {
  const D4Table* t = d4table(table);
  return t ? t->name : nullptr;
}

std::int32_t d4record_length_of(std::int16_t table) {
  const D4Table* t = d4table(table);
  return t ? t->record_length : -1;
}

std::int16_t d4field_count_of(std::int16_t table) {
  const D4Table* t = d4table(table);
  return t ? t->field_count : -1;
}

const F4Field* d4field_at(std::int16_t table, int n) {
  const D4Table* t = d4table(table);
  if (!t || n < 0 || n >= t->field_count) return nullptr;
  return &t->fields[n];
}

unsigned char* d4record_buffer(std::int16_t table) {
  D4Table* t = d4table(table);
  return t ? t->buffer : nullptr;
}

std::int16_t d4header_length_of(std::int16_t table) {
  const D4Table* t = d4table(table);
  return t ? t->header_length : -1;
}

int d4header_bytes(std::int16_t table, unsigned char out[10]) {
  const D4Table* t = d4table(table);
  if (!t) return -1;
  std::memcpy(out, t->header, 10);
  return 0;
}

int d4tables_open() {
  int n = 0;
  for (const D4Table* t : d4state().by_ref)
    if (t) ++n;
  return n;
}
