// The key of a record for an index: its key expression evaluated on the
// record buffer of the index's table (or on the table's copy of the record
// as stored), as the index stores it: characters over the key length, or
// the 8-byte real of a number or a date.
#include <cstring>
#include <vector>

#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/table/index/index_internal.h"

namespace dbkit::ndx {

int record_key(std::int16_t i, std::uint8_t* out) {
  IndexRecord* x = index_rec(i);
  if (!x || !x->code) return -1;
  // The expression reads the current table's records.
  const std::int16_t previous = d4current(x->table);
  const char* r = e4index_key(x->code);
  const int type = e4result_type();
  const int length = e4result_length();
  d4current(previous);
  if (!r) return -1;
  const int kl = x->key_length();
  if (type == 'N' || type == 'D') {
    double value = 0;
    std::memcpy(&value, r, sizeof value);
    // -0.0 is stored as 0.0, as a rebuild stores it, so that equal values
    // always have equal bytes whichever way the key was written.
    put_key_real(out, value + 0.0);
    if (kl > 8) std::memset(out + 8, 0, std::size_t(kl - 8));
    return 0;
  }
  if (type != 'C') return -1;
  const int n = length < kl ? length : kl;
  std::memcpy(out, r, std::size_t(n > 0 ? n : 0));
  if (n < kl) std::memset(out + (n > 0 ? n : 0), ' ', std::size_t(kl - (n > 0 ? n : 0)));
  return 0;
}

int stored_record_key(std::int16_t i, std::uint8_t* out) {
  IndexRecord* x = index_rec(i);
  D4Table* t = x ? d4table(x->table) : nullptr;
  if (!t) return -1;
  // Evaluate on the record as stored: swap it into the buffer for the time
  // of the evaluation.
  const std::size_t n = std::size_t(t->record_length);
  std::vector<unsigned char> keep(t->buffer, t->buffer + n);
  std::memcpy(t->buffer, t->previous, n);
  const int rc = record_key(i, out);
  std::memcpy(t->buffer, keep.data(), n);
  return rc;
}

}  // namespace dbkit::ndx
