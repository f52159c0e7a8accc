// `dbktool create TABLE NAME:TYPE:WIDTH[:DEC] ...`: checks the field list and
// writes a new, empty dBASE III table (never over an existing file).
#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/platform.h"
#include "dbkit/table/u4.h"
#include "tools/cmd_table.h"
#include "tools/dbktool.h"

namespace {

struct NewField {
  std::string name;
  char type;
  int width;
  int decimals;
};

bool parse_int(const std::string& s, int& out) {
  if (s.empty() || s.size() > 6) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Parses NAME:TYPE:WIDTH[:DEC]; an empty string or the reason it is wrong.
std::string parse_field(const std::string& spec, NewField& f) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  for (;;) {
    std::size_t colon = spec.find(':', at);
    parts.push_back(spec.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
    if (colon == std::string::npos) break;
    at = colon + 1;
  }
  if (parts.size() < 2 || parts.size() > 4) return "expected NAME:TYPE:WIDTH[:DEC]";
  f.name = parts[0];
  for (char& c : f.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (f.name.empty() || f.name.size() > 10) return "a field name has 1 to 10 characters";
  if (!std::isalpha(static_cast<unsigned char>(f.name[0])))
    return "a field name begins with a letter";
  for (char c : f.name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      return "a field name has only letters, digits and _";
  if (parts[1].size() != 1) return "the type is one of C, N, F, D, L";
  f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(parts[1][0])));
  f.width = 0;
  f.decimals = 0;
  bool has_width = parts.size() >= 3 && !parts[2].empty();
  if (has_width && !parse_int(parts[2], f.width)) return "the width is a number";
  if (parts.size() == 4 && !parse_int(parts[3], f.decimals)) return "the decimals are a number";
  switch (f.type) {
    case 'C':
      if (!has_width) return "a C field needs a width";
      if (f.width < 1 || f.width > 254) return "a C field is 1 to 254 characters wide";
      if (f.decimals != 0) return "a C field has no decimals";
      break;
    case 'N':
    case 'F':
      if (!has_width) return "a numeric field needs a width";
      if (f.width < 1 || f.width > 19) return "a numeric field is 1 to 19 characters wide";
      if (f.decimals > 15 || (f.decimals > 0 && f.decimals > f.width - 2))
        return "the decimals leave no room for the point and a digit";
      break;
    case 'M':
      // A table with memo fields goes with a memo file that other dBASE III
      // tools look for and refuse to open the table without; none is made.
      return "M (memo) fields need a memo file, which dbktool does not make";
    case 'D':
    case 'L': {
      int fixed = f.type == 'D' ? 8 : 1;
      if (has_width && f.width != fixed)
        return std::string("a ") + f.type + " field is " + std::to_string(fixed) + " wide";
      if (f.decimals != 0) return std::string("a ") + f.type + " field has no decimals";
      f.width = fixed;
      break;
    }
    default:
      return "the type is one of C, N, F, D, L";
  }
  return "";
}

}  // namespace

int dbktool_create(const std::vector<std::string>& args) {
  const char* usage = "create TABLE NAME:TYPE:WIDTH[:DEC] ...";
  if (args.size() < 2) return dbktool_usage(usage);
  std::vector<NewField> fields;
  std::set<std::string> names;
  int record_length = 1;
  for (std::size_t i = 1; i < args.size(); ++i) {
    NewField f;
    std::string why = parse_field(args[i], f);
    if (!why.empty()) return dbktool_fail("field \"" + args[i] + "\": " + why);
    if (!names.insert(f.name).second)
      return dbktool_fail("field \"" + f.name + "\" is named twice");
    record_length += f.width;
    fields.push_back(f);
  }
  if (fields.size() > 128) return dbktool_fail("a table has at most 128 fields");
  if (record_length > 4000)
    return dbktool_fail("the fields add up to " + std::to_string(record_length) +
                        " characters a record; at most 4000 fit");

  const std::string whole = u4complete_name(args[0].c_str(), ".DBF");
  const char* name = whole.c_str();

  int header_length = 32 + 32 * static_cast<int>(fields.size()) + 1;
  std::string bytes(static_cast<std::size_t>(header_length), '\0');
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
  for (std::size_t i = 0; i < fields.size(); ++i) {
    char* d = bytes.data() + 32 + 32 * i;
    fields[i].name.copy(d, fields[i].name.size());
    d[11] = fields[i].type;
    d[16] = static_cast<char>(fields[i].width);
    d[17] = static_cast<char>(fields[i].decimals);
  }
  bytes[static_cast<std::size_t>(header_length) - 1] = 0x0D;
  bytes += '\x1A';

  int fd = u4file_open(name, 1);
  if (fd < 0) return dbktool_fail(std::string("cannot create ") + name + ": " + u4open_reason());
  long long wrote = dbkit::platform::file_write_at(
      fd, std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         bytes.size()),
      0);
  u4file_close(fd);
  if (wrote != static_cast<long long>(bytes.size())) {
    dbkit::platform::file_remove(name);
    return dbktool_fail(std::string("cannot write ") + name);
  }
  dbktool_print(std::string("created ") + name + ": " + std::to_string(fields.size()) +
                " fields, " + std::to_string(record_length) + " characters a record\n");
  return kDbktoolOk;
}
