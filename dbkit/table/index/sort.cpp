// The rebuild sort: runs sorted in memory, spooled to a temporary file when
// there is more than one, and merged back smallest entry first (the lower
// run winning a tie, so equal keys keep their order of arrival).
#include "dbkit/table/index/sort.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <new>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/platform.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"

namespace dbkit::ndx {
namespace {

constexpr int kSpoolNames = 100;

template <class T>
T load_be(const std::uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) {
    if constexpr (sizeof(T) == 8)
      v = __builtin_bswap64(v);
    else
      v = __builtin_bswap32(v);
  }
  return v;
}

// Unsigned byte order of two entries of n bytes, a word at a time (the
// entries are short and compared very often).
int compare_entries(const std::uint8_t* a, const std::uint8_t* b, int n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    const auto x = load_be<std::uint64_t>(a), y = load_be<std::uint64_t>(b);
    if (x != y) return x < y ? -1 : 1;
  }
  if (n >= 4) {
    const auto x = load_be<std::uint32_t>(a), y = load_be<std::uint32_t>(b);
    if (x != y) return x < y ? -1 : 1;
    a += 4;
    b += 4;
    n -= 4;
  }
  for (; n > 0; ++a, ++b, --n)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
}
constexpr std::size_t kSpoolChunk = 64 * 1024;

long clock_seconds() {
  const auto t = dbkit::platform::platform().now();
  return ((long(t.day) * 24 + t.hour) * 60 + t.minute) * 60 + t.second;
}

}  // namespace

bool is_spool_name(const std::string& name) {
  if (name.size() != 8 || name[0] != 'T' || name[1] != '4') return false;
  for (std::size_t k = 2; k < 8; ++k)
    if (name[k] < '0' || name[k] > '9') return false;
  return true;
}

KeySort::~KeySort() { release(); }

bool KeySort::plan(int entry_size, long long count, std::size_t memory) {
  es_ = entry_size;
  count_ = count < 0 ? 0 : count;
  memory_ = memory;
  const std::size_t per_entry = std::size_t(entry_size) + sizeof(std::uint32_t);
  const long long fits = (long long)(memory / per_entry);
  if (fits < 1) return false;
  if (count_ <= fits) {
    runs_ = 1;
    run_capacity_ = count_ > 0 ? count_ : 1;
  } else {
    runs_ = (count_ + fits - 1) / fits;
    if (runs_ > kMaxRuns) return false;
    run_capacity_ = (count_ + runs_ - 1) / runs_;
  }
  if (run_capacity_ > 0xFFFFFFFFll) return false;
  try {
    run_.assign(std::size_t(run_capacity_) * std::size_t(es_), 0);
    order_.assign(std::size_t(run_capacity_), 0);
  } catch (const std::bad_alloc&) {
    run_.clear();
    order_.clear();
    return false;
  }
  spooling_ = runs_ > 1;
  in_run_ = runs_done_ = 0;
  return true;
}

bool KeySort::less(std::size_t a, std::size_t b) const {
  return compare_entries(&run_[a * es_], &run_[b * es_], es_) < 0;
}

int KeySort::sort_run() {
  const std::size_t n = std::size_t(in_run_);
  for (std::size_t k = 0; k < n; ++k) order_[k] = std::uint32_t(k);
  if (n < 2) return 0;
  // Entries end with their record number, so no two compare equal and the
  // order is that of arrival among equal keys.
  std::vector<std::uint32_t> other;
  try {
    other.resize(n);
  } catch (const std::bad_alloc&) {
    std::sort(order_.begin(), order_.begin() + in_run_,
              [this](std::uint32_t a, std::uint32_t b) { return less(a, b); });
    return 0;
  }
  // A stable counting pass per byte, from the last byte of the entries to
  // the first (the same unsigned byte order as comparing whole entries); a
  // byte that is the same in every entry of the run changes nothing and is
  // skipped.
  std::uint32_t* from = order_.data();
  std::uint32_t* to = other.data();
  const std::size_t es = std::size_t(es_);
  for (std::size_t b = es; b-- > 0;) {
    const std::uint8_t* column = run_.data() + b;
    std::size_t place[256] = {};
    for (std::size_t k = 0; k < n; ++k) ++place[column[k * es]];
    if (place[column[0]] == n) continue;
    std::size_t at = 0;
    for (std::size_t& p : place) {
      const std::size_t c = p;
      p = at;
      at += c;
    }
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint32_t e = from[k];
      to[place[column[std::size_t(e) * es]]++] = e;
    }
    std::swap(from, to);
  }
  if (from != order_.data()) std::copy(from, from + n, order_.data());
  return 0;
}

int KeySort::spool_run() {
  if (spool_ < 0) {
    const long base = clock_seconds() % 1000000;
    for (int k = 0; k < kSpoolNames && spool_ < 0; ++k) {
      char name[16];
      std::snprintf(name, sizeof name, "T4%06ld", (base + k) % 1000000);
      const int fd = u4file_open(name, 1 + 8);
      if (fd >= 0) {
        // Locked at once: only an unlocked spool counts as left behind.
        dbkit::platform::file_lock(fd, kU4LockBase, 1);
        spool_ = fd;
        spool_name_ = name;
      }
    }
    if (spool_ < 0) {
      w4report(100, "Temporary Working File Create");
      return -1;
    }
  }
  Run r;
  r.offset = merge_.empty() ? 0 : merge_.back().offset + merge_.back().entries * es_;
  r.entries = in_run_;
  std::vector<std::uint8_t> out;
  out.reserve(kSpoolChunk + std::size_t(es_));
  long long at = r.offset;
  auto flush = [&]() {
    if (out.empty()) return true;
    if (io_write(spool_, out.data(), (long long)out.size(), at) != (long long)out.size()) {
      w4report(160);
      return false;
    }
    at += (long long)out.size();
    out.clear();
    return true;
  };
  for (long long k = 0; k < in_run_; ++k) {
    const std::uint8_t* e = &run_[std::size_t(order_[std::size_t(k)]) * es_];
    out.insert(out.end(), e, e + es_);
    if (out.size() >= kSpoolChunk && !flush()) return -1;
  }
  if (!flush()) return -1;
  merge_.push_back(r);
  in_run_ = 0;
  return 0;
}

int KeySort::put(const std::uint8_t* entry) {
  if (failed_) return -1;
  if (in_run_ == run_capacity_) {
    if (!spooling_ || runs_done_ + 1 >= runs_) {
      w4report(1010);
      failed_ = true;
      return -1;
    }
    sort_run();
    if (spool_run() < 0) {
      failed_ = true;
      return -1;
    }
    ++runs_done_;
  }
  std::memcpy(&run_[std::size_t(in_run_) * es_], entry, std::size_t(es_));
  ++in_run_;
  return 0;
}

int KeySort::finish() {
  if (failed_) return -1;
  finished_ = true;
  sort_run();
  out_ = 0;
  if (!spooling_) return 0;
  if (spool_run() < 0) {
    failed_ = true;
    return -1;
  }
  ++runs_done_;
  // The run buffers go; each run gets an equal share of the memory.
  run_.clear();
  run_.shrink_to_fit();
  order_.clear();
  order_.shrink_to_fit();
  const std::size_t runs = merge_.size();
  share_ = memory_ / (runs * std::size_t(es_));
  if (share_ < 1) {
    failed_ = true;
    release();  // the report ends the program: no spool file may stay
    w4report(900, "Reindexing a File");
    return -1;
  }
  try {
    shares_.assign(runs * share_ * std::size_t(es_), 0);
  } catch (const std::bad_alloc&) {
    failed_ = true;
    release();
    w4report(900, "Reindexing a File");
    return -1;
  }
  current_.assign(std::size_t(es_), 0);
  heap_.clear();
  for (std::size_t r = 0; r < runs; ++r) {
    if (refill(r) < 0) {
      failed_ = true;
      return -1;
    }
    if (merge_[r].held > 0) heap_.push_back(std::uint32_t(r));
  }
  std::make_heap(heap_.begin(), heap_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return head_less(b, a);
  });
  return 0;
}

const std::uint8_t* KeySort::head(std::size_t r) const {
  return &shares_[(r * share_ + merge_[r].at) * std::size_t(es_)];
}

bool KeySort::head_less(std::uint32_t a, std::uint32_t b) const {
  const int c = compare_entries(head(a), head(b), es_);
  return c < 0 || (c == 0 && a < b);
}

int KeySort::refill(std::size_t r) {
  Run& run = merge_[r];
  const long long left = run.entries - run.read;
  const long long n = left < (long long)share_ ? left : (long long)share_;
  run.at = 0;
  run.held = 0;
  if (n <= 0) return 0;
  std::uint8_t* dest = &shares_[r * share_ * std::size_t(es_)];
  const long long got = io_read(spool_, dest, n * es_, run.offset + run.read * es_);
  if (got < 0 || got % es_ != 0) {
    w4report(140, "Temporary Spool File:", spool_name_.c_str());
    return -1;
  }
  run.held = std::size_t(got / es_);
  run.read += got / es_;
  return 0;
}

const std::uint8_t* KeySort::next() {
  if (failed_ || !finished_) return nullptr;
  if (!spooling_) {
    if ((long long)out_ >= in_run_) return nullptr;
    return &run_[std::size_t(order_[out_++]) * es_];
  }
  if (heap_.empty()) return nullptr;
  auto cmp = [this](std::uint32_t a, std::uint32_t b) { return head_less(b, a); };
  std::pop_heap(heap_.begin(), heap_.end(), cmp);
  const std::uint32_t r = heap_.back();
  heap_.pop_back();
  std::memcpy(current_.data(), head(r), std::size_t(es_));
  Run& run = merge_[r];
  if (++run.at >= run.held) {
    if (refill(r) < 0) {
      failed_ = true;
      return nullptr;
    }
  }
  if (run.held > 0) {
    heap_.push_back(r);
    std::push_heap(heap_.begin(), heap_.end(), cmp);
  }
  return current_.data();
}

void KeySort::release() {
  if (spool_ >= 0) {
    // Removed while still locked, and only while the name is still this
    // sort's file.
    if (dbkit::platform::file_is(spool_, spool_name_))
      dbkit::platform::file_remove(spool_name_);
    u4file_close(spool_);
    spool_ = -1;
  }
  spool_name_.clear();
  run_.clear();
  order_.clear();
  shares_.clear();
  merge_.clear();
  heap_.clear();
}

}  // namespace dbkit::ndx
