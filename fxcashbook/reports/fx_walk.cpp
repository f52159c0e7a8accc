// The cashbook reports' walks over FCB2: the range of the settings' account
// numbers, or every record, in the order of the report's index.
#include "fxcashbook/reports/fx_report_frame.h"

void fx_walk_range(FxBooks& books, FxWalk& walk, std::int16_t index, std::int32_t field,
                   const FxSettings& settings) {
  r4range_start(walk, books.fcb2, index, field, settings.from_acc, settings.to_acc);
}

void fx_walk_every(FxBooks& books, FxWalk& walk, std::int16_t index, std::int32_t field) {
  r4range_every(walk, books.fcb2, index, field);
}

void fx_walk_range(FxBooks& books, FxWalk& walk, std::int16_t index, std::int32_t field,
                   FxReport& report) {
  r4range_start(walk, books.fcb2, index, field, report.settings.from_acc,
                report.settings.to_acc, &report.out);
}

void fx_walk_every(FxBooks& books, FxWalk& walk, std::int16_t index, std::int32_t field,
                   FxReport& report) {
  r4range_every(walk, books.fcb2, index, field, &report.out);
}
