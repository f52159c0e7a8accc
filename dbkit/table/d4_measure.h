// Measurement counters of the table layer, for benchmarks and tests that
// report how much of a table an operation read.
#pragma once

// Records read from table files into a record buffer (moves, seeks and
// reads of a given record) since the program started.
long d4record_reads();
