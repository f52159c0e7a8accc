// The bytes a report sent to a device, as lines: split at each CR LF, a form
// feed staying in the line it stands in, between the line ends around it
// (a report that writes from row 1 sends one right after it); and an expected
// line built from texts placed at columns, as a device reaches a column with
// blanks.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace devicelines {

inline std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(at));
      return lines;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
}

// A line with each text at its column (columns in increasing order; the gap
// before each filled with blanks).
inline std::string at(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string line;
  for (const auto& [col, text] : pieces) {
    if (static_cast<int>(line.size()) < col) line.resize(static_cast<std::size_t>(col), ' ');
    line += text;
  }
  return line;
}

// An amount as a report writes it: right-aligned in `width` with `decimals`.
inline std::string amount(double v, int width, int decimals = 2) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  return buf;
}

}  // namespace devicelines
