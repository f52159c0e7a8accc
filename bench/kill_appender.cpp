// The worker of bench/kill_appends.sh, which kills it at random moments:
//   bench_kill_appender make DIR           a table T (N N 10, NAME C 12) with
//                                          indexes TN (N) and TX (NAME)
//   bench_kill_appender append DIR ID K    appends K records numbered
//                                          ID * 1,000,000 + 1.. through both
//                                          indexes, releasing every lock
//                                          after each and then printing its
//                                          number: the records acknowledged
//   bench_kill_appender verify DIR FILE... opens the table with the whole-file
//                                          lock, checks both indexes (a refused
//                                          one is rebuilt and checked again)
//                                          and that every number listed in the
//                                          files is in the table exactly once
// verify prints one line: "sound" or "repaired N" (indexes that were refused
// and rebuilt); any other finding is printed and gives exit status 1.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dbkit/platform/batch.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_check.h"
#include "tests/support/dbf_bytes.h"

namespace {

const char* const kIndexes[] = {"TN", "TX"};

int make() {
  std::string bytes = dbfbytes::head({{"N", 'N', 10, 0}, {"NAME", 'C', 12, 0}}, 0, 126, 1, 1);
  bytes += '\x1A';
  std::ofstream("T.DBF", std::ios::binary) << bytes;
  if (d4open_table("T") < 0) return 1;
  if (i4create_file("TN", "N", 0) < 0 || i4create_file("TX", "NAME", 0) < 0) return 1;
  return d4close_every() == 0 ? 0 : 1;
}

int append(long id, long count) {
  if (d4open_shared("T") < 0) return 1;
  for (const char* n : kIndexes)
    if (i4open_file(n) < 0) return 1;
  const std::int32_t n_field = f4ref("N"), name_field = f4ref("NAME");
  for (long k = 1; k <= count; ++k) {
    const long number = id * 1000000 + k;
    char name[16];
    std::snprintf(name, sizeof name, "N%07ld", (number * 7919) % 10000000);
    d4move_to(0);
    f4put_double(n_field, double(number));
    f4put_text(name_field, name);
    if (d4add_record() != 0 || d4release(-1) != 0) return 2;
    std::printf("%ld\n", number);
    std::fflush(stdout);
  }
  return d4close_every() == 0 ? 0 : 3;
}

int verify(const std::vector<std::string>& ack_files) {
  if (d4open_table("T") < 0) {
    std::printf("the table does not open\n");
    return 1;
  }
  int repaired = 0, bad = 0;
  for (const char* n : kIndexes) {
    std::int16_t i = i4open_file(n);
    if (i < 0) {
      i = i4open_to_rebuild(n);
      if (i < 0 || i4refused(i) != 1 || i4rebuild(i) != 0) {
        std::printf("%s: neither opened nor refused and repaired\n", n);
        return 1;
      }
      ++repaired;
    }
    std::vector<std::string> problems;
    if (i4check_index(n, &problems) != 0) {
      for (const std::string& p : problems) std::printf("%s: %s\n", n, p.c_str());
      ++bad;
    }
  }
  std::map<long, int> in_table;
  const std::int32_t n_field = f4ref("N");
  for (int r = d4first(); r == 0; r = d4step(1)) ++in_table[long(f4as_double(n_field))];
  for (const auto& [number, times] : in_table)
    if (times != 1) {
      std::printf("record %ld in the table %d times\n", number, times);
      ++bad;
    }
  for (const std::string& f : ack_files) {
    std::ifstream in(f);
    long number = 0;
    while (in >> number)
      if (!in_table.count(number)) {
        std::printf("acknowledged record %ld missing\n", number);
        ++bad;
      }
  }
  d4close_every();
  if (bad) return 1;
  if (repaired)
    std::printf("repaired %d\n", repaired);
  else
    std::printf("sound\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s make|append|verify DIR ...\n", argv[0]);
    return 2;
  }
  dbkit::platform::BatchPlatform batch;
  dbkit::platform::set_platform(&batch);
  std::filesystem::current_path(argv[2]);
  d4start();
  const std::string what = argv[1];
  if (what == "make") return make();
  if (what == "append" && argc == 5) return append(std::atol(argv[3]), std::atol(argv[4]));
  if (what == "verify") return verify(std::vector<std::string>(argv + 3, argv + argc));
  std::fprintf(stderr, "usage: %s make|append|verify DIR ...\n", argv[0]);
  return 2;
}
