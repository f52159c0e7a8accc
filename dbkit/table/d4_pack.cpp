// Packing a table so that a kill at any moment leaves it whole: the live
// records from the first removed one on are copied to a side file beside
// the table and synced, the table's incomplete-transaction byte is set,
// the records are copied into place, the file cut after them with the
// end-of-file marker, the header's count and date written, the byte
// cleared and the side file removed; then the
// indexes are rebuilt. Every index is marked from before the first record
// moves until its rebuild is done. A table whose byte is set while its
// side file exists is a pack a kill interrupted: the next open under the
// whole-file lock completes it, and a shared open refuses it.
//
// Format notes (all the choices are gathered in storage_safety.md here):
// - header byte 14 (the format's incomplete-transaction flag, which
//   dBASE III readers ignore) is kPackMoving (1) while records move, 0
//   otherwise. A set byte without the side file is some other program's
//   business and is left alone;
// - the side file is the table's file name followed by ".PACK" (for
//   INVEST2.DBF: INVEST2.DBF.PACK). It holds a 20-byte header — "DBKPACK1",
//   the record position the copy goes to (32-bit), the number of records
//   (32-bit) and the record length (32-bit), little-endian — and then the
//   records themselves.
#include <cstring>
#include <string>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/index/index_seams.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"

namespace fio = dbkit::platform;

namespace {

constexpr long long kPackByteOffset = 14;
constexpr unsigned char kPackMoving = 1;
constexpr char kSideMagic[8] = {'D', 'B', 'K', 'P', 'A', 'C', 'K', '1'};
constexpr long long kSideHeader = 20;

// Gives the work memory back however the pack ends.
struct WorkLoan {
  unsigned char* data = nullptr;
  std::size_t size = 0;
  WorkLoan() { data = d4work_borrow(&size); }
  ~WorkLoan() {
    if (data) d4work_return();
  }
};

// The chunk area: the work memory, or the table's own block of two records.
struct Area {
  WorkLoan loan;
  unsigned char* data;
  long long records;
  explicit Area(D4Table* t) {
    data = loan.data;
    std::size_t size = loan.size;
    if (data == nullptr || size < static_cast<std::size_t>(t->record_length)) {
      data = t->previous;
      size = 2 * static_cast<std::size_t>(t->record_length);
    }
    records = static_cast<long long>(size) / t->record_length;
  }
};

void put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t get32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

int write_pack_byte(D4Table* t, unsigned char value) {
  if (fio::file_write_at(t->file, std::span<const unsigned char>(&value, 1), kPackByteOffset) !=
      1) {
    d4report(160, t);
    return -1;
  }
  return 0;
}

// Reports a table whose interrupted pack cannot be completed here.
int refuse(const D4Table* t, const char* why) {
  w4report(120, t->name, why);
  return -1;
}

// Copies the side file's records into place, cuts the table after them
// with the end-of-file marker, writes the header's count and date, syncs
// it, clears the pack byte and removes the side file. Under the whole-file lock. The new record count, or -1.
long long complete_from_side(D4Table* t, Area& area) {
  const std::string side = d4pack_side_name(t->name);
  const int fd = fio::file_open(side, fio::OpenHow::existing);
  if (fd < 0) return refuse(t, "Pack not finished: its side file cannot be opened");
  struct Closer {
    int fd;
    ~Closer() { fio::file_close(fd); }
  } closer{fd};
  unsigned char head[kSideHeader];
  const long long length = fio::file_length(fd);
  if (fio::file_read_at(fd, head, 0) != kSideHeader ||
      std::memcmp(head, kSideMagic, sizeof kSideMagic) != 0)
    return refuse(t, "Pack not finished: its side file is damaged");
  const long long first = get32(head + 8), count = get32(head + 12), rl = get32(head + 16);
  if (first < 1 || rl != t->record_length || length != kSideHeader + count * rl)
    return refuse(t, "Pack not finished: its side file is damaged");

  for (long long done = 0; done < count;) {
    const long long n = std::min(area.records, count - done);
    const std::size_t bytes = static_cast<std::size_t>(n * rl);
    if (fio::file_read_at(fd, std::span<unsigned char>(area.data, bytes),
                          kSideHeader + done * rl) != static_cast<long long>(bytes)) {
      d4report(140, t);
      return -1;
    }
    if (fio::file_write_at(t->file, std::span<const unsigned char>(area.data, bytes),
                           d4record_offset(t, first + done)) != static_cast<long long>(bytes)) {
      d4report(160, t);
      return -1;
    }
    done += n;
  }
  const long long records = first - 1 + count;
  const long long end = d4record_offset(t, records + 1);
  const unsigned char marker = kD4EofMarker;
  if (fio::file_truncate(t->file, end) != 0 ||
      fio::file_write_at(t->file, std::span<const unsigned char>(&marker, 1), end) != 1) {
    d4report(160, t);
    return -1;
  }
  // The header's count goes with the records, before the pack byte is
  // cleared: a pack stopped after this (in its index rebuilds, say) has left
  // a table whose count is right, whoever opens it next and however that
  // opener closes.
  if (d4stamp_header(t, static_cast<std::int32_t>(records)) < 0) return -1;
  if (fio::file_sync(t->file) != 0) {
    d4report(160, t);
    return -1;
  }
  if (write_pack_byte(t, 0) < 0) return -1;
  fio::file_remove(side);
  return records;
}

// Reads as many whole records from record `f` on (up to `count`) as the
// area holds; returns how many. None read (a failed or short read) is
// reported as error 140 and returns 0.
long long read_records(D4Table* t, Area& area, long long f, long long count) {
  const long long rl = t->record_length;
  const long long want = std::min(area.records, count - f + 1);
  const long long got = fio::file_read_at(
      t->file, std::span<unsigned char>(area.data, static_cast<std::size_t>(want * rl)),
      d4record_offset(t, f));
  const long long records = got < 0 ? 0 : got / rl;
  if (records == 0) d4report(140, t);
  return records;
}

// True when the table's pack byte is set and its side file exists: a pack
// that was interrupted. A failed read counts as not.
bool pack_interrupted(D4Table* t) {
  unsigned char byte = 0;
  if (fio::file_read_at(t->file, std::span<unsigned char>(&byte, 1), kPackByteOffset) != 1)
    return false;
  return byte == kPackMoving && fio::file_exists(d4pack_side_name(t->name));
}

// Copies the live records from record `first` on into a new side file and
// syncs it. The number copied, or -1 (the side file is removed again).
long long write_side(D4Table* t, Area& area, long long first, long long count) {
  const std::string side = d4pack_side_name(t->name);
  const int fd = fio::file_open(side, fio::OpenHow::replace);
  if (fd < 0) {
    w4report(100, side.c_str());
    return -1;
  }
  const long long rl = t->record_length;
  long long kept_total = 0;
  bool ok = true;
  for (long long f = first; ok && f <= count;) {
    const long long records = read_records(t, area, f, count);
    if (records == 0) {
      ok = false;
      break;
    }
    long long kept = 0;
    for (long long i = 0; i < records; ++i) {
      unsigned char* rec = area.data + i * rl;
      if (rec[0] != ' ') continue;
      if (kept != i) std::memmove(area.data + kept * rl, rec, static_cast<std::size_t>(rl));
      ++kept;
    }
    if (kept > 0 &&
        fio::file_write_at(fd,
                           std::span<const unsigned char>(area.data,
                                                          static_cast<std::size_t>(kept * rl)),
                           kSideHeader + kept_total * rl) != kept * rl) {
      w4report(160, side.c_str());
      ok = false;
      break;
    }
    kept_total += kept;
    f += records;
  }
  if (ok) {
    unsigned char head[kSideHeader];
    std::memcpy(head, kSideMagic, sizeof kSideMagic);
    put32(head + 8, static_cast<std::uint32_t>(first));
    put32(head + 12, static_cast<std::uint32_t>(kept_total));
    put32(head + 16, static_cast<std::uint32_t>(rl));
    if (fio::file_write_at(fd, head, 0) != kSideHeader || fio::file_sync(fd) != 0) {
      w4report(160, side.c_str());
      ok = false;
    }
  }
  fio::file_close(fd);
  if (!ok) {
    fio::file_remove(side);
    return -1;
  }
  return kept_total;
}

// The first record whose deletion flag is not a blank; count + 1 when all
// are live. -1 on a failed read.
long long first_removed(D4Table* t, Area& area, long long count) {
  const long long rl = t->record_length;
  for (long long f = 1; f <= count;) {
    const long long records = read_records(t, area, f, count);
    if (records == 0) return -1;
    for (long long i = 0; i < records; ++i)
      if (area.data[i * rl] != ' ') return f + i;
    f += records;
  }
  return count + 1;
}

}  // namespace

std::string d4pack_side_name(const char* table_name) {
  return std::string(table_name ? table_name : "") + ".PACK";
}

int d4pack_unfinished(const char* name) {
  // The side file goes by the completed name, as an open stores it.
  const std::string completed = u4complete_name(name ? name : "", ".DBF");
  if (!fio::file_exists(d4pack_side_name(completed.c_str()))) return 0;
  const int fd = fio::file_open(fio::file_resolve_case(completed), fio::OpenHow::read_only);
  if (fd < 0) return 0;
  unsigned char byte = 0;
  const long long got =
      fio::file_read_at(fd, std::span<unsigned char>(&byte, 1), kPackByteOffset);
  fio::file_close(fd);
  return got == 1 && byte == kPackMoving ? 1 : 0;
}

int d4complete_pack(D4Table* t) {
  if (!pack_interrupted(t)) {
    // A side file without the pack byte is a pack killed before anything
    // moved: the table is whole, the copy is of no use.
    const std::string side = d4pack_side_name(t->name);
    if (t->lock_state == kD4FileLocked && fio::file_exists(side)) fio::file_remove(side);
    return 0;
  }
  if (t->lock_state != kD4FileLocked)
    return refuse(t, "Pack not finished: opening it alone completes it");
  // The records may have moved already: the indexes stay marked (the pack
  // marked them before the first record moved) until they are rebuilt.
  Area area(t);
  const long long records = complete_from_side(t, area);
  if (records < 0) return -1;
  t->record_count = static_cast<std::int32_t>(records);
  t->appended = 1;
  return 0;
}

namespace {

// The locks a pack takes, given back on every way out: a pack that fails
// (or whose wait is given up) leaves neither the whole-file lock nor an
// index header lock behind for other programs to wait on. The success
// path releases them itself and keeps its result.
class PackLocks {
 public:
  explicit PackLocks(std::int16_t table) : table_(table) {}
  ~PackLocks() {
    if (armed_) d4release_table(table_, -1);
  }
  int release() {
    armed_ = false;
    return d4release_table(table_, -1);
  }
  PackLocks(const PackLocks&) = delete;
  PackLocks& operator=(const PackLocks&) = delete;

 private:
  std::int16_t table_;
  bool armed_ = true;
};

}  // namespace

int d4pack_deleted() {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  std::int16_t h = t->self;
  int wait = u4lock_wait(-1);
  PackLocks locks(h);
  int r = d4hold_table(h, -1, wait);
  if (r < 0) return r;
  r = i4seam_hold_all(h, wait);
  if (r < 0) return r;
  if (d4changed_every() < 0) return -1;
  if (d4complete_pack(t) < 0) return -1;

  std::int32_t count = d4count_of(h);
  if (count < 0) return -1;
  long long records = count;
  {
    Area area(t);
    const long long first = first_removed(t, area, count);
    if (first < 0) return -1;
    if (first <= count) {
      const long long kept = write_side(t, area, first, count);
      if (kept < 0) return -1;
      // From here until the rebuilds are done every index is marked, and
      // while records move the pack byte says so.
      if (i4seam_mark_all(h) < 0 || write_pack_byte(t, kPackMoving) < 0) {
        // Nothing has moved: the table and its indexes are as they were.
        i4seam_unmark_all(h);
        fio::file_remove(d4pack_side_name(t->name));
        return -1;
      }
      records = complete_from_side(t, area);
      if (records < 0) return -1;  // the indexes stay marked
    } else {
      // Nothing to remove: only what lies after the last record goes.
      if (i4seam_mark_all(h) < 0) {
        i4seam_unmark_all(h);
        return -1;
      }
      const long long end = d4record_offset(t, count + 1);
      const unsigned char marker = kD4EofMarker;
      if (fio::file_truncate(t->file, end) != 0 ||
          fio::file_write_at(t->file, std::span<const unsigned char>(&marker, 1), end) != 1) {
        d4report(160, t);
        return -1;
      }
    }
  }
  t->record_count = static_cast<std::int32_t>(records);
  t->appended = 1;
  // An index whose rebuild fails or is not reached keeps its mark.
  if (i4seam_rebuild_all(h) < 0) return -1;

  t->record_number = 1;
  t->at_end = 1;
  t->at_start = 0;
  d4blank_record(t);
  return locks.release() < 0 ? -1 : 0;
}
