// Index figures on a 1,000,000-record table: i4rebuild of a numeric and of
// a 10-character key (in memory, and through the spool file with a small
// sort budget), 1,000,000 random d4seek_number calls with the block reads
// each one costs (and the same seeks on a tree that stays in the buffers),
// and 100,000 appends to a table with four indexes (a new one, and the big
// one).
// Targets: each rebuild under 1 s, the seeks under 4 s, the appends under
// 2 s.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "dbkit/platform/batch.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "tests/support/dbf_bytes.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kSeeks = 1000000;
constexpr int kAppends = 100000;

// NAME C10, AMT N10.2, DAY D, REF N6.
void write_table(const std::string& path) {
  const int record_length = 1 + 10 + 10 + 8 + 6;
  const std::string h = dbfbytes::head(
      {{"NAME", 'C', 10, 0}, {"AMT", 'N', 10, 2}, {"DAY", 'D', 8, 0}, {"REF", 'N', 6, 0}},
      std::uint32_t(kRecords), 126, 1, 1);
  std::mt19937 rng(1);
  std::string body;
  body.reserve(std::size_t(kRecords) * record_length + 1);
  char rec[64];
  for (int r = 0; r < kRecords; ++r) {
    const unsigned v = rng();
    std::snprintf(rec, sizeof rec, " NM%08u%10.2f%04u%02u%02u%6d", v % 100000000u,
                  double(int(v % 20000000u) - 10000000) / 100.0, 1990 + v % 35, 1 + v % 12,
                  1 + (v >> 8) % 28, r % 1000000);
    body.append(rec, std::size_t(record_length));
  }
  body += '\x1A';
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << h << body;
}

struct Place {
  std::filesystem::path dir, old;
  dbkit::platform::BatchPlatform batch;
  Place() {
    char tmpl[] = "/tmp/dbkit-index-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    dbkit::platform::set_platform(&batch);
    d4start();
    write_table("BIG.DBF");
    // The four indexes, built once before the figures are taken.
    d4open_table("BIG");
    i4create_file("BNAME", "NAME", 0);
    i4create_file("BDAY", "DAY", 0);
    i4create_file("BREF", "REF", 0);
    i4create_file("BAMT", "AMT", 0);
    d4close_every();
  }
  ~Place() {
    d4close_every();
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Place& place() {
  static Place p;
  return p;
}

void open_all() {
  place();
  d4open_table("BIG");
  for (const char* n : {"BNAME", "BDAY", "BREF", "BAMT"}) i4open_file(n);
}

void rebuild(benchmark::State& state, const char* index, long budget) {
  open_all();
  const std::int16_t i = i4lookup(index);
  const long before = i4sort_memory(budget);
  for (auto _ : state) {
    if (i4rebuild(i) != 0) state.SkipWithError("rebuild failed");
  }
  i4sort_memory(before);
  state.counters["records"] = kRecords;
  d4close_every();
}

void BM_RebuildNumeric(benchmark::State& state) { rebuild(state, "BAMT", 0); }
void BM_RebuildText10(benchmark::State& state) { rebuild(state, "BNAME", 0); }
// 4 MB for 14-byte entries: five runs through the spool file.
void BM_RebuildText10Spooled(benchmark::State& state) { rebuild(state, "BNAME", 4L << 20); }
void BM_RebuildNumericSpooled(benchmark::State& state) { rebuild(state, "BAMT", 4L << 20); }

void BM_SeekNumber(benchmark::State& state) {
  open_all();
  i4current(i4lookup("BAMT"));
  std::mt19937 rng(2);
  long reads = 0, found = 0;
  for (auto _ : state) {
    const long start = i4block_reads();
    for (int n = 0; n < kSeeks; ++n) {
      const double x = double(int(rng() % 20000000u) - 10000000) / 100.0;
      if (d4seek_number(x) == 0) ++found;
    }
    reads += i4block_reads() - start;
  }
  state.counters["seeks"] = kSeeks;
  state.counters["block_reads_per_seek"] = double(reads) / (double(kSeeks) * state.iterations());
  state.counters["found"] = double(found) / state.iterations();
  d4close_every();
}

// The same seeks on the first 300 records only: the whole tree stays in
// the block buffers, so this is the cost of a seek without block reads.
void BM_SeekNumberCached(benchmark::State& state) {
  place();
  const auto& dir = place().dir;
  std::filesystem::copy_file(dir / "BIG.DBF", dir / "SMALL.DBF",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file(dir / "SMALL.DBF", 32 + 4 * 32 + 1 + 35 * 300);
  std::filesystem::remove(dir / "SAMT.NDX");
  d4open_table("SMALL");
  i4create_file("SAMT", "AMT", 0);
  std::mt19937 rng(2);
  long reads = 0;
  for (auto _ : state) {
    const long start = i4block_reads();
    for (int n = 0; n < kSeeks; ++n)
      d4seek_number(double(int(rng() % 20000000u) - 10000000) / 100.0);
    reads += i4block_reads() - start;
  }
  state.counters["seeks"] = kSeeks;
  state.counters["block_reads_per_seek"] = double(reads) / (double(kSeeks) * state.iterations());
  d4close_every();
}

// Appends random keys to APP.DBF (a copy of the big table, or an empty
// table) with four indexes.
void append(benchmark::State& state, bool big) {
  long reads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto& dir = place().dir;
    const auto over = std::filesystem::copy_options::overwrite_existing;
    if (big) {
      std::filesystem::copy_file(dir / "BIG.DBF", dir / "APP.DBF", over);
      for (const char* n : {"BNAME", "BDAY", "BREF", "BAMT"})
        std::filesystem::copy_file(dir / (std::string(n) + ".NDX"),
                                   dir / (std::string("A") + n + ".NDX"), over);
      d4open_table("APP");
      for (const char* n : {"ABNAME", "ABDAY", "ABREF", "ABAMT"}) i4open_file(n);
    } else {
      std::filesystem::copy_file(dir / "BIG.DBF", dir / "APP.DBF", over);
      std::filesystem::resize_file(dir / "APP.DBF", 32 + 4 * 32 + 1);
      for (const char* n : {"ABNAME", "ABDAY", "ABREF", "ABAMT"})
        std::filesystem::remove(dir / (std::string(n) + ".NDX"));
      d4open_table("APP");
      i4create_file("ABNAME", "NAME", 0);
      i4create_file("ABDAY", "DAY", 0);
      i4create_file("ABREF", "REF", 0);
      i4create_file("ABAMT", "AMT", 0);
    }
    const std::int32_t name = f4ref("NAME"), amt = f4ref("AMT"), day = f4ref("DAY"),
                       ref = f4ref("REF");
    std::mt19937 rng(3);
    const long start = i4block_reads();
    state.ResumeTiming();
    for (int n = 0; n < kAppends; ++n) {
      const unsigned v = rng();
      char text[32];
      std::snprintf(text, sizeof text, "A%08u", v % 100000000u);
      f4put_text(name, text);
      f4put_double(amt, double(int(v % 20000000u) - 10000000) / 100.0);
      std::snprintf(text, sizeof text, "%04u%02u%02u", 1990 + v % 35, 1 + v % 12,
                    1 + (v >> 8) % 28);
      f4put_text(day, text);
      f4put_double(ref, n);
      if (d4add_record() != 0) {
        state.SkipWithError("append failed");
        break;
      }
    }
    d4close_every();
    reads += i4block_reads() - start;
  }
  state.counters["appends"] = kAppends;
  state.counters["block_reads_per_append"] = double(reads) / (double(kAppends) * state.iterations());
}

void BM_Append4Indexes(benchmark::State& state) { append(state, false); }
void BM_Append4IndexesToBigTable(benchmark::State& state) { append(state, true); }

}  // namespace

BENCHMARK(BM_RebuildNumeric)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RebuildText10)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RebuildNumericSpooled)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RebuildText10Spooled)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SeekNumber)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SeekNumberCached)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Append4Indexes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Append4IndexesToBigTable)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
