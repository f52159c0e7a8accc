// Comma-separated values: the parser with line numbers and the quoting of
// values for output.
#include "tools/csv.h"

#include <functional>

// Walks the text once, byte by byte, and hands each non-blank record to a callback in one reused
// row; csv_quote does the reverse for a single value. csv_parse is the same walk with a callback
// that copies the row, as the next record overwrites it.
bool csv_each(std::string_view text, const std::function<void(const CsvRow&)>& each,
              std::string& error) {
  std::size_t i = 0;
  int line = 1;
  // A UTF-8 byte order mark before the header is not part of it.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  // One row and one value, reused: their room stays from record to record.
  CsvRow row;
  std::string value;
  while (i < text.size()) {
    row.line = line;
    row.values.clear();
    value.clear();
    bool any = false;  // the record has some character
    bool done = false;
    while (!done) {
      if (i >= text.size()) {
        row.values.push_back(value);
        break;
      }
      char c = text[i];
      // A quote opens a quoted part only at the start of a value; in ab"c it is plain text.
      if (c == '"' && value.empty()) {
        int start = line;
        ++i;
        any = true;
        for (;;) {
          if (i >= text.size()) {
            error = "line " + std::to_string(start) + ": a quoted value is never closed";
            return false;
          }
          char q = text[i++];
          if (q == '"') {
            // A doubled quote stands for one: "a""b" gives a"b.
            if (i < text.size() && text[i] == '"') {
              value += '"';
              ++i;
              continue;
            }
            break;
          }
          // A line feed inside quotes belongs to the value but still counts, so later records
          // report their true line.
          if (q == '\n') ++line;
          value += q;
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\n' &&
            !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') &&
            !(text[i] == '\r' && i + 1 == text.size())) {
          error = "line " + std::to_string(line) + ": text after a closing quote";
          return false;
        }
        continue;
      }
      if (c == ',') {
        row.values.push_back(value);
        value.clear();
        any = true;
        ++i;
        continue;
      }
      if (c == '\n' || c == '\r') {
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++i;
        ++line;
        row.values.push_back(value);
        done = true;
        continue;
      }
      value += c;
      any = true;
      ++i;
    }
    // A blank line leaves `any` false, while a lone comma or a quoted empty value makes a record.
    if (any) each(row);
  }
  return true;
}

bool csv_parse(std::string_view text, std::vector<CsvRow>& rows, std::string& error) {
  // After an error `rows` keeps the records before it.
  rows.clear();
  return csv_each(text, [&](const CsvRow& row) { rows.push_back(row); }, error);
}

std::string csv_quote(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}
