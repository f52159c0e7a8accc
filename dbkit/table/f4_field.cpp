// Fields of the current record: lookup by name, reading a field as a number,
// an integer, text, a date's day number or a logical, and putting text or a
// number into the record buffer of the field's own table.
#include <cstring>

#include "dbkit/table/d4.h"
#include "dbkit/table/d4_internal.h"
#include "dbkit/table/date.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"

namespace {

constexpr int kTextMax = 256;
// The one buffer behind every f4as_text result: the next call overwrites the text an earlier call
// returned, so a caller that needs two texts at once must copy the first. The extra byte holds the
// terminating zero.
char g_text[kTextMax + 1];

char upper(char c) { return c4upper(c); }

// The field and its table for a reference; nullptr for an invalid one.
F4Field* field_of(std::int32_t ref, D4Table** table = nullptr) {
  if (ref < 0) return nullptr;
  // A reference packs the table number in the upper 16 bits and the field's index in the lower 16,
  // so table 2, field 3 is 131075. f4ref builds it the same way, and its failure value -1 is
  // caught by the sign test above.
  D4Table* t = d4table(static_cast<std::int16_t>(ref >> 16));
  int number = ref & 0xFFFF;
  if (t == nullptr || number >= t->field_count) return nullptr;
  if (table) *table = t;
  return &t->fields[number];
}

char* data_of(D4Table* t, const F4Field* f) {
  return reinterpret_cast<char*>(t->buffer + f->offset);
}

// The first eight characters of a date field (blank-padded when narrower).
void date_text(D4Table* t, const F4Field* f, char out[8]) {
  std::memset(out, ' ', 8);
  std::size_t n = f->width < 8 ? static_cast<std::size_t>(f->width) : 8;
  std::memcpy(out, data_of(t, f), n);
}

void mark_changed(D4Table* t) {
  // At end of file the bytes in the buffer still change, but the record is not marked as changed.
  if (!t->at_end) t->changed = 1;
}

}  // namespace

std::int32_t f4ref(const char* name) {
  D4Table* t = d4table(d4state().current);
  if (t == nullptr) {
    w4report(240, "When Calling 'f4ref()'");
    return -1;
  }
  // Ten characters and a zero byte: a longer name is cut, so CUSTOMER_NUMBER is looked up as
  // CUSTOMER_N. A blank also ends the name.
  char want[11] = {0};
  int length = 0;
  if (name != nullptr)
    while (length < 10 && name[length] != '\0' && name[length] != ' ') {
      want[length] = upper(name[length]);
      ++length;
    }
  if (length == 0) {
    w4report(270);
    return -1;
  }
  for (int i = 0; i < t->field_count; ++i) {
    const char* stored = t->fields[i].name;
    int k = 0;
    while (k < length && upper(stored[k]) == want[k]) ++k;
    if (k < length) continue;
    // The stored name must end where the wanted one does, or NAM would match NAME. Testing k == 10
    // first accepts a full-length name without looking at an eleventh character.
    if (k == 10 || stored[k] == ' ' || stored[k] == '\0')
      return (static_cast<std::int32_t>(t->self) << 16) | i;
  }
  w4report(270, name);
  return -1;
}

double f4as_double(std::int32_t ref) {
  D4Table* t = nullptr;
  F4Field* f = field_of(ref, &t);
  if (f == nullptr) return 0.0;
  switch (f->type) {
    case 'D': {
      char date[8];
      date_text(t, f, date);
      double v = 0.0;
      if (c4date_to_day_number(date, &v) == -1) return 0.0;
      return v;
    }
    case 'L':
      return 0.0;
    default:
      return c4text_to_double(data_of(t, f), f->width);
  }
}

std::int32_t f4as_int(std::int32_t ref) {
  D4Table* t = nullptr;
  F4Field* f = field_of(ref, &t);
  if (f == nullptr || f->type == 'L') return 0;
  // Unlike in f4as_double, a date is not turned into a day number here; its characters are
  // converted like those of a number field.
  return c4text_to_long(data_of(t, f), f->width);
}

char* f4as_text(std::int32_t ref) {
  D4Table* t = nullptr;
  F4Field* f = field_of(ref, &t);
  if (f == nullptr) return nullptr;
  // A field wider than 256 characters is cut to fit the buffer.
  std::size_t n = f->width < kTextMax ? static_cast<std::size_t>(f->width) : kTextMax;
  std::memcpy(g_text, data_of(t, f), n);
  g_text[n] = '\0';
  return g_text;
}

int f4as_logical(std::int32_t ref) {
  D4Table* t = nullptr;
  F4Field* f = field_of(ref, &t);
  // The width is tested because the first character is read next. The type is not, so a character
  // field beginning with Y also gives 1.
  if (f == nullptr || f->width < 1) return 0;
  char c = data_of(t, f)[0];
  return (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? 1 : 0;
}

int f4width_of(std::int32_t ref) {
  F4Field* f = field_of(ref);
  return f ? f->width : -1;
}

char f4type_of(std::int32_t ref) {
  F4Field* f = field_of(ref);
  return f ? f->type : 0;
}

int f4decimals_of(std::int32_t ref) {
  F4Field* f = field_of(ref);
  return f ? f->decimals : -1;
}

char* f4data_at(std::int32_t ref) {
  D4Table* t = nullptr;
  F4Field* f = field_of(ref, &t);
  // The pointer leads into the record buffer itself: the characters have no terminating zero, and
  // writing through it does not mark the record as changed.
  return f ? data_of(t, f) : nullptr;
}

int f4put_text(std::int32_t ref, const char* text) {
  D4Table* t = nullptr;
  F4Field* f = field_of(ref, &t);
  if (f == nullptr) return -1;
  char* data = data_of(t, f);
  std::size_t width = static_cast<std::size_t>(f->width);
  // Reads at most width characters, so longer text is cut. In a field of width 5, "AB" leaves
  // three blanks behind it, and a null text blanks the whole field.
  std::size_t n = text != nullptr ? strnlen(text, width) : 0;
  if (n > 0) std::memcpy(data, text, n);
  std::memset(data + n, ' ', width - n);
  mark_changed(t);
  return 0;
}

int f4put_double(std::int32_t ref, double value) {
  D4Table* t = nullptr;
  F4Field* f = field_of(ref, &t);
  if (f == nullptr) return -1;
  char* data = data_of(t, f);
  std::size_t width = static_cast<std::size_t>(f->width);
  if (f->type == 'D') {
    char date[8];
    c3dt_dbf(date, value);
    std::size_t n = width < 8 ? width : 8;
    std::memcpy(data, date, n);
    if (width > n) std::memset(data + n, ' ', width - n);
  } else if (width > 0) {
    // The number text is at most 128 characters; a wider field gets it
    // right-aligned.
    std::size_t w = width < 128 ? width : 128;
    int decimals = f->type == 'C' ? 0 : f->decimals;
    const char* text = c4double_to_text(value, static_cast<std::int16_t>(w),
                                        static_cast<std::int16_t>(decimals));
    // For a width of 130, w is 128: two blanks come first, then the 128 characters.
    std::memset(data, ' ', width - w);
    std::memcpy(data + (width - w), text, w);
  }
  mark_changed(t);
  return 0;
}
