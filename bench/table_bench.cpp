// Table storage benchmark on a table of 1,000,000 records of 70 bytes,
// opened with its whole-file lock: appending every record, walking them all
// in record order reading three fields, and packing with every tenth
// record marked deleted. Each reports records per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dbkit/platform/batch.h"
#include "dbkit/table/d4.h"
#include "tests/support/dbf_bytes.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kRecordLength = 70;  // flag + NAME 30 + AMOUNT 12 + WHEN 8 + REF 19

// The destructor closes the tables before it deletes the directory that holds their files.
struct Scratch {
  std::filesystem::path dir;
  dbkit::platform::BatchPlatform batch;
  Scratch() {
    dbkit::platform::set_platform(&batch);
    char tmpl[] = "/tmp/dbkit-bench-XXXXXX";
    // mkdtemp replaces the X's in place, which is why the template is a writable array.
    if (mkdtemp(tmpl) == nullptr) std::abort();
    dir = tmpl;
    d4start();
  }
  ~Scratch() {
    d4close_every();
    std::filesystem::remove_all(dir);
  }
  std::string path(const char* name) const { return (dir / name).string(); }
};

// Built on the first call and shared by the three benchmarks, so they work in one directory under
// one platform.
Scratch& scratch() {
  static Scratch s;
  return s;
}

// Header of an empty table with no date of last update.
std::string header() {
  return dbfbytes::head(
      {{"NAME", 'C', 30, 0}, {"AMOUNT", 'N', 12, 2}, {"WHEN", 'D', 8, 0}, {"REF", 'C', 19, 0}}, 0,
      0, 0, 0);
}

// A table of kRecords records written directly; every tenth marked deleted
// when `marked`.
void write_full_table(const std::string& path, bool marked) {
  std::string bytes = header();
  bytes.reserve(bytes.size() + static_cast<std::size_t>(kRecords) * kRecordLength + 1);
  // One byte longer than a record, for the terminator that snprintf writes.
  char rec[kRecordLength + 1];
  for (int i = 0; i < kRecords; ++i) {
    // The widths 1 + 30 + 12 + 8 + 19 add up to kRecordLength, and a value wider than its column
    // would shift the fields after it. The largest amount, 999999 * 0.25 = 249999.75, takes 9 of
    // its 12 columns.
    std::snprintf(rec, sizeof rec, "%c%-30s%12.2f%08d%-19d", (marked && i % 10 == 0) ? '*' : ' ',
                  "Name of a holder", i * 0.25, 20240101, i);
    bytes.append(rec, kRecordLength);
  }
  bytes += '\x1A';
  // The temporary stream is closed at the end of this statement, so the file is complete before a
  // caller opens it.
  std::ofstream(path, std::ios::binary) << bytes;
}

void BM_Append(benchmark::State& state) {
  std::string path = scratch().path("APPEND.DBF");
  for (auto _ : state) {
    state.PauseTiming();
    std::string h = header();
    h += '\x1A';
    // Each pass starts again from an empty table; otherwise the second would end with 2,000,000
    // records and fail the count check.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << h;
    d4open_table(path.c_str());
    std::int32_t name = f4ref("NAME"), amount = f4ref("AMOUNT"), ref = f4ref("REF");
    state.ResumeTiming();
    for (int i = 0; i < kRecords; ++i) {
      f4put_text(name, "Name of a holder");
      f4put_double(amount, i * 0.25);
      f4put_text(ref, "REF");
      if (d4add_record() != 0) state.SkipWithError("append failed");
    }
    state.PauseTiming();
    if (d4record_count() != kRecords) state.SkipWithError("wrong count");
    d4close_current();
    // The timer has to be running at the end of a pass, because the next one begins by pausing it.
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Walk(benchmark::State& state) {
  std::string path = scratch().path("WALK.DBF");
  write_full_table(path, false);
  d4open_table(path.c_str());
  std::int32_t name = f4ref("NAME"), amount = f4ref("AMOUNT"), when = f4ref("WHEN");
  for (auto _ : state) {
    double sum = 0;
    int records = 0;
    // Any result other than 0 ends the walk, whether end of table or error; the record count below
    // tells a full walk from a short one.
    for (int r = d4first(); r == 0; r = d4step(1)) {
      benchmark::DoNotOptimize(f4as_text(name));
      sum += f4as_double(amount);
      sum += f4as_double(when);
      ++records;
    }
    benchmark::DoNotOptimize(sum);
    if (records != kRecords) state.SkipWithError("wrong walk");
  }
  d4close_current();
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Pack(benchmark::State& state) {
  std::string path = scratch().path("PACK.DBF");
  for (auto _ : state) {
    state.PauseTiming();
    // Packing removes the marked records, so the table is written afresh for each pass, outside
    // the timed part.
    write_full_table(path, true);
    d4open_table(path.c_str());
    state.ResumeTiming();
    if (d4pack_deleted() != 0) state.SkipWithError("pack failed");
    state.PauseTiming();
    // Records 0, 10, 20 and so on are marked, 100,000 in all, which leaves 900,000.
    if (d4record_count() != kRecords - kRecords / 10) state.SkipWithError("wrong count");
    d4close_current();
    state.ResumeTiming();
  }
  // The rate counts the records the pack goes through, not the 900,000 it keeps.
  state.SetItemsProcessed(state.iterations() * kRecords);
}

}  // namespace

BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
