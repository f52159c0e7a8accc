// Making a new, empty table: the rules a field list must keep to be a
// dBASE III table other tools open (names, types, widths, decimals, field
// count, record length) and the writing of its header with no records.
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/platform.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"

namespace {

constexpr int kMaxFields = 128;
constexpr int kMaxRecordLength = 4000;

// Where the reasons of d4fields_problem are kept until the next call.
std::string& problem_text() {
  static std::string text;
  return text;
}

// The field width as stored: D and L fields have a fixed width, which a
// width of 0 stands for.
int stored_width(const D4FieldSpec& f) {
  const char type = c4upper(f.type);
  if (type == 'D' && f.width == 0) return 8;
  if (type == 'L' && f.width == 0) return 1;
  return f.width;
}

// A field's name as stored ("" for none).
std::string upper_name(const char* name) { return c4upper_copy(name ? name : ""); }

}  // namespace

const char* d4field_problem(const D4FieldSpec& f) {
  std::string name = upper_name(f.name);
  if (name.empty() || name.size() > 10) return "a field name has 1 to 10 characters";
  if (!std::isalpha(static_cast<unsigned char>(name[0])))
    return "a field name begins with a letter";
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      return "a field name has only letters, digits and _";
  int width = stored_width(f);
  switch (c4upper(f.type)) {
    case 'C':
      if (width < 1 || width > 254) return "a C field is 1 to 254 characters wide";
      if (f.decimals != 0) return "a C field has no decimals";
      return nullptr;
    case 'N':
    case 'F':
      if (width < 1 || width > 19) return "a numeric field is 1 to 19 characters wide";
      if (f.decimals < 0 || f.decimals > 15 || (f.decimals > 0 && f.decimals > width - 2))
        return "the decimals leave no room for the point and a digit";
      return nullptr;
    case 'D':
      if (width != 8) return "a D field is 8 wide";
      if (f.decimals != 0) return "a D field has no decimals";
      return nullptr;
    case 'L':
      if (width != 1) return "a L field is 1 wide";
      if (f.decimals != 0) return "a L field has no decimals";
      return nullptr;
    case 'M':
      return "M (memo) fields need a memo file, which is not made";
    default:
      return "the type is one of C, N, F, D, L";
  }
}

const char* d4fields_problem(const D4FieldSpec* fields, int count, int* bad_field) {
  if (bad_field) *bad_field = -1;
  std::string& text = problem_text();
  if (count < 1 || fields == nullptr) return "a table has at least one field";
  if (count > kMaxFields) return "a table has at most 128 fields";
  std::set<std::string> names;
  int record_length = 1;
  for (int i = 0; i < count; ++i) {
    if (const char* why = d4field_problem(fields[i])) {
      if (bad_field) *bad_field = i;
      return why;
    }
    std::string name = upper_name(fields[i].name);
    if (!names.insert(name).second) {
      if (bad_field) *bad_field = i;
      text = "field \"" + name + "\" is named twice";
      return text.c_str();
    }
    record_length += stored_width(fields[i]);
  }
  if (record_length > kMaxRecordLength) {
    text = "the fields add up to " + std::to_string(record_length) +
           " characters a record; at most 4000 fit";
    return text.c_str();
  }
  return nullptr;
}

int d4create_table(const char* name, const D4FieldSpec* fields, int count) {
  // The name whole: one too long to keep is refused by the open below.
  const std::string whole = u4complete_name(name ? name : "", ".DBF");
  const char* file = whole.c_str();
  if (const char* why = d4fields_problem(fields, count, nullptr)) {
    w4report(100, file, why);
    return -1;
  }
  int record_length = 1;
  for (int i = 0; i < count; ++i) record_length += stored_width(fields[i]);

  const std::size_t header_length = 32 + 32 * static_cast<std::size_t>(count) + 1;
  std::string bytes(header_length, '\0');
  dbkit::platform::LocalTime now = dbkit::platform::platform().now();
  bytes[0] = 0x03;
  bytes[1] = static_cast<char>((now.year - 1900) & 0xFF);
  bytes[2] = static_cast<char>(now.month);
  bytes[3] = static_cast<char>(now.day);
  bytes[8] = static_cast<char>(header_length & 0xFF);
  bytes[9] = static_cast<char>(header_length >> 8);
  bytes[10] = static_cast<char>(record_length & 0xFF);
  bytes[11] = static_cast<char>(record_length >> 8);
  // The language byte: code page 437, the text's encoding, so that readers
  // that take 0 for plain ASCII decode the pound sign and accents right.
  bytes[29] = 0x01;
  for (int i = 0; i < count; ++i) {
    char* d = bytes.data() + 32 + 32 * static_cast<std::size_t>(i);
    std::string field_name = upper_name(fields[i].name);
    field_name.copy(d, field_name.size());
    d[11] = c4upper(fields[i].type);
    d[16] = static_cast<char>(stored_width(fields[i]));
    d[17] = static_cast<char>(fields[i].decimals);
  }
  bytes[header_length - 1] = 0x0D;
  bytes += '\x1A';

  // Mode 1 refuses an existing file (error 100) and a name too long to keep.
  int fd = u4file_open(file, 1);
  if (fd < 0) return -1;
  long long wrote = dbkit::platform::file_write_at(
      fd, std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         bytes.size()),
      0);
  // A close that fails may have lost what was written: no table then.
  const bool closed = u4file_close(fd) == 0;
  if (wrote != static_cast<long long>(bytes.size()) || !closed) {
    dbkit::platform::file_remove(file);
    w4report(160, file);
    return -1;
  }
  return 0;
}
