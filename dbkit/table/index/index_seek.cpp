// Seeking in the seek index of the current table by number, text or date:
// the key is made from the argument by the index's key type, the tree is
// searched for the first key not less than it and the record that key
// carries becomes current.
#include <cstring>

#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/date.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"

using namespace dbkit::ndx;

namespace {

// Searches `key` (compared over `length` bytes) and reads the record found.
int seek_key(D4Table* t, std::int16_t i, const std::uint8_t* key, int length) {
  IndexRecord* x = index_rec(i);
  if (d4changed(t) < 0) return -1;
  t->at_start = 0;
  t->at_end = 0;
  if (i4hold(i, 1) < 0) return -1;
  const int r = tree_find(i, key, length, "b4get");
  if (r < 0) return -1;
  if (r == 3) return d4go_end(t->self);
  BlockBuffer* leaf = current_leaf(i);
  BlockView v{leaf->data, x->entry_length()};
  const int kl = x->key_length();
  int result = 2;
  if (compare_key(v.key(leaf->pos), key, length, x->numeric()) == 0)
    result = (x->numeric() || length >= kl) ? 0 : 1;
  const int read = d4read_record(t->self, std::int32_t(v.record(leaf->pos)));
  return read < 0 ? read : result;
}

// The index to seek in, with the reports for none.
D4Table* seek_table(std::int16_t* index) {
  D4Table* t = d4current_or_report();
  if (!t) return nullptr;
  *index = i4seek_index();
  if (*index < 0) {
    w4report(380, t->name);
    return nullptr;
  }
  return t;
}

}  // namespace

int d4seek_number(double value) {
  std::int16_t i = -1;
  D4Table* t = seek_table(&i);
  if (!t) return -1;
  if (!index_rec(i)->numeric()) return 3;
  std::uint8_t key[8];
  put_key_real(key, value);
  return seek_key(t, i, key, 8);
}

int d4seek_text(const char* text) {
  std::int16_t i = -1;
  D4Table* t = seek_table(&i);
  if (!t) return -1;
  IndexRecord* x = index_rec(i);
  if (!text) text = "";
  const int n = int(std::strlen(text));
  if (x->key_type == 'C') {
    const int length = n < x->key_length() ? n : x->key_length();
    return seek_key(t, i, reinterpret_cast<const std::uint8_t*>(text), length);
  }
  double value = 0;
  if (x->key_type == 'D') {
    char date[8];
    std::memset(date, ' ', sizeof date);
    std::memcpy(date, text, std::size_t(n < 8 ? n : 8));
    // A text that is no date seeks the blank-date key, which sorts after
    // every date.
    if (c4date_to_day_number(date, &value) == -1) value = kBlankDateKey;
  } else {
    value = c4text_to_double(text, n);
  }
  std::uint8_t key[8];
  put_key_real(key, value);
  return seek_key(t, i, key, 8);
}
