// Adding and removing keys: the entry goes in after the last equal or
// smaller key, a full block splits into two halves (the lower half into a
// new block, so that the parent's pointer to the old block stays right) and
// the split is carried upward, a new root when the root splits. A removal
// that takes a block's last key puts the block's new last key into the
// separators above it; a block left empty leaves its parent in turn.
#include <cstring>

#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/window/error.h"

namespace dbkit::ndx {
namespace {

// Room for the entries of an overfull block while it is split.
constexpr int kSplitRoom = 2 * kBlockSize;

struct Tree {
  std::int16_t i;
  IndexRecord* x;
  int kpb, el, kl;
  std::int16_t h[kMaxDepth + 1];
  int depth;
};

BlockView view(const Tree& t, int level) {
  return BlockView{block_rec(t.h[level])->data, t.el};
}

void touch(const Tree& t, int level) { block_rec(t.h[level])->changed = 1; }

// A new block from the end of the file, in a buffer of the index's cache.
// Returns the buffer, -1 on failure; *n is its block number.
std::int16_t new_block(Tree& t, std::uint32_t* n) {
  const std::int16_t b = take_buffer(t.i);
  if (b < 0) return -1;
  BlockBuffer* buf = block_rec(b);
  std::memset(buf->data, 0, kBlockSize);
  *n = t.x->hdr().block_count();
  t.x->hdr().set_block_count(*n + 1);
  buf->block_no = *n;
  buf->changed = 1;
  cache_buffer(t.i, b);
  return b;
}

// Inserts (child, record, key) at `pos` of the block at `level` (for an
// interior block a keyed entry before the child at `pos`).
int insert_at(Tree& t, int level, int pos, std::uint32_t child,
              std::uint32_t record, const std::uint8_t* key) {
  BlockView v = view(t, level);
  const bool leaf = level == t.depth - 1;
  const int k = int(v.count());
  if (k < t.kpb) {
    // Fits: shift the entries from pos up by one (an interior block's extra
    // child number moves with them).
    if (leaf) {
      std::memmove(v.entry(pos + 1), v.entry(pos), std::size_t(k - pos) * t.el);
    } else {
      const std::uint32_t extra = v.child(k);
      std::memmove(v.entry(pos + 1), v.entry(pos), std::size_t(k - pos) * t.el);
      std::memset(v.entry(k + 1), 0, 4);
      v.set_child(k + 1, extra);
    }
    std::memset(v.entry(pos), 0, t.el);
    v.set_child(pos, child);
    v.set_record(pos, record);
    v.set_key(pos, key, t.kl);
    v.set_count(std::uint32_t(k + 1));
    touch(t, level);
    return 0;
  }

  // Full: lay out all k + 1 entries (and the extra child), then split.
  std::uint8_t room[4 + kSplitRoom] = {};
  BlockView tmp{room, t.el};  // the entries addressed as a block's
  std::uint8_t* all = tmp.entry(0);
  const int total = k + 1;
  std::memcpy(all, v.entry(0), std::size_t(pos) * t.el);
  tmp.set_child(pos, child);
  tmp.set_record(pos, record);
  tmp.set_key(pos, key, t.kl);
  std::memcpy(tmp.entry(pos + 1), v.entry(pos), std::size_t(k - pos) * t.el);
  const std::uint32_t extra = leaf ? 0 : v.child(k);

  std::uint32_t left_no = 0;
  const std::int16_t lb = new_block(t, &left_no);
  if (lb < 0) return -1;
  BlockView lv{block_rec(lb)->data, t.el};
  std::uint8_t up_key[kMaxKeyLength];
  if (leaf) {
    const int m = total / 2;
    std::memcpy(lv.entry(0), all, std::size_t(m) * t.el);
    lv.set_count(std::uint32_t(m));
    std::memcpy(up_key, tmp.key(m - 1), t.kl);
    std::memset(v.b, 0, kBlockSize);
    std::memcpy(v.entry(0), all + std::size_t(m) * t.el, std::size_t(total - m) * t.el);
    v.set_count(std::uint32_t(total - m));
  } else {
    // Left: keyed 0..m-1 and the child of entry m as its extra; the key of
    // entry m goes up. Right: keyed m+1..total-1 and the old extra child.
    const int m = total / 2;
    std::memcpy(lv.entry(0), all, std::size_t(m) * t.el);
    lv.set_child(m, tmp.child(m));
    lv.set_count(std::uint32_t(m));
    std::memcpy(up_key, tmp.key(m), t.kl);
    const int r = total - m - 1;
    std::memset(v.b, 0, kBlockSize);
    std::memcpy(v.entry(0), all + std::size_t(m + 1) * t.el, std::size_t(r) * t.el);
    v.set_child(r, extra);
    v.set_count(std::uint32_t(r));
  }
  touch(t, level);

  if (level == 0) {
    // The root split: a new root above both halves.
    std::uint32_t root_no = 0;
    const std::int16_t rb = new_block(t, &root_no);
    if (rb < 0) return -1;
    BlockView rv{block_rec(rb)->data, t.el};
    rv.set_child(0, left_no);
    rv.set_key(0, up_key, t.kl);
    rv.set_child(1, block_rec(t.h[0])->block_no);
    rv.set_count(1);
    t.x->hdr().set_root(root_no);
    return 0;
  }
  const int ppos = block_rec(t.h[level - 1])->pos;
  return insert_at(t, level - 1, ppos, left_no, 0, up_key);
}

// Puts `key` as the greatest key of the subtree below `level`'s parent
// pointer, climbing while the pointer is a block's extra child.
void replace_separator(Tree& t, int level, const std::uint8_t* key) {
  for (int l = level - 1; l >= 0; --l) {
    BlockBuffer* p = block_rec(t.h[l]);
    BlockView pv{p->data, t.el};
    if (p->pos < int(pv.count())) {
      pv.set_key(p->pos, key, t.kl);
      p->changed = 1;
      return;
    }
  }
}

// Removes the entry at the position of `level` (a leaf entry, or the child
// pointer at that position of an interior block).
void remove_at(Tree& t, int level) {
  BlockBuffer* buf = block_rec(t.h[level]);
  BlockView v{buf->data, t.el};
  const int k = int(v.count());
  const int pos = buf->pos;
  const bool leaf = level == t.depth - 1;
  buf->changed = 1;
  if (leaf) {
    std::memmove(v.entry(pos), v.entry(pos + 1), std::size_t(k - pos - 1) * t.el);
    v.set_count(std::uint32_t(k - 1));
    if (k - 1 == 0) {
      if (level == 0) {
        std::memset(buf->data, 0, kBlockSize);
        return;
      }
      remove_at(t, level - 1);
      return;
    }
    if (pos == k - 1) replace_separator(t, level, v.key(k - 2));
    return;
  }
  // Interior: children 0..k.
  if (k == 0) {  // its only child is gone: the block is empty
    if (level == 0) {
      std::memset(buf->data, 0, kBlockSize);  // the root becomes an empty leaf
      return;
    }
    remove_at(t, level - 1);
    return;
  }
  if (pos < k) {
    const std::uint32_t extra = v.child(k);
    std::memmove(v.entry(pos), v.entry(pos + 1), std::size_t(k - pos - 1) * t.el);
    std::memset(v.entry(k - 1), 0, std::size_t(t.el));
    v.set_child(k - 1, extra);
    v.set_count(std::uint32_t(k - 1));
    return;
  }
  // The extra child goes: entry k - 1 becomes the extra, and its key, the
  // greatest below it, is the block's new greatest key.
  std::uint8_t new_max[kMaxKeyLength];
  std::memcpy(new_max, v.key(k - 1), t.kl);
  const std::uint32_t child = v.child(k - 1);
  std::memset(v.entry(k - 1), 0, std::size_t(t.el));
  v.set_child(k - 1, child);
  v.set_count(std::uint32_t(k - 1));
  replace_separator(t, level, new_max);
}

bool load_tree(std::int16_t i, Tree& t) {
  t.i = i;
  t.x = index_rec(i);
  t.kpb = t.x->keys_per_block();
  t.el = t.x->entry_length();
  t.kl = t.x->key_length();
  t.depth = path_handles(i, t.h);
  return t.depth > 0;
}

}  // namespace

int find_entry(std::int16_t i, const std::uint8_t* key, std::int32_t record,
               bool* found, bool* equal, const char* where) {
  IndexRecord* x = index_rec(i);
  *found = *equal = false;
  int r = tree_find(i, key, x->key_length(), where);
  if (r < 0) return -1;
  while (r == 0) {
    BlockBuffer* leaf = current_leaf(i);
    BlockView v{leaf->data, x->entry_length()};
    if (compare_key(v.key(leaf->pos), key, x->key_length(), x->numeric()) != 0)
      return 0;
    *equal = true;
    if (v.record(leaf->pos) == std::uint32_t(record)) {
      *found = true;
      return 0;
    }
    const int moved = tree_step(i, 1, where);
    if (moved < 0) return -1;
    if (moved == 0) {
      leaf = current_leaf(i);
      leaf->pos = std::int16_t(BlockView{leaf->data, x->entry_length()}.count());
      return 0;
    }
  }
  return 0;
}

}  // namespace dbkit::ndx

using namespace dbkit::ndx;

int i4put_key(std::int16_t i, const char* key, std::int32_t record) {
  IndexRecord* x = index_rec(i);
  if (!x || !key) return -1;
  if (i4hold(i, 1) < 0) return -1;
  const auto* k = reinterpret_cast<const std::uint8_t*>(key);
  bool found = false, equal = false;
  if (find_entry(i, k, record, &found, &equal, "b4get") < 0) return -1;
  if (found) return 2;
  if (equal && x->hdr().unique()) {
    path_to_cache(i);
    return 1;
  }
  Tree t;
  if (!load_tree(i, t)) return -1;
  // Marked from the first change on: the record that goes with this key
  // may reach the table before any block of the index reaches its file.
  if (set_mark(*x) < 0) return -1;
  mark_changed(*x);
  const int rc =
      insert_at(t, t.depth - 1, block_rec(t.h[t.depth - 1])->pos, 0, std::uint32_t(record), k);
  path_to_cache(i);
  // A split that failed half-way leaves blocks that cannot be trusted.
  if (rc < 0) break_index(*x);
  return rc < 0 ? -1 : 0;
}

int i4drop_key(std::int16_t i, const char* key, std::int32_t record) {
  IndexRecord* x = index_rec(i);
  if (!x || !key) return -1;
  if (i4hold(i, 1) < 0) return -1;
  const auto* k = reinterpret_cast<const std::uint8_t*>(key);
  bool found = false, equal = false;
  if (find_entry(i, k, record, &found, &equal, "I3REMOVE") < 0) return -1;
  if (!found) {
    path_to_cache(i);
    return 1;
  }
  Tree t;
  if (!load_tree(i, t)) return -1;
  if (set_mark(*x) < 0) return -1;
  mark_changed(*x);
  remove_at(t, t.depth - 1);
  path_to_cache(i);
  return 0;
}
