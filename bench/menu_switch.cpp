// The cost of switching between the ledger's two menus: the time of one
// full switch (the old menu's windows closed, the new menu built, laid out,
// drawn and waiting for its first key), with and without the terminal
// presenter's repaint, and the bytes the presenter sends for each step. A
// repaint of an unchanged screen must send nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dbkit/menu/menu.h"
#include "dbkit/platform/keys.h"
#include "dbkit/platform/terminal.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "invledger/ledger.h"

namespace {

namespace k = dbkit::keys;
using dbkit::platform::Presenter;
using dbkit::platform::VirtualPlatform;

Presenter::CursorState cursor_of(const VirtualPlatform& vp) {
  Presenter::CursorState c;
  c.row = vp.cursor_row();
  c.col = vp.cursor_col();
  c.visible = vp.cursor_visible();
  c.first_line = vp.cursor_first_line();
  c.last_line = vp.cursor_last_line();
  return c;
}

// The program's key reader during a run: `next` gives the keys.
struct Driver {
  VirtualPlatform vp;
  Presenter presenter;
  bool present = false;
  std::size_t bytes = 0;
  int (*next)(Driver&) = nullptr;
  benchmark::State* state = nullptr;
  int reads = 0;
};
Driver* g_driver = nullptr;

int driver_key() {
  Driver& d = *g_driver;
  if (d.present) d.bytes += d.presenter.update(d.vp.cells(), cursor_of(d.vp)).size();
  ++d.reads;
  return d.next(d);
}

// Runs the whole program in-process until it ends.
void run_program(Driver& d) {
  w4reset_system();
  auto* previous = dbkit::platform::set_platform(&d.vp);
  g_driver = &d;
  n4set_key_reader(driver_key);
  try {
    invledger_main();
  } catch (const dbkit::platform::ProcessExit&) {
  }
  n4set_key_reader(nullptr);
  dbkit::platform::set_platform(previous);
  w4reset_system();
}

// Each iteration: main menu -> reports menu -> main menu (two switches).
// The reads cycle through: main menu (R), Reports Menu highlighted (Enter),
// reports menu (Esc).
int round_trips(Driver& d) {
  switch (d.reads % 3) {
    case 1:
      return d.state->KeepRunning() ? 'R' : k::kEsc;
    case 2:
      return k::kEnter;
    default:
      return k::kEsc;
  }
}

void switch_benchmark(benchmark::State& state, bool present) {
  Driver d;
  d.present = present;
  d.next = round_trips;
  d.state = &state;
  run_program(d);
  state.SetItemsProcessed(state.iterations() * 2);
  // Seconds per switch (two switches an iteration).
  state.counters["per_switch"] = benchmark::Counter(
      static_cast<double>(state.iterations() * 2),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (present)
    state.counters["bytes_per_switch"] =
        static_cast<double>(d.bytes) / static_cast<double>(state.iterations() * 2);
}

void BM_MenuSwitch(benchmark::State& state) { switch_benchmark(state, false); }
void BM_MenuSwitchPresented(benchmark::State& state) { switch_benchmark(state, true); }
BENCHMARK(BM_MenuSwitch);
BENCHMARK(BM_MenuSwitchPresented);

// One scripted run that records the presenter's bytes at every key read, and
// the bytes of a second repaint straight after each (an unchanged screen).
struct StepFigures {
  std::vector<std::size_t> bytes, repeat;
};

int scripted(Driver& d) {
  static const int keys[] = {'R', k::kEnter, k::kEsc, k::kEsc};
  return keys[(d.reads - 1) % 4];
}

StepFigures measure_steps() {
  static StepFigures f;
  Driver d;
  d.next = [](Driver& dr) {
    std::string first = dr.presenter.update(dr.vp.cells(), cursor_of(dr.vp));
    std::string again = dr.presenter.update(dr.vp.cells(), cursor_of(dr.vp));
    f.bytes.push_back(first.size());
    f.repeat.push_back(again.size());
    return scripted(dr);
  };
  run_program(d);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  StepFigures f = measure_steps();
  const char* steps[] = {"main menu drawn on a blank terminal", "R: highlight to Reports Menu",
                         "Enter: switch to the reports menu", "Esc: switch back to the main menu"};
  std::printf("Presenter bytes per step of a menu switch:\n");
  bool quiet = true;
  for (std::size_t i = 0; i < f.bytes.size() && i < 4; ++i) {
    std::printf("  %-40s %6zu bytes; repaint unchanged: %zu bytes\n", steps[i], f.bytes[i],
                f.repeat[i]);
    if (f.repeat[i] != 0) quiet = false;
  }
  if (!quiet) {
    std::printf("FAIL: a repaint of an unchanged screen sent bytes\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
