// Opening and closing index files on their tables, the selection of a
// table's ordering index, the header lock with its change counter, and
// writing back an index's changed blocks and header with the change mark,
// and the refusal of an index whose mark says a writer stopped half-way.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/alloc_fault.h"
#include "dbkit/window/error.h"

using namespace dbkit::ndx;

namespace {

D4Table* current_table() {
  D4State& s = d4state();
  return s.current >= 0 ? d4table(s.current) : nullptr;
}

// The name an index is known by: the completed name (its last component
// upper-cased), whole. The folders keep their case: the name is opened again
// by the checks and the rebuild.
std::string stored_name(const std::string& completed) { return completed; }

// Frees a slot that never made it into a table's list.
void free_slot(std::int16_t i) {
  IndexRecord* x = index_rec(i);
  if (x && x->code) std::free(x->code);
  i4release_name(x);
  h4free(index_table(), i);
}

// The type of the key evaluated on a blank record of the current table, in
// the normal form; the record buffer is put back afterwards. 0 on failure.
char blank_record_type(D4Table* t, const char* code, int* length) {
  std::memcpy(t->previous, t->buffer, std::size_t(t->record_length));
  d4blank_record(t);
  const char* r = e4result_of(code);
  std::memcpy(t->buffer, t->previous, std::size_t(t->record_length));
  if (!r) return 0;
  *length = e4result_length();
  return char(e4result_type());
}

}  // namespace

std::int16_t i4lookup(const char* name) {
  if (!name || !h4created(index_table())) return -1;
  const std::string want = stored_name(u4complete_name(name, ".NDX"));
  const int n = h4count(index_table());
  for (int i = 0; i < n; ++i) {
    IndexRecord* x = index_rec(std::int16_t(i));
    if (x && x->name && want == x->name) return std::int16_t(i);
  }
  return -1;
}

namespace {

std::int16_t open_index(const char* name, bool refuse_marked_index) {
  if (!d4state().started && d4start() < 0) return -1;
  if (start_tables() < 0 && !h4created(index_table())) return -1;
  D4Table* t = d4current_or_report();
  if (!t) return -1;
  const std::string whole = u4complete_name(name, ".NDX");
  const char* completed = whole.c_str();
  const std::int16_t open = i4lookup(completed);
  if (open >= 0) return open;

  const std::int16_t i = h4get(index_table(), -1);
  if (i < 0) return -1;
  IndexRecord* x = index_rec(i);
  const std::string known = stored_name(whole);
  x->name = w4alloc_fails() ? nullptr : static_cast<char*>(std::malloc(known.size() + 1));
  if (!x->name) {
    h4free(index_table(), i);
    w4report(900);
    return -1;
  }
  std::memcpy(x->name, known.c_str(), known.size() + 1);
  x->table = t->self;
  x->path = x->cache_first = x->cache_last = -1;
  x->file = u4file_open(completed, t->read_only ? 5 : 0);
  if (x->file < 0) {
    free_slot(i);
    return -1;
  }
  auto fail = [&](int error) {
    if (error) w4report(error, x->name);
    u4file_close(x->file);
    free_slot(i);
    return std::int16_t(-1);
  };
  if (read_header(*x) < 0) return fail(0);
  if (const int bad = check_header(x->header)) return fail(bad == 320 ? 320 : 360);

  char expression[kExprRoom];
  const std::string_view text = x->hdr().expression();
  std::memcpy(expression, text.data(), text.size());
  expression[text.size()] = '\0';
  if (e4make_code(expression, &x->code) < 0) {
    x->code = nullptr;
    return fail(0);
  }
  int length = 0;
  const char type = blank_record_type(t, x->code, &length);
  if (type == 0) return fail(0);
  if (type == 'L') return fail(350);
  const bool numeric_flag = x->hdr().numeric() != 0;
  if (type == 'C' && (numeric_flag || length != x->key_length())) return fail(360);
  // Number and date keys are stored as 8-byte reals whatever the flag says,
  // so their key length must be 8.
  if ((type == 'N' || type == 'D') && x->key_length() != 8) return fail(360);
  if (type != 'C' && type != 'N' && type != 'D') return fail(360);

  x->cache_threshold = kCacheThreshold;
  x->key_type = type;
  x->header_locked = 0;
  x->positioned = 0;
  x->remembered_counter = x->hdr().change_counter();
  x->marked = 0;
  x->broken = 0;
  x->undo = 0;
  if (refuse_marked_index) {
    // The mark is only trusted under the header lock: a writer that is
    // alive holds that lock while its mark is set.
    if (hold_header(i, u4lock_wait(-1), false) < 0) return fail(0);
    if (i4write_back(i) < 0) return fail(0);
  }
  if (t->newest_index >= 0) h4link_before(index_table(), i, t->newest_index);
  t->newest_index = i;
  t->selected_index = i;
  return i;
}

}  // namespace

std::int16_t i4open_file(const char* name) { return open_index(name, true); }
std::int16_t i4open_to_rebuild(const char* name) { return open_index(name, false); }

int i4refused(std::int16_t index) {
  IndexRecord* x = index_rec(index);
  if (!x) return -1;
  if (x->broken) return 1;
  if (x->header_locked) return x->file_mark == kChangeMark && !x->marked ? 1 : 0;
  if (hold_header(index, u4lock_wait(-1), true) < 0) return -1;
  const int refused = x->file_mark == kChangeMark ? 1 : 0;
  i4write_back(index);
  return refused;
}

std::string i4broken_names() {
  D4Table* t = current_table();
  std::string names;
  if (!t) return names;
  for (std::int16_t i = t->newest_index; i >= 0; i = h4next(index_table(), i)) {
    IndexRecord* x = index_rec(i);
    if (!x || !x->broken) continue;
    if (!names.empty()) names += ' ';
    names += x->name;
  }
  return names;
}

int dbkit::ndx::refuse_marked(IndexRecord& x) {
  w4report(330, x.name, "Left half-changed: the index must be rebuilt");
  return -1;
}

std::int16_t i4current(std::int16_t index) {
  D4Table* t = current_table();
  if (!t) return -1;
  const std::int16_t previous = t->selected_index;
  if (previous >= 0) {
    i4write_back(previous);
    t->selected_index = -1;
  }
  IndexRecord* x = index >= 0 ? index_rec(index) : nullptr;
  if (x && x->table == t->self) t->selected_index = index;
  return previous;
}

std::int16_t i4seek_index() {
  D4Table* t = current_table();
  if (!t) return -1;
  if (t->selected_index >= 0) return t->selected_index;
  return t->newest_index;
}

char i4type_of(std::int16_t index) {
  IndexRecord* x = index_rec(index);
  return x ? x->key_type : 0;
}

const char* i4name_of(std::int16_t index) {
  IndexRecord* x = index_rec(index);
  return x ? x->name : nullptr;
}

int i4hold(std::int16_t index, int wait) { return hold_header(index, wait, false); }

int dbkit::ndx::hold_header(std::int16_t index, int wait, bool allow_marked) {
  IndexRecord* x = index_rec(index);
  if (!x) return -1;
  if (x->broken && !allow_marked) return refuse_marked(*x);
  if (x->header_locked) return 0;
  // With waiting off nothing waits, whatever the caller asked.
  if (u4lock_wait(-1) == 0) wait = 0;
  const int r = u4lock_region(x->file, kU4LockBase, 1, wait);
  const D4Table* owner = d4table(x->table);
  const bool read_past = r == -2 && u4lock_wait(-1) == 0 && owner != nullptr && owner->read_only;
  if (r == -2 && !read_past) return -2;
  if (r < 0 && !read_past) return -1;
  const std::uint32_t before = x->remembered_counter;
  std::uint8_t kept[kHeaderCopySize];
  std::memcpy(kept, x->header, sizeof kept);
  if (read_header(*x) < 0) {
    if (!read_past) u4unlock_region(x->file, kU4LockBase, 1);
    return -1;
  }
  if (read_past && x->file_mark == kChangeMark) {
    // Another program is changing it now: what the file holds may be half
    // of a change. Refused at once, naming the holder.
    std::memcpy(x->header, kept, sizeof kept);
    const std::string why = u4holder_text(u4last_busy().holder) + ", which is changing it now";
    w4report(400, x->name, why.c_str());
    return -1;
  }
  // The header may have been rewritten by another program: it must still
  // describe the keys this index was opened with.
  int bad = check_header(x->header);
  if (!bad && (x->key_length() != HeaderView{kept}.key_length() ||
               x->entry_length() != HeaderView{kept}.entry_length() ||
               x->keys_per_block() != HeaderView{kept}.keys_per_block()))
    bad = 360;
  if (bad) {
    std::memcpy(x->header, kept, sizeof kept);
    if (!read_past) u4unlock_region(x->file, kU4LockBase, 1);
    w4report(bad, x->name);
    return -1;
  }
  if (x->file_mark == kChangeMark && !allow_marked) {
    // Its writer stopped with changes half-way to the file.
    std::memcpy(x->header, kept, sizeof kept);
    if (!read_past) u4unlock_region(x->file, kU4LockBase, 1);
    drop_buffers(index);
    return refuse_marked(*x);
  }
  x->header_locked = read_past ? kReadPast : 1;
  x->marked = 0;
  x->mark_restore = x->file_mark == kChangeMark ? 0 : x->file_mark;
  const std::uint32_t now = x->hdr().change_counter();
  if (now != before) {
    // Another program has changed the index: nothing cached is trusted.
    x->remembered_counter = now;
    drop_buffers(index);
  }
  return 0;
}

int i4write_back(std::int16_t index) {
  if (index < 0) {
    D4Table* t = current_table();
    if (!t) return 0;
    int rc = 0;
    for (std::int16_t i = t->newest_index; i >= 0; i = h4next(index_table(), i))
      if (i4write_back(i) < 0) rc = -1;
    return rc;
  }
  IndexRecord* x = index_rec(index);
  if (!x) return -1;
  int rc = flush_buffers(index);
  if (x->header_locked) {
    if (!x->broken && x->hdr().change_counter() != x->remembered_counter) {
      x->remembered_counter = x->hdr().change_counter();
      if (write_header(*x, false) < 0) rc = -1;
    }
    // The mark comes off after the last write of the period; a broken
    // index keeps it, so that every program refuses it until rebuilt.
    if (x->broken) {
      if (!x->marked) break_index(*x);
      x->marked = 0;
    } else if (clear_mark(*x) < 0) {
      x->broken = 1;
      x->marked = 0;
      rc = -1;
    }
    if (x->header_locked != kReadPast && u4unlock_region(x->file, kU4LockBase, 1) < 0) {
      w4report(450, x->name);
      rc = -1;
    }
    x->header_locked = 0;
  }
  return rc;
}

int i4close_file(std::int16_t index) {
  IndexRecord* x = index_rec(index);
  if (!x) {
    w4report(310);
    return -1;
  }
  forget_turn(index);
  D4Table* t = d4table(x->table);
  bool listed = false;
  if (t)
    for (std::int16_t i = t->newest_index; i >= 0; i = h4next(index_table(), i))
      if (i == index) listed = true;
  if (!listed) {
    w4report(310);
    return -1;
  }
  int rc = drop_buffers(index);
  if (i4write_back(index) < 0) rc = -1;
  if (u4file_close(x->file) < 0) {
    w4report(310);
    rc = -1;
  }
  std::free(x->code);
  x->code = nullptr;
  i4release_name(x);
  if (t->newest_index == index) t->newest_index = h4next(index_table(), index);
  if (t->selected_index == index) t->selected_index = -1;
  h4free(index_table(), index);
  return rc;
}
