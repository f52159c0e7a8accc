// The message box: a framed pop-up of a title and lines, centred on the
// screen over whatever is there, that waits for one key and restores the
// cells it covered.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

int w4message(const char* title, ...) {
  if (title == nullptr) return -1;
  std::vector<const char*> lines;
  va_list ap;
  va_start(ap, title);
  while (const char* t = va_arg(ap, const char*)) lines.push_back(t);
  va_end(ap);
  return w4message_list(title, lines);
}

int w4message_list(const char* title, std::span<const char* const> texts) {
  if (title == nullptr) return -1;
  std::vector<const char*> lines;
  for (const char* t : texts) {
    if (t == nullptr) break;
    lines.push_back(t);
  }

  // A title alone is shown as the one line of an untitled box.
  if (lines.empty()) return w4message_box("", title);

  std::int16_t caller = w4current(-1);
  int n = static_cast<int>(lines.size()) + 1;
  int width = static_cast<int>(std::strlen(title));
  for (const char* t : lines) width = std::max(width, static_cast<int>(std::strlen(t)));

  int first_row = (25 - n - 3) / 2;
  // The screen's columns: the window system records them at each definition.
  w4reserve(10, 0, 0);
  int first_col = (w4screen_cols() - width - 5) / 2;
  std::int16_t box = w4new(static_cast<std::int16_t>(first_row),
                           static_cast<std::int16_t>(first_col),
                           static_cast<std::int16_t>(first_row + n + 2),
                           static_cast<std::int16_t>(first_col + width + 5));
  if (box < 0) return -1;
  w4set_title(0, -1, title, 15);
  w4set_border(kW4DoubleFrame, 7);
  w4save_under();
  w4place_cursor(-1, -1);
  w4show(box);
  for (std::size_t i = 0; i < lines.size(); ++i)
    w4put_text(static_cast<std::int16_t>(i + 1), 2, lines[i]);

  int key = g4read_key();

  w4hide(box);
  w4close_window(box);
  w4current(caller);
  return key;
}
