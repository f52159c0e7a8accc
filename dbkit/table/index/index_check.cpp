// The structural check of an index file: reads the file directly (no block
// pool, no locks) and walks the tree from the root depth first with an
// explicit stack, describing every problem instead of trusting any count or
// block number; then the check of an index against its table's records.
#include "dbkit/table/index/index_check.h"

#include <cmath>
#include <cstring>
#include <set>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"

using namespace dbkit::ndx;

namespace {

constexpr std::size_t kMaxProblems = 200;

struct Checker {
  int file = -1;
  long long length = 0;
  std::uint8_t header[kHeaderCopySize] = {};
  int kl = 0, el = 0, kpb = 0;
  bool numeric = false;
  std::uint32_t count = 0;
  std::vector<std::string>* problems;
  int found = 0;
  int leaf_depth = -1;
  std::set<std::uint32_t> seen;
  bool have_last = false;
  std::vector<std::uint8_t> last_key;
  std::vector<I4CheckEntry> entries;

  void problem(const std::string& text) {
    ++found;
    if (problems && problems->size() < kMaxProblems) problems->push_back(text);
    else if (problems && problems->size() == kMaxProblems) problems->push_back("more problems not listed");
  }

  bool read_block(std::uint32_t n, std::uint8_t* out) {
    return io_read(file, out, kBlockSize, (long long)n * kBlockSize) == kBlockSize;
  }

  std::string where(std::uint32_t n) { return "block " + std::to_string(n) + ": "; }

  int cmp(const std::uint8_t* a, const std::uint8_t* b) const {
    return compare_key(a, b, kl, numeric);
  }

  // Walks the subtree of block n at `depth`; `bound` is the separator key
  // above it (nullptr on the rightmost path). Returns false when the walk
  // must stop.
  void walk(std::uint32_t root) {
    struct Frame {
      std::uint32_t block;
      int depth;
      std::vector<std::uint8_t> data;
      int next;  // next child to visit
      std::vector<std::uint8_t> bound;
      bool bounded;
      int walked = -1;              // the child whose subtree was walked last
      std::size_t entries_before = 0;  // leaf entries listed before it
    };
    std::vector<Frame> stack;
    auto enter = [&](std::uint32_t n, int depth, const std::uint8_t* bound) {
      if (n == 0 || n >= count) {
        problem(where(n) + "child block number outside the file's " + std::to_string(count) +
                " blocks");
        return;
      }
      if (depth >= kMaxDepth || std::uint64_t(depth) + 1 >= count) {
        problem(where(n) + "path deeper than the file could hold");
        return;
      }
      if (!seen.insert(n).second) {
        problem(where(n) + "reached a second time");
        return;
      }
      Frame f{n, depth, std::vector<std::uint8_t>(kBlockSize), 0, {}, bound != nullptr, -1, 0};
      if (!read_block(n, f.data.data())) {
        problem(where(n) + "cannot be read (past the end of the file)");
        return;
      }
      if (bound) f.bound.assign(bound, bound + kl);
      BlockView v{f.data.data(), el};
      const std::uint32_t k = v.count();
      if (k > std::uint32_t(kpb)) {
        problem(where(n) + "key count " + std::to_string(k) + " above keys per block " +
                std::to_string(kpb));
        return;
      }
      const bool leaf = v.child(0) == 0;
      if (numeric)
        for (std::uint32_t e = 0; e < k; ++e)
          if (std::isnan(key_real(v.key(int(e)))))
            problem(where(n) + "key at entry " + std::to_string(e) + " is not a number");
      for (std::uint32_t e = 1; e < k; ++e)
        if (cmp(v.key(int(e - 1)), v.key(int(e))) > 0)
          problem(where(n) + "keys out of order at entry " + std::to_string(e));
      if (bound)
        for (std::uint32_t e = 0; e < k; ++e)
          if (cmp(v.key(int(e)), bound) > 0)
            problem(where(n) + "key above its separator in the parent at entry " +
                    std::to_string(e));
      if (leaf) {
        if (k == 0 && depth > 0) problem(where(n) + "empty leaf below the root");
        if (leaf_depth < 0) leaf_depth = depth;
        else if (leaf_depth != depth) problem(where(n) + "leaf at another depth than the others");
        for (std::uint32_t e = 0; e < k; ++e) {
          if (v.child(int(e)) != 0) problem(where(n) + "leaf entry with a child");
          if (have_last && cmp(last_key.data(), v.key(int(e))) > 0)
            problem(where(n) + "key out of order with the previous leaf");
          last_key.assign(v.key(int(e)), v.key(int(e)) + kl);
          have_last = true;
          entries.push_back({v.record(int(e)),
                             std::string(reinterpret_cast<const char*>(v.key(int(e))), kl)});
        }
        return;
      }
      stack.push_back(std::move(f));
    };
    enter(root, 0, nullptr);
    while (!stack.empty()) {
      Frame& f = stack.back();
      BlockView v{f.data.data(), el};
      const int k = int(v.count());
      // The key of a keyed entry must be the greatest key below its child,
      // or a search would be sent into the wrong subtree.
      if (f.walked >= 0 && f.walked < k && entries.size() > f.entries_before &&
          cmp(last_key.data(), v.key(f.walked)) != 0)
        problem(where(f.block) + "key at entry " + std::to_string(f.walked) +
                " is not the greatest key below its child");
      f.walked = -1;
      if (f.next > k) {
        stack.pop_back();
        continue;
      }
      const int c = f.next++;
      f.walked = c;
      f.entries_before = entries.size();
      std::vector<std::uint8_t> bound;
      const std::uint8_t* b = nullptr;
      if (c < k) {
        bound.assign(v.key(c), v.key(c) + kl);
        b = bound.data();
      } else if (f.bounded) {
        bound = f.bound;
        b = bound.data();
      }
      const int depth = f.depth + 1;
      enter(v.child(c), depth, b);  // may reallocate the stack: f is not used after
    }
  }
};

}  // namespace

int i4check_structure(const char* path, int numeric, std::vector<std::string>* problems,
                      std::vector<I4CheckEntry>* entries) {
  Checker c;
  c.problems = problems;
  c.file = u4file_open(path, 13);
  if (c.file < 0) {
    c.problem("cannot open the index file");
    return c.found;
  }
  c.length = dbkit::platform::file_length(c.file);
  if (io_read(c.file, c.header, kHeaderCopySize, 0) != kHeaderCopySize) {
    c.problem("header: shorter than 280 bytes");
    u4file_close(c.file);
    return c.found;
  }
  HeaderView h{c.header};
  if (const int bad = check_header(c.header)) {
    c.problem("header: key length " + std::to_string(h.key_length()) + ", entry length " +
              std::to_string(h.entry_length()) + ", keys per block " +
              std::to_string(h.keys_per_block()) +
              (bad == 360 ? " (numeric keys must be 8 long)" : " do not make an index"));
    u4file_close(c.file);
    return c.found;
  }
  c.kl = h.key_length();
  c.el = h.entry_length();
  c.kpb = h.keys_per_block();
  c.numeric = numeric < 0 ? h.numeric() != 0 : numeric != 0;
  c.count = h.block_count();
  if (c.count < 2) c.problem("header: block count " + std::to_string(c.count) + " below 2");
  if ((long long)c.count * kBlockSize > c.length)
    c.problem("header: block count " + std::to_string(c.count) + " past the end of the file (" +
              std::to_string(c.length) + " bytes)");
  const std::uint32_t root = h.root();
  if (root == 0 || root >= c.count)
    c.problem("header: root block " + std::to_string(root) + " outside the file");
  else
    c.walk(root);
  u4file_close(c.file);
  if (entries) *entries = std::move(c.entries);
  return c.found;
}

namespace {
// A key as compared: numeric keys by value, so 0.0 and -0.0 are one key.
std::string canonical(std::string key, bool numeric) {
  if (numeric && key.size() >= 8) {
    auto* p = reinterpret_cast<std::uint8_t*>(key.data());
    put_key_real(p, key_real(p) + 0.0);
  }
  return key;
}
}  // namespace

int i4check_index(const char* name, std::vector<std::string>* problems) {
  int found = 0;
  auto problem = [&](const std::string& text) {
    ++found;
    if (problems) problems->push_back(text);
  };
  D4State& s = d4state();
  if (s.current < 0 || !d4table(s.current)) {
    problem("no table is open");
    return found;
  }
  // A file that is not there is one problem, said with its reason.
  {
    const std::string completed = u4complete_name(name, ".NDX");
    const int probe = u4file_open(completed.c_str(), 13);
    if (probe < 0) {
      problem("cannot open the index " + completed + ": " + u4open_reason());
      return found;
    }
    u4file_close(probe);
  }
  // A marked index is opened all the same: its mark is one problem, and
  // what its blocks hold is still worth telling.
  const std::int16_t i = i4open_to_rebuild(name);
  const int refused = i >= 0 ? i4refused(i) : 0;
  if (refused == 1)
    problem("left half-changed by a program that stopped: it must be rebuilt");
  if (refused < 0) {
    // Its header could not be had (another program is changing it now, or
    // the wait for it was given up): nothing read now would be sure.
    problem(std::string("cannot be checked now: ") + w4last_error_line());
    return found;
  }
  if (i < 0) {
    problem(std::string("cannot open the index ") + (name ? name : ""));
    const std::string completed = u4complete_name(name, ".NDX");
    found += i4check_structure(completed.c_str(), -1, problems);
    return found;
  }
  IndexRecord* x = index_rec(i);
  // The check reads the file without holding its header lock throughout
  // (record reads give it back; a reader may also read past another
  // program's lock): the index must still be as it was once it is done.
  const std::uint32_t counter_seen = x->hdr().change_counter();
  const bool marked_at_start = x->file_mark == kChangeMark;
  auto changed_meanwhile = [&] {
    std::uint8_t bytes[kBlockSize] = {};
    const long long got = io_read(x->file, bytes, kBlockSize, 0);
    return got < kHeaderCopySize || HeaderView{bytes}.change_counter() != counter_seen ||
           (!marked_at_start && got > kMarkOffset && bytes[kMarkOffset] == kChangeMark);
  };
  if (i4write_back(i) < 0) problem("cannot write the index back");
  const std::string path = x->name;
  std::vector<I4CheckEntry> entries;
  const int structural = i4check_structure(path.c_str(), x->numeric() ? 1 : 0, problems, &entries);
  found += structural;
  if (structural > 0 && entries.empty()) return found;

  const std::int32_t count = d4record_count();
  const int kl = x->key_length();
  std::vector<int> seen(std::size_t(count > 0 ? count : 0) + 1, 0);
  std::set<std::string> values;
  std::uint8_t key[kMaxKeyLength];
  // The key of record r into `key`; a record that cannot be read and one
  // whose key cannot be made (a date that is no date) are problems.
  auto key_of = [&](std::uint32_t r) {
    if (d4move_to(std::int32_t(r)) != 0) {
      problem("record " + std::to_string(r) + " cannot be read");
      return false;
    }
    if (record_key(i, key) < 0) {
      problem("record " + std::to_string(r) + ": its key cannot be made");
      return false;
    }
    return true;
  };
  for (const I4CheckEntry& e : entries) {
    values.insert(canonical(e.key, x->numeric()));
    if (e.record == 0 || e.record > std::uint32_t(count)) {
      problem("key for record " + std::to_string(e.record) + " past the end of the table");
      continue;
    }
    if (++seen[e.record] == 2) problem("record " + std::to_string(e.record) + " indexed twice");
    if (!key_of(e.record)) continue;
    if (canonical(std::string(reinterpret_cast<const char*>(key), std::size_t(kl)),
                  x->numeric()) != canonical(e.key, x->numeric()))
      problem("record " + std::to_string(e.record) + ": its key in the index does not match the record");
  }
  const bool unique = x->hdr().unique() != 0;
  for (std::int32_t r = 1; r <= count; ++r) {
    if (seen[std::size_t(r)]) continue;
    if (!key_of(r)) continue;
    if (unique &&
        values.count(canonical(std::string(reinterpret_cast<const char*>(key), std::size_t(kl)),
                               x->numeric())))
      continue;
    problem("record " + std::to_string(r) + " missing from the index");
  }
  i4write_back(i);
  if (changed_meanwhile())
    problem("changed by another program while it was checked: check it again");
  return found;
}
