// The walk of a report over the current table in its selected index: the
// start at the first record or at the first key of a range, the steps, and
// the end at the table's end or at the first move that fails.
#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"

namespace {

int ended_by(R4Walk& walk, int result) {
  if (result < 0 && walk.failed == 0) walk.failed = result;
  return result < 0 ? result : 0;
}

}  // namespace

int r4walk_start(R4Walk& walk, std::int32_t range_start) {
  walk.failed = 0;
  if (ended_by(walk, d4first()) < 0) return walk.failed;
  // The key just below the range: the seek stops on the first key not below
  // it, and the caller passes over what still lies below the range.
  double below = static_cast<double>(range_start) - 1.0;
  if (below > 0) ended_by(walk, d4seek_number(below));
  return walk.failed;
}

bool r4walk_more(const R4Walk& walk) { return walk.failed == 0 && d4at_end() == 0; }

int r4walk_step(R4Walk& walk) {
  if (walk.failed < 0) return walk.failed;
  return ended_by(walk, d4step(1));
}
