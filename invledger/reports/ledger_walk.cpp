// The ledger reports' walks over INVEST2: the range of the settings'
// numbers, or every record, in the order of the report's index.
#include "invledger/reports/ledger_report_frame.h"

void ledger_walk_start(LedgerBooks& books, LedgerWalk& walk, std::int16_t index,
                       std::int32_t field, const LedgerSettings& settings) {
  r4range_start(walk, books.invest2, index, field, settings.from_no, settings.to_no);
}

void ledger_walk_every(LedgerBooks& books, LedgerWalk& walk, std::int16_t index) {
  r4range_every(walk, books.invest2, index, -1);
}

void ledger_walk_start(LedgerBooks& books, LedgerWalk& walk, std::int16_t index,
                       std::int32_t field, LedgerReport& report) {
  r4range_start(walk, books.invest2, index, field, report.settings.from_no,
                report.settings.to_no, &report.out);
}

void ledger_walk_every(LedgerBooks& books, LedgerWalk& walk, std::int16_t index,
                       LedgerReport& report) {
  r4range_every(walk, books.invest2, index, -1, &report.out);
}
