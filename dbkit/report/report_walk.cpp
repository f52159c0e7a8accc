// The walk of a report over the current table in its selected index: the
// start at the first record or at the first key of a range, the steps, and
// the end at the table's end, at the first move that fails (which stops the
// report the walk is made for) or once that report has stopped; and the walk
// over a range of numbers on top of it: the records passed over below the
// range, the stop above it and the previous number that marks a group.
#include <climits>

#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"

namespace {

int ended_by(R4Walk& walk, int result) {
  if (result < 0 && walk.failed == 0) {
    walk.failed = result;
    if (walk.report) r4failed(*walk.report);
  }
  return result < 0 ? result : 0;
}

// True when the walk's report has stopped: the walk moves no more.
bool report_stopped(const R4Walk& walk) { return walk.report && r4stopped(*walk.report); }

}  // namespace

int r4walk_start(R4Walk& walk, std::int32_t range_start, R4Output* report) {
  walk.failed = 0;
  walk.report = report;
  if (report_stopped(walk)) return 0;
  if (ended_by(walk, d4first()) < 0) return walk.failed;
  // The key just below the range: the seek stops on the first key not below
  // it, and the caller passes over what still lies below the range.
  double below = static_cast<double>(range_start) - 1.0;
  if (below > 0) ended_by(walk, d4seek_number(below));
  return walk.failed;
}

bool r4walk_more(const R4Walk& walk) {
  return walk.failed == 0 && !report_stopped(walk) && d4at_end() == 0;
}

int r4walk_step(R4Walk& walk) {
  if (walk.failed < 0) return walk.failed;
  if (report_stopped(walk)) return 0;
  return ended_by(walk, d4step(1));
}

void r4range_start(R4RangeWalk& walk, std::int16_t table, std::int16_t index,
                   std::int32_t field, std::int32_t from, std::int32_t to,
                   R4Output* report) {
  walk = R4RangeWalk{};
  walk.table = table;
  walk.field = field;
  walk.from = from;
  walk.to = to;
  d4current(table);
  i4current(index);
  r4walk_start(walk.walk, from, report);
}

void r4range_every(R4RangeWalk& walk, std::int16_t table, std::int16_t index,
                   std::int32_t field, R4Output* report) {
  // Without a range the walk starts at the first record: no seek is made.
  r4range_start(walk, table, index, field, INT32_MIN, INT32_MAX, report);
}

bool r4range_next(R4RangeWalk& walk) {
  if (walk.over) return false;
  d4current(walk.table);
  bool step = !walk.first;
  for (;;) {
    if (step) r4walk_step(walk.walk);
    step = true;
    if (!r4walk_more(walk.walk)) break;
    // The previous number is that of the record read before, whether it was
    // processed or passed over.
    if (!walk.first) walk.previous = walk.number;
    walk.first = false;
    walk.number = walk.field >= 0 ? f4as_int(walk.field) : 0;
    if (walk.number < walk.from) continue;
    if (walk.number > walk.to) break;
    return true;
  }
  walk.over = true;
  return false;
}
