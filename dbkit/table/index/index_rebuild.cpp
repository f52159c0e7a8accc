// Rebuilding an index from its table: every record's key is read in
// record-number order and sorted (keys of numbers and dates by their exact
// value, record number breaking ties), then the tree is written bottom-up
// from block 1 with one block buffer per level, the header last. Also the
// creation of a new index file, and the sort's memory setting.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/table/index/sort.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"

using namespace dbkit::ndx;

namespace {

constexpr int kLevelBufferSize = 524;
constexpr std::size_t kReadBuffers[] = {63488, 8192, 0};
constexpr std::size_t kWriteChunk = 64 * 1024;

// The key's type and length on a blank record of table t (current).
char blank_type(D4Table* t, const char* code, int* length) {
  std::vector<unsigned char> keep(t->buffer, t->buffer + t->record_length);
  d4blank_record(t);
  const char* r = e4result_of(code);
  std::memcpy(t->buffer, keep.data(), keep.size());
  if (!r) return 0;
  *length = e4result_length();
  return char(e4result_type());
}

// Fills the key fields of a header for a key of `type` and `length`. The
// error number when they do not make an index, else 0.
int shape_header(HeaderView h, char type, int length) {
  int kl = length;
  int numeric = 0;
  if (type == 'N' || type == 'D') {
    kl = 8;
    numeric = 1;
  }
  if (kl < 1 || kl > kMaxKeyLength) return 370;
  const int el = (kl + 3) / 4 * 4 + 8;
  const int kpb = kEntryRoom / el;
  if (kpb < 4) return 320;
  h.set_key_length(kl);
  h.set_numeric(numeric);
  h.set_entry_length(el);
  h.set_keys_per_block(kpb);
  return 0;
}

// Writes the tree bottom-up, blocks numbered in the order they are written.
class TreeWriter {
 public:
  TreeWriter(IndexRecord& x, unsigned char* levels, int level_count)
      : x_(x), kl_(x.key_length()), el_(x.entry_length()), kpb_(x.keys_per_block()),
        levels_(level_count), mem_(levels), n_(std::size_t(level_count), 0),
        used_(std::size_t(level_count), false), last_(std::size_t(level_count) * kMaxKeyLength) {
    std::memset(mem_, 0, std::size_t(level_count) * kLevelBufferSize);
  }

  int add(std::uint32_t record, const std::uint8_t* key) { return push(0, 0, record, key); }

  // Writes the partial blocks of every level; *root is the last one.
  int finish(std::uint32_t* root) {
    if (!used_[0]) {  // no keys: one empty leaf
      if (write(0) < 0) return -1;
      *root = next_ - 1;
      return flush_out();
    }
    for (int l = 0; l < levels_; ++l) {
      if (n_[l] == 0) continue;
      const bool top = l + 1 >= levels_ || !used_[l + 1];
      if (l > 0 && top && n_[l] == 1) {
        *root = BlockView{block(l), el_}.child(0);
        return flush_out();
      }
      if (complete(l) < 0) return -1;
      if (top) {
        *root = next_ - 1;
        return flush_out();
      }
    }
    return flush_out();
  }

  std::uint32_t block_count() const { return next_; }

 private:
  std::uint8_t* block(int l) { return mem_ + std::size_t(l) * kLevelBufferSize; }

  int push(int l, std::uint32_t child, std::uint32_t record, const std::uint8_t* key) {
    if (l >= levels_) {
      w4report(1000, x_.name);
      return -1;
    }
    const int cap = l == 0 ? kpb_ : kpb_ + 1;
    if (n_[l] == cap && complete(l) < 0) return -1;
    BlockView v{block(l), el_};
    const int at = n_[l];
    v.set_child(at, child);
    // The last child of an interior block keeps only its child number.
    if (l == 0 || at < kpb_) {
      v.set_record(at, record);
      v.set_key(at, key, kl_);
    }
    std::memcpy(&last_[std::size_t(l) * kMaxKeyLength], key, std::size_t(kl_));
    ++n_[l];
    used_[l] = true;
    return 0;
  }

  // Writes the block of level l and hands its last key up.
  int complete(int l) {
    BlockView v{block(l), el_};
    if (l == 0) {
      v.set_count(std::uint32_t(n_[l]));
    } else {
      // The last child becomes the extra entry: its key is not stored.
      const int k = n_[l] - 1;
      const int start = 4 + k * el_ + 4;
      const int end = std::min(4 + (k + 1) * el_, kBlockSize);
      if (end > start) std::memset(block(l) + start, 0, std::size_t(end - start));
      v.set_count(std::uint32_t(k));
    }
    if (write(l) < 0) return -1;
    std::uint8_t key[kMaxKeyLength];
    std::memcpy(key, &last_[std::size_t(l) * kMaxKeyLength], std::size_t(kl_));
    n_[l] = 0;
    std::memset(block(l), 0, kLevelBufferSize);
    return push(l + 1, next_ - 1, 0, key);
  }

  int write(int l) {
    if (out_.empty()) out_first_ = next_;
    out_.insert(out_.end(), block(l), block(l) + kBlockSize);
    ++next_;
    if (out_.size() >= kWriteChunk) return flush_out();
    return 0;
  }

  int flush_out() {
    if (out_.empty()) return 0;
    const long long n = (long long)out_.size();
    if (io_write(x_.file, out_.data(), n, (long long)out_first_ * kBlockSize) != n) {
      w4report(160);
      return -1;
    }
    out_.clear();
    return 0;
  }

  IndexRecord& x_;
  int kl_, el_, kpb_, levels_;
  std::uint8_t* mem_;
  std::vector<int> n_;
  std::vector<bool> used_;
  std::vector<std::uint8_t> last_;
  std::uint32_t next_ = 1;
  std::uint32_t out_first_ = 1;
  std::vector<std::uint8_t> out_;
};

// Rebuilds one index of table t (current) holding `count` records, in
// place under the change mark: other programs keep the file open and lock
// through it, so it is never replaced by another file. A kill half-way
// leaves the mark set, and the index is refused until rebuilt again.
int build_one(std::int16_t i, D4Table* t, std::int32_t count, unsigned char* work,
              std::size_t work_size) {
  IndexRecord* x = index_rec(i);
  HeaderView h = x->hdr();
  if (set_mark(*x) < 0) return -1;
  x->mark_restore = 0;  // the header block is written afresh, zeros after the header

  // 1. The key: recompiled from the header text and shaped by its value.
  char expression[kExprRoom];
  const std::string_view text = h.expression();
  std::memcpy(expression, text.data(), text.size());
  expression[text.size()] = '\0';
  std::free(x->code);
  x->code = nullptr;
  if (e4make_code(expression, &x->code) < 0) {
    x->code = nullptr;
    return -1;
  }
  int length = 0;
  const char type = blank_type(t, x->code, &length);
  if (type == 0) return -1;
  if (type == 'L') {
    w4report(350, x->name);
    return -1;
  }
  if (const int bad = shape_header(h, type, length)) {
    if (bad == 370)
      w4report(370, x->name, "Expression:", expression);
    else
      w4report(bad, x->name);
    return -1;
  }
  x->key_type = type == 'N' || type == 'D' ? type : 'C';
  mark_changed(*x);
  const int kl = x->key_length();
  const int kpb = x->keys_per_block();

  // 2. One block buffer per level of the new tree from the work memory.
  int levels = 1;
  for (long long n = count; n > 0; n /= kpb) ++levels;
  if (!work || std::size_t(levels) * kLevelBufferSize > work_size) {
    w4report(1000, x->name);
    return -1;
  }

  // 3. The read buffer and the plan of the sort.
  const int es = kl + 4;
  KeySort sort;
  std::vector<unsigned char> read_buffer;
  bool planned = false;
  // The large read buffer is kept only when everything sorts in one run;
  // otherwise the smaller one, and none only when even that plan fails.
  for (std::size_t k = 0; k < std::size(kReadBuffers) && !planned; ++k) {
    const std::size_t rb = kReadBuffers[k];
    const std::size_t budget = std::size_t(index_state().sort_memory);
    const std::size_t memory = budget > rb ? budget - rb : 0;
    if (!sort.plan(es, count, memory)) continue;
    if (k == 0 && sort.runs_planned() > 1) continue;
    planned = true;
    try {
      read_buffer.assign(rb, 0);
    } catch (const std::bad_alloc&) {
      read_buffer.clear();
    }
  }
  if (!planned) {
    w4report(1000, x->name);
    return -1;
  }

  // 4. Every record in record-number order through the read buffer.
  const long long rl = t->record_length;
  const long long per_read = read_buffer.size() >= std::size_t(rl)
                                 ? (long long)read_buffer.size() / rl : 1;
  unsigned char* into = read_buffer.size() >= std::size_t(rl) ? read_buffer.data() : t->buffer;
  std::vector<std::uint8_t> entry(static_cast<std::size_t>(es));
  std::uint8_t key[kMaxKeyLength];
  const bool numeric = x->numeric();
  for (std::int32_t r = 1; r <= count;) {
    const long long n = std::min<long long>(per_read, (long long)count - r + 1);
    const long long want = n * rl;
    const long long got = io_read(t->file, into, want,
                                  (long long)t->header_length + (long long)(r - 1) * rl);
    if (got != want) {
      w4report(140);
      return -1;
    }
    for (long long k = 0; k < n; ++k, ++r) {
      if (into != t->buffer) std::memcpy(t->buffer, into + k * rl, std::size_t(rl));
      t->record_number = r;
      if (record_key(i, key) < 0) return -1;
      if (numeric)
        real_to_sortable(key_real(key), entry.data());
      else
        std::memcpy(entry.data(), key, std::size_t(kl));
      put32(entry.data() + kl, 0);
      entry[kl] = std::uint8_t(std::uint32_t(r) >> 24);
      entry[kl + 1] = std::uint8_t(std::uint32_t(r) >> 16);
      entry[kl + 2] = std::uint8_t(std::uint32_t(r) >> 8);
      entry[kl + 3] = std::uint8_t(std::uint32_t(r));
      if (sort.put(entry.data()) < 0) return -1;
    }
  }
  if (sort.finish() < 0) return -1;

  // 5. The tree, bottom-up.
  TreeWriter writer(*x, work, levels);
  const bool unique = h.unique() != 0;
  std::vector<std::uint8_t> previous(static_cast<std::size_t>(kl));
  bool have_previous = false;
  while (const std::uint8_t* e = sort.next()) {
    if (unique && have_previous && std::memcmp(previous.data(), e, std::size_t(kl)) == 0)
      continue;
    std::memcpy(previous.data(), e, std::size_t(kl));
    have_previous = true;
    if (numeric)
      put_key_real(key, sortable_to_real(e));
    else
      std::memcpy(key, e, std::size_t(kl));
    const std::uint32_t record = (std::uint32_t(e[kl]) << 24) | (std::uint32_t(e[kl + 1]) << 16) |
                                 (std::uint32_t(e[kl + 2]) << 8) | std::uint32_t(e[kl + 3]);
    if (writer.add(record, key) < 0) return -1;
  }
  if (sort.failed()) return -1;
  std::uint32_t root = 1;
  if (writer.finish(&root) < 0) return -1;

  // 6. The header, and the file cut after the last block.
  h.set_root(root);
  h.set_block_count(writer.block_count());
  if (write_header(*x, true) < 0) return -1;
  if (io_truncate(x->file, (long long)writer.block_count() * kBlockSize) < 0) {
    w4report(160, x->name);
    return -1;
  }
  // 7. The spool file goes with the sort. The new tree goes to the disk
  // before the mark comes off in the write-back.
  sort.release();
  if (dbkit::platform::file_sync(x->file) < 0) {
    w4report(160, x->name);
    return -1;
  }
  return 0;
}

int rebuild_one(std::int16_t i, D4Table* t, std::int32_t count, unsigned char* work,
                std::size_t work_size) {
  IndexRecord* x = index_rec(i);
  if (build_one(i, t, count, work, work_size) < 0) {
    // Whatever was written, the index is no longer the old one: its mark
    // stays until a rebuild succeeds.
    break_index(*x);
    i4write_back(i);
    return -1;
  }
  x->broken = 0;
  return i4write_back(i);
}

// Removes spool files ("T4" and six digits in the current directory) that
// a rebuild killed half-way left behind. A spool in use is locked by its
// rebuild, so only files whose lock can be taken are removed.
void sweep_spools() {
  namespace fio = dbkit::platform;
  for (const std::string& name : fio::file_list_dir(".")) {
    if (!is_spool_name(name)) continue;
    const int fd = fio::file_open(name, fio::OpenHow::existing);
    if (fd < 0) continue;
    if (fio::file_lock(fd, kU4LockBase, 1).outcome == fio::LockOutcome::granted &&
        fio::file_is(fd, name))
      fio::file_remove(name);
    fio::file_close(fd);  // the lock goes with the descriptor
  }
}

}  // namespace

int dbkit::ndx::build_in_place(std::int16_t i, D4Table* t, std::int32_t count,
                               unsigned char* work, std::size_t work_size) {
  return build_one(i, t, count, work, work_size);
}

long i4sort_memory(long bytes) {
  const long previous = index_state().sort_memory;
  if (bytes > 0) index_state().sort_memory = bytes;
  return previous;
}

int i4rebuild(std::int16_t index) {
  D4State& s = d4state();
  std::int16_t table = s.current;
  if (index >= 0) {
    IndexRecord* x = index_rec(index);
    if (!x) return -1;
    table = x->table;
  }
  D4Table* t = d4table_or_report(table);
  if (!t) return -1;
  const std::int16_t previous = d4current(table);
  // A rebuild that fails, however far it got, leaves neither the whole-file
  // lock nor a header lock of the table behind for other programs to wait on.
  auto give_up = [&](int rc) {
    d4release_table(table, -1);
    d4current(previous);
    return rc;
  };
  // 2. The whole file and every index header of the table.
  int r = d4hold_table(table, -1, u4lock_wait(-1));
  if (r < 0) return give_up(r);
  for (std::int16_t i = t->newest_index; i >= 0; i = h4next(index_table(), i)) {
    // A marked index is taken all the same: the rebuild is its repair.
    r = hold_header(i, u4lock_wait(-1), true);
    if (r < 0) return give_up(r);
    drop_buffers(i);
  }
  if (d4changed_every() < 0) return give_up(-1);
  sweep_spools();

  // 3. The work memory and the record count.
  std::size_t work_size = 0;
  unsigned char* work = d4work_borrow(&work_size);
  bool borrowed = work != nullptr;
  if (!work && s.work_lent && s.work) {
    // Lent to the pack that called this rebuild at its end: the pack is done
    // with its chunks by then, so the level buffers may use the memory.
    work = s.work;
    work_size = s.work_size;
  }
  const std::int32_t count = d4count_of(table);
  int rc = count < 0 ? -1 : 0;
  // 4. The index, or each index of the table from the newest.
  for (std::int16_t i = index >= 0 ? index : t->newest_index; rc == 0 && i >= 0;
       i = index >= 0 ? -1 : h4next(index_table(), i))
    rc = rebuild_one(i, t, count, work, work_size);
  if (rc < 0) {
    // Every lock of the table goes, the failed index's header lock with them
    // (its mark stays: it is refused until a rebuild succeeds).
    d4release_table(table, -1);
  }
  // 5. Blank buffer, previous table and work memory back.
  d4blank_record(t);
  if (borrowed) d4work_return();
  d4current(previous);
  return rc;
}

std::int16_t i4create_file(const char* name, const char* expression, int unique) {
  if (!d4state().started && d4start() < 0) return -1;
  D4Table* t = d4current_or_report();
  if (!t) return -1;
  const std::string whole = u4complete_name(name, ".NDX");
  const char* completed = whole.c_str();
  // The header holds at most 255 characters of expression.
  if (!expression || std::strlen(expression) >= std::size_t(kExprRoom)) {
    w4report(370, completed, "Expression:", expression ? expression : "");
    return -1;
  }
  char* code = nullptr;
  if (e4make_code(expression, &code) < 0) return -1;
  int length = 0;
  const char type = blank_type(t, code, &length);
  std::free(code);
  if (type == 0) return -1;
  if (type == 'L') {
    w4report(350, completed);
    return -1;
  }
  std::uint8_t block[2 * kBlockSize] = {};
  HeaderView h{block};
  if (const int bad = shape_header(h, type, length)) {
    if (bad == 370)
      w4report(370, completed, "Expression:", expression);
    else
      w4report(bad, completed);
    return -1;
  }
  h.set_root(1);
  h.set_block_count(2);  // the header and one empty leaf
  h.set_unique(unique ? 1 : 0);
  h.set_expression(expression);
  const int fd = u4file_open(completed, 1);
  if (fd < 0) return -1;
  const bool wrote = io_write(fd, block, sizeof block, 0) == (long long)sizeof block;
  u4file_close(fd);
  // The file was made here: a creation that fails takes it away again, so
  // no index that holds none of the table's keys is left behind.
  if (!wrote) {
    w4report(160, completed);
    dbkit::platform::file_remove(completed);
    return -1;
  }
  const std::int16_t i = i4open_file(completed);
  if (i < 0) {
    dbkit::platform::file_remove(completed);
    return -1;
  }
  if (i4rebuild(i) < 0) {
    i4close_file(i);
    dbkit::platform::file_remove(completed);
    return -1;
  }
  return i;
}
