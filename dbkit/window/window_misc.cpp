// The hardware cursor, the two message lines, the key read, the orderly
// end of the program (with the routine run before it) and the free-memory
// figure.
#include <algorithm>
#include <cstring>

#include "dbkit/platform/keys.h"
#include "dbkit/platform/platform.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "dbkit/window/window_state.h"

using namespace dbkit::window;

int w4place_cursor(std::int16_t row, std::int16_t col) {
  auto& p = dbkit::platform::platform();
  if (row < 0 || col < 0) {
    // Below or beyond the visible screen: no cursor is seen.
    p.set_cursor(row < 0 ? dbkit::platform::kScreenRows : 0,
                 col < 0 ? state().screen_cols : 0);
    return 0;
  }
  W4Window* w = w4record(state().current);
  if (!w) return -1;
  p.set_cursor(w->first_row + row, w->first_col + col);
  return 0;
}

int w4cursor_shape(std::int16_t first_line, std::int16_t last_line) {
  int first = first_line, last = last_line;
  if (state().monochrome) {
    first = first * 12 / 7;
    last = last * 12 / 7;
  }
  dbkit::platform::platform().set_cursor_shape(first, last);
  return 0;
}

namespace {

int show_message(MessageLine& line, const char* text) {
  int len = text ? static_cast<int>(std::strlen(text)) : 0;
  if (len == 0 && line.length == 0) return 0;
  char padded[80];
  std::memset(padded, ' ', sizeof padded);
  if (len > 0) std::memcpy(padded, text, static_cast<std::size_t>(std::min(len, 80)));
  int n = std::min(std::max(len, line.length), 80);

  W4Window* w = w4record(state().current);
  auto attr = static_cast<std::uint8_t>(w ? w->item_colour : 0x0E);
  std::uint8_t cells[160];
  for (int k = 0; k < n; ++k) {
    cells[k * 2] = static_cast<std::uint8_t>(padded[k]);
    cells[k * 2 + 1] = attr;
  }
  // Straight to the screen, cut only at the end of display memory.
  long offset = (static_cast<long>(line.row) * state().screen_cols + line.col) * 2;
  long bytes = n * 2;
  if (offset >= 0 && offset < dbkit::platform::kScreenBytes) {
    bytes = std::min<long>(bytes, dbkit::platform::kScreenBytes - offset);
    dbkit::platform::platform().write_cells(
        static_cast<int>(offset),
        std::span<const std::uint8_t>(cells, static_cast<std::size_t>(bytes)));
  }
  line.length = len;
  return 0;
}

}  // namespace

int w4menu_message(const char* text) { return show_message(state().menu_line, text); }

int w4field_message(const char* text) { return show_message(state().field_line, text); }

// Whatever a held printer has gathered is written first: while the program
// waits (a page pause, a message box) the printer file holds everything sent.
int g4read_entry_key() {
  dbkit::platform::Platform& p = dbkit::platform::platform();
  p.flush_printer();
  return p.read_key();
}

// Menus, the browse bar, message boxes and pauses take no character that
// code page 437 cannot hold: it is passed over as if not typed.
int g4read_key() {
  int key;
  do {
    key = g4read_entry_key();
  } while (key == dbkit::keys::kNotInCodePage);
  return key;
}

std::int32_t w4free_memory() {
  const long long bytes = dbkit::platform::platform().free_memory();
  if (bytes < 0) return 0;
  return static_cast<std::int32_t>(std::min<long long>(bytes, INT32_MAX));
}

namespace {
void (*g_at_quit)() = nullptr;
}  // namespace

void w4at_quit(void (*routine)()) { g_at_quit = routine; }

void w4quit(int status) {
  // Taken off before it runs: a quit from inside it ends at once.
  if (void (*routine)() = g_at_quit) {
    g_at_quit = nullptr;
    routine();
  }
  auto& p = dbkit::platform::platform();
  if (w4started()) {
    w4current(0);
    w4place_cursor(23, 0);
  } else {
    p.set_cursor(23, 0);
  }
  // exit_process never comes back; the compiler cannot see that through
  // the virtual call.
  for (;;) p.exit_process(status);
}
