// The index record table and the shared pool of block buffers: each index
// keeps the buffers of its block path (root to current leaf) and a cache of
// buffers it has left; when the pool has no free buffer, the oldest cached
// buffer of an index is taken back, the indexes taking turns round-robin.
#include <cstring>

#include "dbkit/table/index/index_internal.h"

namespace dbkit::ndx {
namespace {

void cache_unlink(IndexRecord& x, std::int16_t b) {
  if (x.cache_first == b) x.cache_first = h4next(index_state().blocks, b);
  if (x.cache_last == b) x.cache_last = h4prev(index_state().blocks, b);
  h4unlink(index_state().blocks, b);
  --x.cache_count;
}

// Takes the oldest cached buffer of index j, its block written first when
// changed. When that write fails (or j is broken) the changes are lost to
// the file: j is broken (its mark stays set, it is refused until rebuilt)
// and the buffer is reused all the same, since whoever takes it fills it.
std::int16_t take_back(std::int16_t j) {
  IndexRecord* x = index_rec(j);
  const std::int16_t b = x->cache_first;
  BlockBuffer* buf = block_rec(b);
  if (buf->changed && write_block(*x, *buf) < 0) break_index(*x);
  cache_unlink(*x, b);
  buf->changed = 0;
  return b;
}

}  // namespace

IndexState& index_state() {
  static IndexState s;
  return s;
}

H4Table& index_table() { return index_state().indexes; }
H4Table& block_table() { return index_state().blocks; }

int start_tables() {
  if (!h4created(index_state().indexes) &&
      h4create(index_state().indexes, kIndexSlots, sizeof(IndexRecord), kIndexGrowth) < 0)
    return -1;
  if (!h4created(index_state().blocks)) {
    if (h4create(index_state().blocks, kBlockSlots, sizeof(BlockBuffer), kBlockGrowth) < 0)
      return -1;
    index_state().blocks_used = 0;
  }
  index_state().turn = -1;
  return 0;
}

IndexRecord* index_rec(std::int16_t i) {
  if (!h4created(index_state().indexes)) return nullptr;
  return h4record<IndexRecord>(index_state().indexes, i);
}

BlockBuffer* block_rec(std::int16_t b) {
  if (!h4created(index_state().blocks)) return nullptr;
  return h4record<BlockBuffer>(index_state().blocks, b);
}

void forget_turn(std::int16_t i) {
  if (index_state().turn == i) index_state().turn = -1;
}

std::int16_t take_buffer(std::int16_t) {
  if (!h4created(index_state().blocks) && start_tables() < 0) return -1;
  if (index_state().blocks_used >= h4count(index_state().blocks)) {
    // No free buffer: the index whose turn it is gives while it caches at
    // least its threshold, otherwise the turn passes to the next index
    // holding any cached buffer.
    const int n = h4count(index_state().indexes);
    IndexRecord* cur = index_state().turn >= 0 ? index_rec(index_state().turn) : nullptr;
    if (cur && cur->cache_count > 0 && cur->cache_count >= cur->cache_threshold)
      return take_back(index_state().turn);
    for (int k = 1; k <= n; ++k) {
      const int j = index_state().turn >= 0 ? (index_state().turn + k) % n : k - 1;
      IndexRecord* x = index_rec(std::int16_t(j));
      if (x && x->cache_count > 0) {
        index_state().turn = std::int16_t(j);
        return take_back(std::int16_t(j));
      }
    }
    // Nobody caches anything: the table grows.
  }
  const std::int16_t b = h4get(index_state().blocks, -1);  // zeroed
  if (b < 0) return -1;
  ++index_state().blocks_used;
  return b;
}

void cache_buffer(std::int16_t i, std::int16_t b) {
  IndexRecord* x = index_rec(i);
  h4unlink(index_state().blocks, b);
  if (x->cache_last < 0) {
    x->cache_first = x->cache_last = b;
  } else {
    h4link_after(index_state().blocks, b, x->cache_last);
    x->cache_last = b;
  }
  ++x->cache_count;
}

std::int16_t load_block(std::int16_t i, std::uint32_t n) {
  IndexRecord* x = index_rec(i);
  for (std::int16_t b = x->cache_first; b >= 0; b = h4next(index_state().blocks, b)) {
    if (block_rec(b)->block_no == n) {
      cache_unlink(*x, b);
      return b;
    }
  }
  const std::int16_t b = take_buffer(i);
  if (b < 0) return -1;
  BlockBuffer* buf = block_rec(b);
  if (read_block(*index_rec(i), *buf, n) < 0) {
    h4free(index_state().blocks, b);
    --index_state().blocks_used;
    return -1;
  }
  return b;
}

void path_append(std::int16_t i, std::int16_t b) {
  IndexRecord* x = index_rec(i);
  if (x->path >= 0) h4link_after(index_state().blocks, b, x->path);
  x->path = b;
}

int path_handles(std::int16_t i, std::int16_t* out) {
  IndexRecord* x = index_rec(i);
  if (x->path < 0) return 0;
  int d = 0;
  for (std::int16_t b = h4first(index_state().blocks, x->path); b >= 0 && d < kMaxDepth + 1;
       b = h4next(index_state().blocks, b))
    out[d++] = b;
  return d;
}

void path_cut(std::int16_t i, int depth) {
  IndexRecord* x = index_rec(i);
  std::int16_t h[kMaxDepth + 1];
  const int d = path_handles(i, h);
  if (depth >= d) return;
  // Leaf first: the blocks nearer the root, which the next search is most
  // likely to need again, become the newest in the cache and go back last.
  for (int k = d - 1; k >= depth; --k) cache_buffer(i, h[k]);
  x->path = depth > 0 ? h[depth - 1] : -1;
  if (x->path < 0) x->positioned = 0;
}

void path_to_cache(std::int16_t i) {
  path_cut(i, 0);
  index_rec(i)->positioned = 0;
}

int flush_buffers(std::int16_t i) {
  IndexRecord* x = index_rec(i);
  int rc = 0;
  std::int16_t h[kMaxDepth + 1];
  const int d = path_handles(i, h);
  auto flush = [&](BlockBuffer* buf) {
    // A broken index writes nothing more; its changes are dropped.
    if (!x->broken && write_block(*x, *buf) < 0) {
      break_index(*x);
      rc = -1;
    }
    if (x->broken) buf->changed = 0;
  };
  for (int k = 0; k < d; ++k) flush(block_rec(h[k]));
  for (std::int16_t b = x->cache_first; b >= 0; b = h4next(index_state().blocks, b)) flush(block_rec(b));
  return rc;
}

int drop_buffers(std::int16_t i) {
  IndexRecord* x = index_rec(i);
  const int rc = flush_buffers(i);
  path_to_cache(i);
  while (x->cache_first >= 0) {
    const std::int16_t b = x->cache_first;
    cache_unlink(*x, b);
    h4free(index_state().blocks, b);
    --index_state().blocks_used;
  }
  x->cache_count = 0;
  return rc;
}

}  // namespace dbkit::ndx
