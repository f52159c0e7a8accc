// The walk of the cashbook reports over FCB2 in the order of one index: the
// start at the key just below the range, the records passed over below it,
// the stop above it, the previous key that marks a group start, and the end
// on a failed move.
#include <climits>

#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "fxcashbook/reports/fx_report_frame.h"

namespace {

void start(FxBooks& books, FxWalk& walk, std::int16_t index, std::int32_t field,
           std::int32_t from, std::int32_t to) {
  walk = FxWalk{};
  walk.table = books.fcb2;
  walk.field = field;
  walk.from = from;
  walk.to = to;
  d4current(books.fcb2);
  i4current(index);
  r4walk_start(walk.walk, from);
}

}  // namespace

void fx_walk_range(FxBooks& books, FxWalk& walk, std::int16_t index, std::int32_t field,
                   const FxSettings& settings) {
  start(books, walk, index, field, settings.from_acc, settings.to_acc);
}

void fx_walk_every(FxBooks& books, FxWalk& walk, std::int16_t index, std::int32_t field) {
  start(books, walk, index, field, INT32_MIN, INT32_MAX);
  // Without a range the walk starts at the first record: no seek was made.
}

bool fx_walk_next(FxWalk& walk) {
  if (walk.over) return false;
  // A body's lookups make FCB2 current again; the walk makes sure.
  d4current(walk.table);
  bool step = !walk.first;
  for (;;) {
    if (step) r4walk_step(walk.walk);
    step = true;
    if (!r4walk_more(walk.walk)) break;
    // The previous key is the number of the record read before, whether it
    // was processed or passed over.
    if (!walk.first) walk.previous = walk.number;
    walk.first = false;
    walk.number = f4as_int(walk.field);
    if (walk.number < walk.from) continue;
    if (walk.number > walk.to) break;
    return true;
  }
  walk.over = true;
  return false;
}
