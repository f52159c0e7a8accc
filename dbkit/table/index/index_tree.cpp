// Walking an index's tree: descending from the root to a leaf by binary
// search (or along the first or last children), moving key by key across
// leaf boundaries, and the positioning and skipping calls built on them.
// Every count and block number read from the file is checked before it is
// used: a bad one is an inconsistent block path, never followed.
#include <cstring>

#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/window/error.h"

namespace dbkit::ndx {
namespace {

enum class Mode { search, first, last };

int lower_bound(const BlockView& v, int k, const std::uint8_t* key, int len,
                bool numeric) {
  int lo = 0, hi = k;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (compare_key(v.key(mid), key, len, numeric) < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Descends from block `blk`, appending to a path that holds `depth` levels,
// down to a leaf, choosing in each block by `mode`. 0, or -1 (the path is
// dropped) on failure.
int descend(std::int16_t i, std::uint32_t blk, int depth, Mode mode,
            const std::uint8_t* key, int len, const char* where) {
  IndexRecord* x = index_rec(i);
  const std::uint32_t count = x->hdr().block_count();
  const int kpb = x->keys_per_block();
  const int el = x->entry_length();
  const bool numeric = x->numeric();
  std::int16_t h[kMaxDepth + 1];
  int have = path_handles(i, h);
  for (;;) {
    // A path of depth + 1 levels needs that many blocks besides the header.
    if (blk == 0 || blk >= count || depth >= kMaxDepth ||
        std::uint64_t(depth) + 1 >= count) {
      path_to_cache(i);
      return inconsistent(where);
    }
    for (int k = 0; k < have; ++k) {
      if (block_rec(h[k])->block_no == blk) {  // a loop in the tree
        path_to_cache(i);
        return inconsistent(where);
      }
    }
    const std::int16_t b = load_block(i, blk);
    if (b < 0) {
      path_to_cache(i);
      return -1;
    }
    path_append(i, b);
    h[have++] = b;
    BlockBuffer* buf = block_rec(b);
    BlockView v{buf->data, el};
    const std::uint32_t k = v.count();
    if (k > std::uint32_t(kpb)) {
      path_to_cache(i);
      return inconsistent(where);
    }
    const int n = int(k);
    if (v.child(0) == 0) {  // a leaf
      int pos = 0;
      if (mode == Mode::search)
        pos = lower_bound(v, n, key, len, numeric);
      else if (mode == Mode::last)
        pos = n > 0 ? n - 1 : 0;
      buf->pos = std::int16_t(pos);
      x->positioned = 1;
      return 0;
    }
    int pos = 0;
    if (mode == Mode::search)
      pos = lower_bound(v, n, key, len, numeric);
    else if (mode == Mode::last)
      pos = n;
    buf->pos = std::int16_t(pos);
    blk = v.child(pos);
    ++depth;
  }
}

}  // namespace

int inconsistent(const char* where) {
  w4report(950, where);
  return -1;
}

BlockBuffer* current_leaf(std::int16_t i) {
  IndexRecord* x = index_rec(i);
  if (!x || x->path < 0 || !x->positioned) return nullptr;
  return block_rec(x->path);
}

int tree_first(std::int16_t i, bool last) {
  IndexRecord* x = index_rec(i);
  path_to_cache(i);
  if (descend(i, x->hdr().root(), 0, last ? Mode::last : Mode::first, nullptr, 0,
              "b4get") < 0)
    return -1;
  BlockBuffer* leaf = block_rec(x->path);
  if (BlockView{leaf->data, x->entry_length()}.count() == 0) {
    std::int16_t h[kMaxDepth + 1];
    if (path_handles(i, h) == 1) return 3;  // the root is an empty leaf
    path_to_cache(i);
    return inconsistent("b4get");
  }
  return 0;
}

int tree_step(std::int16_t i, int direction, const char* where) {
  IndexRecord* x = index_rec(i);
  const int el = x->entry_length();
  std::int16_t h[kMaxDepth + 1];
  const int d = path_handles(i, h);
  if (d == 0) return 0;
  BlockBuffer* leaf = block_rec(h[d - 1]);
  const int k = int(BlockView{leaf->data, el}.count());
  if (direction > 0) {
    if (leaf->pos + 1 < k) {
      ++leaf->pos;
      return 1;
    }
  } else if (leaf->pos > 0 && k > 0) {
    leaf->pos = std::int16_t(leaf->pos > k ? k - 1 : leaf->pos - 1);
    return 1;
  }
  // Climb to the nearest level that has a neighbouring child.
  int level = d - 2;
  for (; level >= 0; --level) {
    BlockBuffer* p = block_rec(h[level]);
    const int pk = int(BlockView{p->data, el}.count());
    if (direction > 0 ? p->pos < pk : p->pos > 0) break;
  }
  if (level < 0) return 0;
  BlockBuffer* p = block_rec(h[level]);
  p->pos = std::int16_t(p->pos + (direction > 0 ? 1 : -1));
  const std::uint32_t child = BlockView{p->data, el}.child(p->pos);
  path_cut(i, level + 1);
  if (descend(i, child, level + 1, direction > 0 ? Mode::first : Mode::last,
              nullptr, 0, where) < 0)
    return -1;
  BlockBuffer* now = block_rec(x->path);
  if (BlockView{now->data, el}.count() == 0) {  // an empty leaf below the root
    path_to_cache(i);
    return inconsistent(where);
  }
  return 1;
}

int tree_find(std::int16_t i, const std::uint8_t* key, int compare_length,
              const char* where) {
  IndexRecord* x = index_rec(i);
  path_to_cache(i);
  if (descend(i, x->hdr().root(), 0, Mode::search, key, compare_length, where) < 0)
    return -1;
  return tree_normalize(i, where);
}

int tree_normalize(std::int16_t i, const char* where) {
  IndexRecord* x = index_rec(i);
  BlockBuffer* leaf = current_leaf(i);
  if (!leaf) return 3;
  const int k = int(BlockView{leaf->data, x->entry_length()}.count());
  if (leaf->pos < k) return 0;
  if (k == 0) {
    std::int16_t h[kMaxDepth + 1];
    if (path_handles(i, h) == 1) return 3;
    path_to_cache(i);
    return inconsistent(where);
  }
  // Every key of this leaf is less: the next key, if any, starts the next
  // leaf.
  leaf->pos = std::int16_t(k - 1);
  const int moved = tree_step(i, 1, where);
  if (moved < 0) return -1;
  if (moved == 0) {
    leaf->pos = std::int16_t(k);  // past the last key of the index
    return 3;
  }
  return 0;
}

void mark_changed(IndexRecord& x) {
  x.hdr().set_change_counter(x.remembered_counter + 1);
}

}  // namespace dbkit::ndx

using namespace dbkit::ndx;

std::int32_t i4skip(std::int16_t i, std::int32_t n) {
  IndexRecord* x = index_rec(i);
  if (!x) return kI4SkipFailed;
  if (i4hold(i, 1) < 0) return kI4SkipFailed;
  BlockBuffer* leaf = current_leaf(i);
  if (!leaf) {
    const int r = tree_first(i, false);
    if (r < 0) return kI4SkipFailed;
    if (r == 3) return 0;
    leaf = current_leaf(i);
  }
  const int k = int(BlockView{leaf->data, x->entry_length()}.count());
  if (leaf->pos >= k) {
    // Past the last key: first onto the last key.
    if (k > 0) {
      leaf->pos = std::int16_t(k - 1);
    } else {
      const int r = tree_first(i, true);
      if (r < 0) return kI4SkipFailed;
      if (r == 3) return 0;
    }
  }
  const int direction = n < 0 ? -1 : 1;
  std::int64_t want = n < 0 ? -std::int64_t(n) : n;
  std::int32_t moved = 0;
  while (want > 0) {
    const int r = tree_step(i, direction, "i4skip");
    if (r < 0) return kI4SkipFailed;
    if (r == 0) break;
    ++moved;
    --want;
  }
  return direction * moved;
}

int i4to_first(std::int16_t i) {
  if (!index_rec(i)) return -1;
  if (i4hold(i, 1) < 0) return -1;
  return tree_first(i, false);
}

int i4to_last(std::int16_t i) {
  if (!index_rec(i)) return -1;
  if (i4hold(i, 1) < 0) return -1;
  return tree_first(i, true);
}

std::int32_t i4current_record(std::int16_t i) {
  IndexRecord* x = index_rec(i);
  BlockBuffer* leaf = current_leaf(i);
  if (!x || !leaf) return 0;
  BlockView v{leaf->data, x->entry_length()};
  if (leaf->pos < 0 || std::uint32_t(leaf->pos) >= v.count()) return 0;
  return std::int32_t(v.record(leaf->pos));
}
