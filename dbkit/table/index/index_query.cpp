// Read-only queries of the open indexes for tools, screens and tests: an
// index's key expression and table, a table's indexes in the order opened,
// how its file length fits its header, and the counts of index and block records in use; and the reset of the
// index layer's state.
#include <algorithm>
#include <cstdlib>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/table/index/index_seams.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"

using namespace dbkit::ndx;

const char* i4expression_of(std::int16_t index) {
  IndexRecord* x = index_rec(index);
  if (!x || !x->code) return nullptr;
  return e4source(x->code);
}

std::int16_t i4table_of(std::int16_t index) {
  IndexRecord* x = index_rec(index);
  return x ? x->table : -1;
}

std::int16_t i4first_index(std::int16_t table) {
  D4Table* t = d4table(table);
  if (!t || t->newest_index < 0) return -1;
  // The table's list runs from its newest index to its oldest.
  return h4last(index_table(), t->newest_index);
}

std::int16_t i4next_index(std::int16_t index) {
  if (!index_rec(index)) return -1;
  return h4prev(index_table(), index);
}

int i4length_fit(std::int16_t index, I4LengthFit* out) {
  IndexRecord* x = index_rec(index);
  if (!x) return -1;
  I4LengthFit fit;
  fit.root = x->hdr().root();
  fit.block_count = x->hdr().block_count();
  fit.file_length = dbkit::platform::file_length(x->file);
  if (fit.file_length < 0) {
    w4report(140, x->name);
    return -1;
  }
  const long long last = std::max(fit.root + 1, fit.block_count);
  fit.needed_length = last * kBlockSize;
  fit.fits = fit.root >= 1 && fit.root < fit.block_count && fit.needed_length <= fit.file_length;
  if (out) *out = fit;
  return 0;
}

int i4indexes_open() { return h4records_in_use(index_table()); }
int i4blocks_in_use() { return h4records_in_use(block_table()); }

int i4seam_reset() {
  IndexState& s = index_state();
  int rc = 0;
  // Indexes still open here belong to no table (a table's close closes its
  // own, and an open ended half-way by a fatal report is on no table's
  // list): their files are closed and their code and name released,
  // nothing written.
  if (h4created(s.indexes))
    for (int h = 0; h < h4count(s.indexes); ++h) {
      IndexRecord* x = index_rec(static_cast<std::int16_t>(h));
      if (!x) continue;
      if (x->file >= 0 && u4file_close(x->file) < 0) rc = -1;
      std::free(x->code);
      x->code = nullptr;
      i4release_name(x);
    }
  s = IndexState{};
  i4seam_reset_left_out();
  return rc;
}
