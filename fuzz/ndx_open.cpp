// Fuzz target: opens an index file made of arbitrary bytes on a small table
// and seeks, skips, walks and changes it, on the batch platform with the end
// of the process intercepted. The first byte of the input chooses the seek
// arguments and the keys changed; the rest is the index file.
//
// Error reports and the fatal inconsistent-path report (a damaged tree is
// refused, which ends the program) are ordinary outcomes; a crash, a
// sanitizer report or a hang is a finding.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dbkit/platform/batch.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/quiet_batch.h"

namespace ndx_open_fuzz {

// NAME C10, AMT N8.2, DAY D8: six records.
constexpr const char* kRecords[] = {
    " ALPHA        12.5020240101", " BETA         -3.0020231231", " GAMMA       100.00        ",
    " ALPHA         0.0019991231", " DELTA     99999.9920240229", " BETA          7.2520240101",
};

std::string table_file() {
  std::string h = dbfbytes::head({{"NAME", 'C', 10, 0}, {"AMT", 'N', 8, 2}, {"DAY", 'D', 8, 0}},
                                 std::size(kRecords), 124, 1, 1);
  for (const char* r : kRecords) h += r;
  h += '\x1A';
  return h;
}

// A directory of its own holding the table (opened once) and the index.
struct Place {
  std::string dir;
  std::int16_t table = -1;
};

Place& place() {
  static Place p;
  static bool made = false;
  if (made) return p;
  made = true;
  char dir[] = "/tmp/fuzz_ndx_XXXXXX";
  if (!mkdtemp(dir)) return p;
  p.dir = dir;
  char old[4096];
  if (!getcwd(old, sizeof old) || chdir(dir) != 0) return p;
  if (std::FILE* f = std::fopen("FUZZ.DBF", "wb")) {
    const std::string bytes = table_file();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    p.table = d4open_shared("FUZZ");
  }
  if (chdir(old) != 0) std::abort();
  std::atexit([] {
    d4close_every();
    std::remove((place().dir + "/FUZZ.DBF").c_str());
    std::remove((place().dir + "/FUZZ.NDX").c_str());
    rmdir(place().dir.c_str());
  });
  return p;
}

void exercise(std::uint8_t choice) {
  const std::int16_t i = i4open_file((place().dir + "/FUZZ").c_str());
  if (i < 0) return;
  static const char* texts[] = {"ALPHA", "BETA      ", "Z", "", "20240101", "7.25", "A", "-3"};
  d4seek_text(texts[choice % 8]);
  d4seek_number(double(int(choice) - 128) / 4);
  d4first();
  for (int k = 0; k < 40 && d4step(1) == 0;) ++k;
  d4last();
  for (int k = 0; k < 40 && d4step(-1) == 0;) ++k;
  i4skip(i, 1000);
  i4skip(i, -1000);
  i4to_last(i);
  i4skip(i, -3);
  if (choice & 1) {
    // Key changes through the table: a rewrite and an append.
    if (d4move_to(1 + choice % 6) == 0) {
      std::memcpy(f4data_at(f4ref("NAME")), "OMEGA     ", 10);
      d4write_record(1 + choice % 6);
    }
    d4add_record();
  }
  if (choice & 2) {
    char key[101];
    std::memset(key, 'K', sizeof key);
    i4put_key(i, key, 3);
    i4drop_key(i, key, 3);
  }
  if (choice & 4) i4rebuild(i);
}

void run(const std::uint8_t* data, std::size_t size) {
  Place& p = place();
  if (p.table < 0 || size == 0) return;
  d4current(p.table);
  const std::string path = p.dir + "/FUZZ.NDX";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  try {
    exercise(data[0]);
  } catch (const dbkit::platform::ProcessExit&) {
    // A damaged tree ends the program on purpose.
  }
  d4current(p.table);
  const std::int16_t i = i4lookup(path.c_str());
  if (i >= 0) i4close_file(i);
  // Writes and appends are taken back so that every run sees the same table.
  d4release(-1);
  if (std::FILE* f = std::fopen((p.dir + "/FUZZ.DBF").c_str(), "wb")) {
    const std::string bytes = table_file();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

}  // namespace ndx_open_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testplatform::QuietBatch quiet;
  dbkit::platform::Platform* before = dbkit::platform::set_platform(&quiet);
  ndx_open_fuzz::run(data, size);
  dbkit::platform::set_platform(before);
  return 0;
}
