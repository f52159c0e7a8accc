// Fuzz target: opens a table made of arbitrary bytes, walks it forwards and
// backwards reading every field of every record in every form, and for some
// inputs also changes a record, appends one and packs. A damaged file must
// give error reports and negative results, never a crash, an access outside
// the file or a buffer, undefined behaviour or a hang.
//
// Input layout: the first byte chooses the extra work (bit 0: write and
// append, bit 1: pack, bit 2: open without the whole-file lock); the rest is
// the table file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "dbkit/platform/batch.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "tests/support/quiet_batch.h"

namespace dbf_open_fuzz {

// The table file, in a directory of its own removed at the end.
struct Scratch {
  std::string dir, path;
  Scratch() {
    char tmpl[] = "/tmp/dbf-open-fuzz-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) std::abort();
    dir = tmpl;
    path = dir + "/FUZZ.DBF";
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const std::string& table_path() {
  static Scratch scratch;
  return scratch.path;
}

void read_every_field(std::int16_t table) {
  D4Table* t = d4table(table);
  if (t == nullptr) return;
  for (int i = 0; i < t->field_count; ++i) {
    std::int32_t ref = (static_cast<std::int32_t>(table) << 16) | i;
    volatile double d = f4as_double(ref);
    volatile std::int32_t n = f4as_int(ref);
    volatile int l = f4as_logical(ref);
    (void)d;
    (void)n;
    (void)l;
    const char* text = f4as_text(ref);
    if (text == nullptr) std::abort();
    char* at = f4data_at(ref);
    if (at == nullptr || f4width_of(ref) < 0) std::abort();
    // The field lies inside the record buffer.
    if (at < reinterpret_cast<char*>(t->buffer) ||
        at + f4width_of(ref) > reinterpret_cast<char*>(t->buffer) + t->record_length)
      std::abort();
    f4ref(t->fields[i].name);
  }
  d4is_deleted();
}

void run(int work) {
  std::int16_t table =
      (work & 4) ? d4open_shared(table_path().c_str()) : d4open_table(table_path().c_str());
  if (table < 0) return;
  std::int32_t count = d4record_count();
  int steps = 0;
  for (int r = d4first(); r == 0 && steps <= count + 1; r = d4step(1), ++steps)
    read_every_field(table);
  if (steps > count + 1) std::abort();  // the walk must end at the last record
  steps = 0;
  for (int r = d4last(); r == 0 && steps < 64; r = d4step(-1), ++steps) read_every_field(table);
  d4move_to(count + 1);
  d4move_to(0);
  if (work & 1) {
    if (d4first() == 0) {
      D4Table* t = d4table(table);
      for (int i = 0; t && i < t->field_count; ++i) {
        std::int32_t ref = (static_cast<std::int32_t>(table) << 16) | i;
        if (i % 2)
          f4put_double(ref, 12345.678);
        else
          f4put_text(ref, "fuzz");
      }
      d4step(1);
    }
    d4add_record();
    d4mark_deleted(1);
  }
  if (work & 2) {
    d4pack_deleted();
    for (int r = d4first(); r == 0; r = d4step(1)) read_every_field(table);
  }
}

}  // namespace dbf_open_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testplatform::QuietBatch batch;
  dbkit::platform::Platform* previous = dbkit::platform::set_platform(&batch);
  int work = size > 0 ? data[0] : 0;
  {
    std::ofstream out(dbf_open_fuzz::table_path(), std::ios::binary | std::ios::trunc);
    if (size > 1)
      out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  try {
    dbf_open_fuzz::run(work);
  } catch (const dbkit::platform::ProcessExit&) {
    // A fatal report ends the program on the real platform; here the next
    // input goes on.
  }
  d4close_every();
  dbkit::platform::set_platform(previous);
  return 0;
}
