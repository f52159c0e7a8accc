// A screen kept as text (its rows one a line, as the virtual platform's
// screen_text gives it): one row of it, and whether it shows a text.
#pragma once

#include <string>

namespace screentext {

inline bool has(const std::string& screen, const std::string& part) {
  return screen.find(part) != std::string::npos;
}

// Row `row` of the screen, without its line end.
inline std::string screen_row(const std::string& screen, int row) {
  std::size_t at = 0;
  for (int r = 0; r < row; ++r) at = screen.find('\n', at) + 1;
  return screen.substr(at, screen.find('\n', at) - at);
}

}  // namespace screentext
