// Reading and writing index files: the 280-byte header and the 512-byte
// blocks, with the error reports for short reads and writes, and the change
// mark set before the first write of a lock period and cleared after it.
#include <cstring>
#include <span>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/window/error.h"

namespace dbkit::ndx {
namespace {

namespace fio = dbkit::platform;

// How often a header read that fails outright is tried again before it
// counts as a short read.
constexpr int kHeaderReadTries = 3;

}  // namespace

long long io_read(int file, void* out, long long n, long long offset) {
  return fio::file_read_at(
      file, std::span<unsigned char>(static_cast<unsigned char*>(out), std::size_t(n)),
      offset);
}

long long io_write(int file, const void* in, long long n, long long offset) {
  return fio::file_write_at(
      file,
      std::span<const unsigned char>(static_cast<const unsigned char*>(in), std::size_t(n)),
      offset);
}

int io_truncate(int file, long long length) { return fio::file_truncate(file, length); }

void count_block_read() { ++index_state().block_reads; }

int read_header(IndexRecord& x) {
  // The whole header block in one read: the header bytes and the mark.
  std::uint8_t bytes[kBlockSize];
  long long got = -1;
  for (int t = 0; t < kHeaderReadTries && got < 0; ++t)
    got = io_read(x.file, bytes, kBlockSize, 0);
  if (got < kHeaderCopySize) {
    w4report(140, x.name);
    return -1;
  }
  std::memcpy(x.header, bytes, kHeaderCopySize);
  x.file_mark = got > kMarkOffset ? bytes[kMarkOffset] : 0;
  return 0;
}

int set_mark(IndexRecord& x) {
  if (x.marked) return 0;
  const std::uint8_t mark = kChangeMark;
  if (io_write(x.file, &mark, 1, kMarkOffset) != 1) {
    w4report(160, x.name);
    x.broken = 1;
    return -1;
  }
  x.marked = 1;
  x.file_mark = kChangeMark;
  return 0;
}

int clear_mark(IndexRecord& x) {
  if (!x.marked) return 0;
  // Another writer's byte there stays as it was found.
  const std::uint8_t old = x.mark_restore;
  if (io_write(x.file, &old, 1, kMarkOffset) != 1) {
    w4report(160, x.name);
    return -1;
  }
  x.marked = 0;
  x.file_mark = old;
  return 0;
}

void break_index(IndexRecord& x) {
  x.broken = 1;
  // Best effort: when even the mark cannot be written the index is at
  // least refused here.
  const std::uint8_t mark = kChangeMark;
  if (!x.marked && io_write(x.file, &mark, 1, kMarkOffset) == 1) {
    x.marked = 1;
    x.file_mark = kChangeMark;
  }
}

int write_header(IndexRecord& x, bool whole_block) {
  // Write-back puts only the bytes this system keeps; whatever another
  // writer left in the rest of the header block stays. A rebuild writes the
  // file afresh, so its header block is zero after the header bytes (and
  // its mark, which the write-back after it clears).
  if (set_mark(x) < 0) return -1;
  std::uint8_t block[kBlockSize] = {};
  std::memcpy(block, x.header, kHeaderCopySize);
  block[kMarkOffset] = kChangeMark;
  const long long n = whole_block ? kBlockSize : kHeaderCopySize;
  if (io_write(x.file, block, n, 0) != n) {
    w4report(160, x.name);
    x.broken = 1;
    return -1;
  }
  return 0;
}

int read_block(IndexRecord& x, BlockBuffer& b, std::uint32_t n) {
  count_block_read();
  const long long got =
      io_read(x.file, b.data, kBlockSize, static_cast<long long>(n) * kBlockSize);
  if (got != kBlockSize) {
    w4report(140, x.name);
    return -1;
  }
  b.block_no = n;
  b.changed = 0;
  b.pos = 0;
  return 0;
}

int write_block(IndexRecord& x, BlockBuffer& b) {
  if (!b.changed) return 0;
  if (x.broken) return -1;  // nothing more of a broken index reaches the file
  if (set_mark(x) < 0) return -1;
  if (io_write(x.file, b.data, kBlockSize,
               static_cast<long long>(b.block_no) * kBlockSize) != kBlockSize) {
    w4report(160, x.name);
    x.broken = 1;
    return -1;
  }
  b.changed = 0;
  return 0;
}

}  // namespace dbkit::ndx

long i4block_reads() { return dbkit::ndx::index_state().block_reads; }
