// Appending many records at once, all or nothing: the record count to cut
// back to goes into a side file beside the table, synced, before the first
// record is written; the records follow in large writes, then the
// end-of-file marker and the header count, and the table is synced; every
// index of the table is then brought up to date under its change mark and
// synced; the side file is removed, and only then do the indexes' marks
// come off. A failure on the way cuts the table back and rebuilds the
// indexes from it; a kill leaves the side file, and the next open under
// the whole-file lock cuts the table back (its indexes are as before, or
// marked when the kill came while they changed).
//
// Format notes (gathered in storage_safety.md): the side file is the
// table's file name followed by ".APPEND" (INVEST2.DBF.APPEND), 20 bytes:
// "DBKAPND1", then little-endian 32-bit numbers: the record count to cut
// back to, the record length, the number of records being appended.
#include <algorithm>
#include <climits>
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

constexpr char kSideMagic[8] = {'D', 'B', 'K', 'A', 'P', 'N', 'D', '1'};
constexpr long long kSideHeader = 20;
// Bytes of records given to one write.
constexpr long long kWriteChunk = 1 << 20;
// Below this many records, and while the table holds at least eight
// times as many, keys are added one by one; otherwise every index is
// rebuilt from the table, which costs about as much as one pass over it.
constexpr std::int32_t kRebuildAbove = 2000;

void put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t get32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}

// Cuts the table back to `count` records with the end-of-file marker after
// them and the header's count, and syncs it. 0, or -1 after error 160.
int cut_back(D4Table* t, std::int32_t count) {
  const long long end = d4record_offset(t, static_cast<long long>(count) + 1);
  const unsigned char marker = kD4EofMarker;
  if (fio::file_truncate(t->file, end) != 0 ||
      fio::file_write_at(t->file, std::span<const unsigned char>(&marker, 1), end) != 1) {
    d4report(160, t);
    return -1;
  }
  if (d4stamp_header(t, count) < 0) return -1;
  if (fio::file_sync(t->file) != 0) {
    d4report(160, t);
    return -1;
  }
  t->record_count = count;
  return 0;
}

// Writes and syncs the side file that says where to cut back to. 0 or -1
// (reported; no side file left).
int write_side(D4Table* t, std::int32_t old_count, std::int32_t count) {
  const std::string side = d4append_side_name(t->name);
  const int fd = fio::file_open(side, fio::OpenHow::replace);
  if (fd < 0) {
    w4report(100, side.c_str());
    return -1;
  }
  unsigned char head[kSideHeader];
  std::memcpy(head, kSideMagic, sizeof kSideMagic);
  put32(head + 8, static_cast<std::uint32_t>(old_count));
  put32(head + 12, static_cast<std::uint32_t>(t->record_length));
  put32(head + 16, static_cast<std::uint32_t>(count));
  const bool ok = fio::file_write_at(fd, head, 0) == kSideHeader && fio::file_sync(fd) == 0;
  fio::file_close(fd);
  if (!ok) {
    w4report(160, side.c_str());
    fio::file_remove(side);
    return -1;
  }
  return 0;
}

// Reports a table whose stopped append cannot be taken back here.
int refuse(const D4Table* t, const char* why) {
  w4report(120, t->name, why);
  return -1;
}

}  // namespace

std::string d4append_side_name(const char* table_name) {
  return std::string(table_name ? table_name : "") + ".APPEND";
}

int d4append_unfinished(const char* name) {
  const std::string completed = u4complete_name(name ? name : "", ".DBF");
  return fio::file_exists(d4append_side_name(completed.c_str())) ? 1 : 0;
}

std::int32_t d4append_taken_back(std::int16_t table) {
  const D4Table* t = d4table(table);
  return t ? t->taken_back : -1;
}

int d4complete_append(D4Table* t) {
  t->taken_back = 0;
  const std::string side = d4append_side_name(t->name);
  if (!fio::file_exists(side)) return 0;
  if (t->lock_state != kD4FileLocked)
    return refuse(t, "Import not finished: opening it alone takes it back");
  const int fd = fio::file_open(side, fio::OpenHow::read_only);
  if (fd < 0) return refuse(t, "Import not finished: its side file cannot be opened");
  unsigned char head[kSideHeader];
  const long long got = fio::file_read_at(fd, head, 0);
  const long long length = fio::file_length(fd);
  fio::file_close(fd);
  const std::int32_t count = d4count_of(t->self);
  if (count < 0) return -1;
  if (got >= 0 && got < kSideHeader && length == got) {
    // Stopped while the side file was being written: no record had been
    // written yet (the side file is synced before the first one).
    fio::file_remove(side);
    return 0;
  }
  if (got != kSideHeader || length != kSideHeader ||
      std::memcmp(head, kSideMagic, sizeof kSideMagic) != 0 ||
      get32(head + 12) != static_cast<std::uint32_t>(t->record_length) ||
      get32(head + 8) > static_cast<std::uint32_t>(count))
    return refuse(t, "Import not finished: its side file is damaged");
  const std::int32_t keep = static_cast<std::int32_t>(get32(head + 8));
  if (cut_back(t, keep) < 0) return -1;
  fio::file_remove(side);
  t->taken_back = count - keep;
  return 0;
}

int d4append_all(const unsigned char* records, std::int32_t count) {
  D4Table* t = d4current_or_report();
  if (t == nullptr) return -1;
  if (count <= 0) return 0;
  const std::int16_t h = t->self;
  const int wait = u4lock_wait(-1);
  if (d4changed(t) < 0) return -1;
  int r = d4hold_table(h, -1, wait);
  if (r < 0) return r;
  // Every index is held (and one refused as marked fails the append)
  // before anything is written.
  if (t->newest_index >= 0) {
    r = i4seam_bulk_begin(h, wait);
    if (r < 0) {
      i4seam_release_all(h);
      return r;
    }
  }
  const std::int32_t old = d4count_of(h);
  if (old < 0) {
    i4seam_release_all(h);
    return -1;
  }
  // As for a single append: records added to a table cut short would take
  // the places of lost ones, and the loss would go unsaid. The repair
  // mends (and says) it first.
  if (!t->appended && old < d4stored_count(t)) {
    w4report(160, t->name, "Cut short: it holds fewer records than its header counts");
    i4seam_release_all(h);
    return -1;
  }
  if (static_cast<long long>(old) + count > INT_MAX - 1) {
    d4report(160, t, "Record Number:", INT_MAX);
    i4seam_release_all(h);
    return -1;
  }
  d4drop_ahead(t);
  // An index left out of the table's upkeep is marked before any record
  // changes.
  if (i4seam_mark_left_out(h) < 0) {
    i4seam_release_all(h);
    return -1;
  }
  if (write_side(t, old, count) < 0) {
    i4seam_release_all(h);
    return -1;
  }
  const std::string side = d4append_side_name(t->name);
  auto fail = [&](bool indexes_changed) {
    // The table goes back to its old end; the side file goes only once the
    // table is back there, so that a later open finishes the cut otherwise.
    const bool cut = cut_back(t, old) == 0;
    if (indexes_changed) i4seam_bulk_undo(h, old);
    if (cut) fio::file_remove(side);
    i4seam_release_all(h);
    return -1;
  };

  const long long rl = t->record_length;
  const long long total = static_cast<long long>(count) * rl;
  for (long long done = 0; done < total;) {
    const long long n = std::min(kWriteChunk / rl * rl > 0 ? kWriteChunk / rl * rl : rl,
                                 total - done);
    if (fio::file_write_at(t->file,
                           std::span<const unsigned char>(records + done,
                                                          static_cast<std::size_t>(n)),
                           d4record_offset(t, old + 1) + done) != n) {
      d4report(160, t, "Record Number:", static_cast<std::int32_t>(old + 1 + done / rl));
      return fail(false);
    }
    done += n;
  }
  const std::int32_t now = old + count;
  const unsigned char marker = kD4EofMarker;
  if (fio::file_write_at(t->file, std::span<const unsigned char>(&marker, 1),
                         d4record_offset(t, static_cast<long long>(now) + 1)) != 1) {
    d4report(160, t, "Record Number:", now);
    return fail(false);
  }
  if (d4stamp_header(t, now) < 0) return fail(false);
  if (fio::file_sync(t->file) != 0) {
    d4report(160, t);
    return fail(false);
  }
  t->record_count = now;

  if (t->newest_index >= 0) {
    const int rebuild = count > kRebuildAbove || static_cast<long long>(count) * 8 > old;
    if (i4seam_bulk_add(h, old + 1, records, count, rebuild) < 0) return fail(true);
  }
  // The records are the table's from here; the indexes' marks come off.
  if (fio::file_remove(side) != 0) {
    w4report(160, side.c_str());
    return fail(true);
  }
  t->appended = 1;
  d4go_end(h);
  // The records are in: a mark that cannot be cleared now leaves that
  // index refused until rebuilt, which is said, but nothing is taken back.
  return i4seam_release_all(h) < 0 ? 1 : 0;
}
