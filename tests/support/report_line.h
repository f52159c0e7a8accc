// The line the error routine writes, on a platform that collects error
// reports as lines, for an error number and its extra lines: what tests
// compare collected reports against.
#pragma once

#include <string>
#include <vector>

#include "dbkit/window/error.h"

namespace testreport {

inline std::string report_line(int number, const std::vector<std::string>& extras = {}) {
  std::string line = "error " + std::to_string(number) + " " + w4error_text(number);
  if (!extras.empty()) {
    if (line.back() != ':') line += ':';
    for (const std::string& e : extras) line += " " + e;
  }
  return line;
}

}  // namespace testreport
