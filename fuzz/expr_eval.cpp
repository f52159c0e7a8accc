// Fuzz target: compiles arbitrary expression text against a small table
// and evaluates it in every result form, on the batch platform with the end
// of the process intercepted. The first byte of the input chooses the
// record (or the blank record); the rest is the expression text.
//
// An error report is an ordinary outcome; ending the program (the fatal
// "Overwritten Memory" checks) is a finding, and so is any sanitizer report.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dbkit/platform/batch.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/expr/expr.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/quiet_batch.h"

namespace expr_eval_fuzz {

const std::vector<dbfbytes::Field> kFields = {
    {"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"WHEN", 'D', 8, 0},
    {"OK", 'L', 1, 0},    {"COUNT", 'N', 5, 0},  {"NOTE", 'M', 10, 0},
    {"ODD", 'N', 3, 3},   {"RATE", 'F', 6, 1},   {"WIDE", 'C', 200, 0},
};

constexpr const char* kRecords[] = {
    " Smith        -5.0020000101T   420000000001  5   1.5",
    "*Jones         5.00        n     0000000002 12  -2.0",
    " brown             20001350Y   -70000000003     10.0",
    " ZZZZZZZZZZ99999.9999991231?99999          ***  **.*",
};

std::string table_file() {
  const int record_length = dbfbytes::record_length(kFields);
  std::string h = dbfbytes::head(kFields, std::size(kRecords), 124, 1, 1);
  for (const char* r : kRecords) {
    std::string rec(r);
    rec.resize(static_cast<std::size_t>(record_length), 'w');
    h += rec;
  }
  h += '\x1A';
  return h;
}

// Writes the table into a directory of its own and opens it once; the
// directory is left at once (the open file needs no name).
std::int16_t open_table() {
  static std::int16_t table = -1;
  static bool registered = false;
  // Another target sharing the process may have closed every table.
  if (table >= 0 && d4find_open("FUZZ") == table) return table;
  table = -1;
  char dir[] = "/tmp/fuzz_expr_XXXXXX";
  if (!mkdtemp(dir)) return table;
  char old[4096];
  if (!getcwd(old, sizeof old)) return table;
  if (chdir(dir) != 0) return table;
  if (std::FILE* f = std::fopen("FUZZ.DBF", "wb")) {
    std::string bytes = table_file();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    table = d4open_shared("FUZZ");
    std::remove("FUZZ.DBF");
    // Closed at the end of the process so that nothing is left allocated.
    if (table >= 0 && !registered) {
      registered = true;
      std::atexit([] { d4close_every(); });
    }
  }
  if (chdir(old) != 0) std::abort();
  rmdir(dir);
  return table;
}

void run(const std::uint8_t* data, std::size_t size) {
  std::int16_t table = open_table();
  if (table < 0 || size == 0) return;
  d4current(table);
  int record = data[0] % (std::size(kRecords) + 1);
  d4move_to(record);  // 0 blanks the record buffer
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.c_str();  // the text ends at its first zero byte
  char* code = nullptr;
  if (e4make_code(text.c_str(), &code) < 0) return;
  e4vary(code);
  e4result_of(code);
  e4key_form(code);
  e4index_key(code);
  std::free(code);
  e4evaluate(text.c_str());
}

}  // namespace expr_eval_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testplatform::QuietBatch quiet;
  // No expression text may end the program.
  testplatform::run_never_ending(quiet, expr_eval_fuzz::run, data, size);
  return 0;
}
