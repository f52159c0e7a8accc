// Opening and closing tables: reading and checking the header and the field
// descriptors, the record buffer block, the header stamp at close and the
// close of every table at the end of the program.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/platform.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/index/index_seams.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/alloc_fault.h"
#include "dbkit/window/error.h"

namespace fio = dbkit::platform;

namespace {

constexpr int kDescriptorSize = 32;
constexpr unsigned char kTerminator = 0x0D;
constexpr long kMaxRecordLength = 32767;

// Takes the slot out of the chain of open tables and frees it. After a
// close the newest open table becomes current; a failed open leaves the
// current table as it was.
void free_slot(std::int16_t h, bool closing = false) {
  D4State& s = d4state();
  if (static_cast<std::size_t>(h) < s.by_ref.size()) s.by_ref[static_cast<std::size_t>(h)] = nullptr;
  if (D4Table* t = h4record<D4Table>(s.tables, h)) {
    delete[] t->name;
    t->name = nullptr;
  }
  if (s.newest == h) s.newest = h4next(s.tables, h);
  h4free(s.tables, h);
  if (closing || s.current == h) s.current = s.newest;
}

void free_buffers(D4Table* t) {
  delete[] t->ahead;
  t->ahead = nullptr;
  t->ahead_count = 0;
  delete[] t->previous;
  delete[] t->fields;
  t->previous = nullptr;
  t->buffer = nullptr;
  t->fields = nullptr;
  t->field_count = 0;
}

// Reads the header and the field descriptors of the open file `fd` into
// `t` and gives it its field list and its record buffer block. 0; -1 after
// the report (200 not a database or no field in it, 260 record too long,
// 900 no memory), with whatever was taken left in `t` for free_buffers.
int load_layout(D4Table* t, int fd, const char* completed) {
  auto not_a_database = [&]() {
    w4report(200, completed);
    return -1;
  };
  long long got = fio::file_read_at(fd, std::span<unsigned char>(t->header, 10), 0);
  if (got != 10) return not_a_database();
  std::int16_t header_length =
      static_cast<std::int16_t>(t->header[8] | (t->header[9] << 8));
  if (header_length < 0) return not_a_database();
  std::vector<unsigned char> header(static_cast<std::size_t>(header_length));
  got = fio::file_read_at(fd, header, 0);
  if (got != header_length) return not_a_database();
  t->header_length = header_length;

  // Whole descriptors from offset 32 up to the terminator or the end of
  // the header.
  std::vector<F4Field> fields;
  long record_length = 1;
  for (std::size_t at = kDescriptorSize;
       at + kDescriptorSize <= header.size() && header[at] != kTerminator;
       at += kDescriptorSize) {
    const unsigned char* d = header.data() + at;
    F4Field f{};
    std::memcpy(f.name, d, 11);
    if (std::memchr(f.name, 0, 11) == nullptr) f.name[10] = '\0';
    f.type = static_cast<char>(d[11]);
    if (f.type == 'C') {
      f.width = d[16] | (d[17] << 8);
      f.decimals = 0;
    } else {
      f.width = d[16];
      f.decimals = d[17];
    }
    f.offset = static_cast<std::int32_t>(record_length);
    record_length += f.width;
    fields.push_back(f);
    if (record_length > kMaxRecordLength) break;
  }
  if (record_length > kMaxRecordLength) {
    w4report(260);
    return -1;
  }
  // A header with no room for one descriptor is not a table: its records
  // would start inside the 32-byte file header, so writing record 1 or
  // stamping the count at close would overwrite one with the other.
  if (fields.empty()) return not_a_database();

  t->record_length = static_cast<std::int32_t>(record_length);
  t->field_count = static_cast<std::int16_t>(fields.size());
  t->fields = w4alloc_fails() ? nullptr : new (std::nothrow) F4Field[fields.empty() ? 1 : fields.size()];
  std::size_t block = 2 * static_cast<std::size_t>(record_length) + 1;
  t->previous = w4alloc_fails() ? nullptr : new (std::nothrow) unsigned char[block];
  if (t->fields == nullptr || t->previous == nullptr) {
    w4report(900);
    return -1;
  }
  if (!fields.empty())
    std::memcpy(t->fields, fields.data(), fields.size() * sizeof(F4Field));
  std::memset(t->previous, ' ', block - 1);
  t->previous[block - 1] = '\0';
  t->buffer = t->previous + record_length;
  return 0;
}

// `shared`: without the whole-file lock; `read_only`: the file opened for
// reading only (and shared).
std::int16_t open_table(const char* name, bool shared, bool read_only) {
  D4State& s = d4state();
  if (!s.started) d4start();
  const std::string whole = u4complete_name(name, ".DBF");
  const char* completed = whole.c_str();

  std::int16_t h = d4find_open(completed);
  const bool reopened = h >= 0;
  if (h >= 0) {
    s.current = h;
  } else {
    h = h4get_before(s.tables, s.newest);
    if (h < 0) return -1;
    s.newest = h;
    D4Table* t = h4record<D4Table>(s.tables, h);
    if (s.by_ref.size() <= static_cast<std::size_t>(h))
      s.by_ref.resize(static_cast<std::size_t>(h) + 1, nullptr);
    s.by_ref[static_cast<std::size_t>(h)] = t;
    t->self = h;
    t->file = -1;
    t->memo_file = -1;
    t->newest_index = -1;
    t->selected_index = -1;
    t->name = w4alloc_fails() ? nullptr : new (std::nothrow) char[whole.size() + 1];
    if (t->name == nullptr) {
      free_slot(h);
      w4report(900);
      return -1;
    }
    std::memcpy(t->name, completed, whole.size() + 1);

    int fd = u4file_open(completed, read_only ? 5 : shared ? 0 : 4);
    if (fd < 0) {
      free_slot(h);
      return -1;
    }
    t->file = fd;
    t->read_only = read_only ? 1 : 0;
    t->ahead = nullptr;
    t->ahead_count = 0;
    t->ahead_bytes = 0;
    t->walk_count = -1;
    t->walk_mark = 0;

    if (load_layout(t, fd, completed) < 0) {
      // The one cleanup of a failed open: buffers, file and slot.
      free_buffers(t);
      u4file_close(fd);
      free_slot(h);
      return -1;
    }

    t->lock_state = kD4NoFileLock;
    t->locked_record = 0;
    t->record_number = 1;
    t->at_end = 1;
    t->at_start = 0;
    t->changed = 0;
    t->record_count = -1;
    t->appended = 0;
    t->taken_back = 0;
    s.current = h;
  }

  if (!shared && !read_only && d4hold(-1, 1) < 0) {
    // The whole-file lock was refused or its wait given up: a table opened
    // here is closed again untouched, so that nothing of it stays behind.
    if (!reopened) d4close_current_unstamped();
    return -1;
  }
  if (!reopened) {
    // A pack a kill interrupted is completed under the whole-file lock, an
    // append a kill stopped is taken back, and the table is refused until
    // then.
    if (d4complete_pack(d4table(h)) < 0 || d4complete_append(d4table(h)) < 0) {
      d4close_current_unstamped();
      return -1;
    }
  }
  return h;
}

}  // namespace

int d4stamp_header(D4Table* t, std::int32_t count) {
  dbkit::platform::LocalTime now = dbkit::platform::platform().now();
  unsigned char stamp[7];
  stamp[0] = static_cast<unsigned char>((now.year - 1900) & 0xFF);
  stamp[1] = static_cast<unsigned char>(now.month);
  stamp[2] = static_cast<unsigned char>(now.day);
  std::uint32_t c = static_cast<std::uint32_t>(count);
  for (int i = 0; i < 4; ++i) stamp[3 + i] = static_cast<unsigned char>(c >> (8 * i));
  if (fio::file_write_at(t->file, stamp, 1) != 7) {
    d4report(160, t);
    return -1;
  }
  return 0;
}

std::int16_t d4open_table(const char* name) { return open_table(name, false, false); }
std::int16_t d4open_shared(const char* name) { return open_table(name, true, false); }
std::int16_t d4open_read_only(const char* name) { return open_table(name, true, true); }

int d4close_current() {
  D4State& s = d4state();
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  std::int16_t h = s.current;
  bool failed = false;
  if (d4changed(t) < 0) failed = true;
  if (i4seam_close_all(h) < 0) failed = true;
  t->newest_index = -1;
  t->selected_index = -1;

  std::int32_t count = -1;
  if (!s.stamp_at_close) {
    // Nothing is stamped, so nothing needs the append area.
  } else if (d4hold_table(h, 0, u4lock_wait(-1)) < 0) {
    failed = true;
  } else {
    count = d4count_of(h);
    if (count < 0) failed = true;
  }
  // A file holding fewer whole records than its header counts was cut short
  // by something else: the header is the one witness of what was lost, so
  // the close does not lower the count to what is left (the repair command
  // does that, saying so). A count this process changed itself is written.
  if (count >= 0 && !t->appended && count < d4stored_count(t)) count = -1;
  if (count >= 0 && s.stamp_at_close) {
    // Date of today and the record count, whether or not anything changed.
    if (d4stamp_header(t, count) < 0) failed = true;
    t->appended = 0;
  }
  if (d4release_table(h, -1) < 0) failed = true;

  free_buffers(t);
  int fd = t->file;
  const std::string name = u4file_name(fd);
  free_slot(h, true);
  if (u4file_close(fd) < 0) {
    // What was written may not have reached the file.
    w4report(180, name.c_str());
    failed = true;
  }
  return failed ? -1 : 0;
}

int d4close_current_unstamped() {
  struct Restore {
    ~Restore() { d4state().stamp_at_close = true; }
  } restore;
  d4state().stamp_at_close = false;
  return d4close_current();
}

int d4close_every() {
  D4State& s = d4state();
  if (!s.started) return 0;
  // Every table is closed even after one close failed, so that the others
  // are stamped and their indexes written before the program ends.
  bool failed = false;
  while (s.newest >= 0) {
    if (d4table(s.current) == nullptr) s.current = s.newest;
    if (d4close_current() < 0) failed = true;
  }
  return failed ? -1 : 0;
}
