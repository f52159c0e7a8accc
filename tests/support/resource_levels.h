// What a program holds at a moment, for tests that run it many times over
// and check it stays at the same level: the records in use in a record
// table (windows, fields, menu items, index blocks), the windows defined and
// not closed, and the process's open file descriptors; the windows,
// fields, index blocks and descriptors taken together as one level; and the
// whole library's figures with the descriptors and the signal handlers, the
// level a reset must bring a process back to.
#pragma once

#include <signal.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/system/system.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/window/h4.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

namespace testlevels {

inline int records_in_use(const H4Table& t) {
  if (!h4created(t)) return 0;
  int n = 0;
  for (int h = 0; h < h4count(t); ++h)
    if (h4in_use(t, static_cast<std::int16_t>(h))) ++n;
  return n;
}

inline int open_descriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// Windows defined and not closed, the whole-screen window aside.
inline int windows_in_use() {
  int n = 0;
  for (std::int16_t h = 1; h < 64; ++h)
    if (w4is_window(h)) ++n;
  return n;
}

// The windows, data-entry fields and index blocks in use and the open
// descriptors: what a report run must leave as it found it.
struct Level {
  int windows, fields, blocks, descriptors;
  bool operator==(const Level&) const = default;
};

inline Level level() {
  return {records_in_use(w4window_table()), records_in_use(w4field_table()),
          records_in_use(dbkit::ndx::block_table()), open_descriptors()};
}

// The same with the menu items in use: what a screen or menu visited over
// and over must leave as it found it.
struct ScreenLevel {
  int windows, fields, items, blocks, descriptors;
  bool operator==(const ScreenLevel&) const = default;
};

inline ScreenLevel screen_level() {
  return {records_in_use(w4window_table()), records_in_use(w4field_table()), n4items_in_use(),
          records_in_use(dbkit::ndx::block_table()), open_descriptors()};
}

// The library's figures, the open descriptors and the handlers of the
// signals the terminal layer and the file services install.
struct ProcessLevel {
  DbkitFigures figures;
  int descriptors = 0;
  std::vector<std::uintptr_t> handlers;
  bool operator==(const ProcessLevel&) const = default;
};

inline ProcessLevel process_level() {
  constexpr std::array kSignals = {SIGINT,  SIGTERM,  SIGHUP,  SIGQUIT, SIGTSTP,
                                   SIGCONT, SIGWINCH, SIGPIPE, SIGXFSZ};
  ProcessLevel l;
  l.figures = dbkit_figures();
  l.descriptors = open_descriptors();
  for (int sig : kSignals) {
    struct sigaction sa {};
    sigaction(sig, nullptr, &sa);
    l.handlers.push_back(reinterpret_cast<std::uintptr_t>(sa.sa_handler));
  }
  return l;
}

}  // namespace testlevels
