// The range walk of the ledger's reports over INVEST2 in the order of one
// index: the start at the key just below the range, the records passed
// over below it, the stop above it, and the end on a failed move.
#include <climits>

#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "invledger/reports/ledger_report_frame.h"

namespace {

void start(LedgerBooks& books, LedgerWalk& walk, std::int16_t index, std::int32_t field,
           std::int32_t from, std::int32_t to) {
  walk = LedgerWalk{};
  walk.table = books.invest2;
  walk.field = field;
  walk.from = from;
  walk.to = to;
  d4current(books.invest2);
  i4current(index);
  r4walk_start(walk.walk, from);
}

}  // namespace

void ledger_walk_start(LedgerBooks& books, LedgerWalk& walk, std::int16_t index,
                       std::int32_t field, const LedgerSettings& settings) {
  start(books, walk, index, field, settings.from_no, settings.to_no);
}

void ledger_walk_every(LedgerBooks& books, LedgerWalk& walk, std::int16_t index) {
  start(books, walk, index, -1, INT32_MIN, INT32_MAX);
}

bool ledger_walk_next(LedgerWalk& walk) {
  if (walk.over) return false;
  // A body's lookups make INVEST2 current again; the walk makes sure.
  d4current(walk.table);
  bool step = !walk.first;
  for (;;) {
    if (step) r4walk_step(walk.walk);
    step = true;
    if (!r4walk_more(walk.walk)) break;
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
