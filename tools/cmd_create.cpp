// `dbktool create TABLE NAME:TYPE:WIDTH[:DEC] ...`: reads the field list
// from the command line and makes the new, empty table with d4create_table
// (never over an existing file).
#include <cctype>
#include <cstring>
#include <string>

#include "dbkit/table/d4.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/numtext.h"
#include "tools/cmd_table.h"
#include "tools/dbktool.h"

namespace {

struct NewField {
  std::string name;
  char type = 0;
  int width = 0;
  int decimals = 0;
};

// Takes digits only, so a sign or a blank is refused. Six digits at most keep the value at 999999
// or less, which cannot overflow an int. After a failure `out` may hold part of a number.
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
// What the storage requires of a field is checked by d4fields_problem.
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
  f.name = c4upper_copy(parts[0]);
  if (parts[1].size() != 1) return "the type is one of C, N, F, D, L";
  f.type = c4upper(parts[1][0]);
  bool has_width = parts.size() >= 3 && !parts[2].empty();
  if (has_width && !parse_int(parts[2], f.width)) return "the width is a number";
  if (parts.size() == 4 && !parse_int(parts[3], f.decimals)) return "the decimals are a number";
  // A table with memo fields goes with a memo file that other dBASE III
  // tools look for and refuse to open the table without; none is made.
  if (f.type == 'M') return "M (memo) fields need a memo file, which dbktool does not make";
  if (!has_width && f.type == 'C') return "a C field needs a width";
  if (!has_width && (f.type == 'N' || f.type == 'F')) return "a numeric field needs a width";
  if (const char* why = d4field_problem({f.name.c_str(), f.type, f.width, f.decimals}))
    return why;
  return "";
}

}  // namespace

int dbktool_create(const std::vector<std::string>& args) {
  const char* usage = "create TABLE NAME:TYPE:WIDTH[:DEC] ...";
  if (args.size() < 2) return dbktool_usage(usage);
  std::vector<NewField> fields;
  for (std::size_t i = 1; i < args.size(); ++i) {
    NewField f;
    std::string why = parse_field(args[i], f);
    if (!why.empty()) return dbktool_fail("field \"" + args[i] + "\": " + why);
    fields.push_back(f);
  }
  std::vector<D4FieldSpec> specs;
  int record_length = 1;
  for (const NewField& f : fields) {
    specs.push_back({f.name.c_str(), f.type, f.width, f.decimals});
    record_length += f.type == 'D' && f.width == 0 ? 8 : f.type == 'L' && f.width == 0 ? 1 : f.width;
  }
  if (const char* why = d4fields_problem(specs.data(), static_cast<int>(specs.size()), nullptr))
    return dbktool_fail(why);

  const std::string whole = u4complete_name(args[0].c_str(), ".DBF");
  const char* name = whole.c_str();
  if (d4create_table(name, specs.data(), static_cast<int>(specs.size())) < 0) {
    const std::string why = u4open_reason();
    return dbktool_fail(std::string("cannot create ") + name + ": " +
                        (why.empty() ? std::string("the file could not be written") : why));
  }
  dbktool_print(std::string("created ") + name + ": " + std::to_string(fields.size()) +
                " fields, " + std::to_string(record_length) + " characters a record\n");
  return kDbktoolOk;
}
