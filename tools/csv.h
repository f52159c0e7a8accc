// Reading and writing comma-separated values for dbktool: fields quoted
// with double quotes (a doubled quote inside), records ended by LF or CRLF,
// and the line each record starts on.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct CsvRow {
  int line = 0;  // the line the record starts on, from 1
  std::vector<std::string> values;
};

// Splits `text` into records; blank lines are skipped. False with `error`
// set (naming the line) when a quoted value is never closed or a quote is
// followed by something other than a comma or the end of the record.
bool csv_parse(std::string_view text, std::vector<CsvRow>& rows, std::string& error);

// The same, handing each record to `each` as it is read instead of keeping
// them (the row is valid during the call only). On an error the records
// before it were handed over.
bool csv_each(std::string_view text, const std::function<void(const CsvRow&)>& each,
              std::string& error);

// One value as a CSV field: quoted when it holds a comma, a quote, a
// carriage return or a line feed.
std::string csv_quote(std::string_view value);
