// Reading a books schema text into tables, fields, indexes and starting
// records, with the line of each fault.
#include "dbkit/window/numtext.h"
#include "tools/books_schema.h"

#include <cctype>
#include <set>

#include "dbkit/table/d4.h"

namespace {

std::string upper(const std::string& s) { return c4upper_copy(s); }

// Splits a line into words; a word in double quotes may hold blanks (the
// quotes are dropped). `rest_from` gets the offset where each word began.
bool split_words(std::string_view line, std::vector<std::string>& words,
                 std::vector<std::size_t>& starts) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    starts.push_back(i);
    std::string word;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      if (line[i] == '"')
        quoted = !quoted;
      else
        word += line[i];
      ++i;
    }
    if (quoted) return false;
    words.push_back(word);
  }
  return true;
}

bool parse_number(const std::string& s, int& out) {
  if (s.empty() || s.size() > 4) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

bool plain_name(const std::string& s) {
  if (s.empty() || s.size() > 8) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

std::string books_schema_read(std::string_view text, BooksSchema& out) {
  out = BooksSchema{};
  std::set<std::string> files;
  int line_number = 0;
  std::size_t at = 0;
  auto fault = [&](const std::string& why) {
    return "line " + std::to_string(line_number) + ": " + why;
  };
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++line_number;
    if (std::size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    std::vector<std::string> words;
    std::vector<std::size_t> starts;
    if (!split_words(line, words, starts)) return fault("a quote is not closed");
    if (words.empty()) continue;
    const std::string word = words[0];
    if (word == "table") {
      if (words.size() != 2 || !plain_name(upper(words[1])))
        return fault("expected: table NAME (1 to 8 letters, digits and _)");
      if (!files.insert(upper(words[1]) + ".DBF").second)
        return fault("table " + words[1] + " is named twice");
      out.tables.push_back({upper(words[1]), {}, {}, {}});
      continue;
    }
    if (out.tables.empty()) return fault("\"" + word + "\" before the first table");
    SchemaTable& t = out.tables.back();
    if (word == "field") {
      SchemaField f;
      if (words.size() < 4 || words.size() > 5 || words[2].size() != 1 ||
          !parse_number(words[3], f.width) ||
          (words.size() == 5 && !parse_number(words[4], f.decimals)))
        return fault("expected: field NAME TYPE WIDTH [DEC]");
      if (!t.records.empty()) return fault("fields come before the table's records");
      f.name = upper(words[1]);
      f.type = c4upper(words[2][0]);
      t.fields.push_back(f);
      std::vector<D4FieldSpec> specs;
      for (const SchemaField& g : t.fields)
        specs.push_back({g.name.c_str(), g.type, g.width, g.decimals});
      if (const char* why = d4fields_problem(specs.data(), static_cast<int>(specs.size()), nullptr))
        return fault("field " + f.name + ": " + why);
    } else if (word == "index") {
      if (words.size() < 3 || !plain_name(upper(words[1])))
        return fault("expected: index NAME KEY EXPRESSION");
      if (!files.insert(upper(words[1]) + ".NDX").second)
        return fault("index " + words[1] + " is named twice");
      std::string key(line.substr(starts[2]));
      while (!key.empty() && (key.back() == ' ' || key.back() == '\t' || key.back() == '\r'))
        key.pop_back();
      t.indexes.push_back({upper(words[1]), key});
    } else if (word == "record") {
      if (t.fields.empty()) return fault("a record before the table's fields");
      SchemaRecord r;
      for (std::size_t i = 1; i < words.size(); ++i) {
        std::size_t eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0) return fault("expected FIELD=VALUE");
        std::string name = upper(words[i].substr(0, eq));
        bool known = false;
        for (const SchemaField& f : t.fields) known = known || f.name == name;
        if (!known) return fault("table " + t.name + " has no field " + name);
        r.emplace_back(name, words[i].substr(eq + 1));
      }
      t.records.push_back(std::move(r));
    } else {
      return fault("unknown statement \"" + word + "\"");
    }
  }
  for (const SchemaTable& t : out.tables)
    if (t.fields.empty()) return "table " + t.name + " has no fields";
  return "";
}

const char* books_schema_text(std::string_view program) {
  for (int i = 0; i < kBooksSchemaSourceCount; ++i)
    if (program == kBooksSchemaSources[i].program) return kBooksSchemaSources[i].text;
  return nullptr;
}
