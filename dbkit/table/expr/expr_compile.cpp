// The compiler: reads an expression text (operands, operators, function
// calls, field and table names) and turns it by operator precedence, with
// an explicit stack of operators and level markers, into the postfix code
// of a compiled block, built at the start of the evaluation area and copied
// into a block of its own for the caller.
#include <cstdlib>
#include <cstring>
#include <string>

#include "dbkit/table/expr/expr_internal.h"
#include "dbkit/window/alloc_fault.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"

namespace dbkit::expr {

namespace {

// Operators and open levels share these slots: a parenthesis, a function call and .NOT. take one
// marker each. Running out reports 540, which also bounds how deep parse_level can recurse.
constexpr int kOperatorStackSize = 64;
// Negative, so it cannot be mistaken for an index into kEntries.
constexpr std::int16_t kMarker = -2;  // separates levels on the operator stack
constexpr int kLookupLength = 19;     // names are compared on this many characters
constexpr int kFieldNameLength = 10;

bool is_blank(char c) {
  // Going through unsigned char keeps bytes above 127 from counting as blanks where char is
  // signed. The zero byte is not a blank either.
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '.' || c == ':' || c == '\\';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return c4upper(c); }

// Serves for one build: position, output size, operator stack and failure flag are set up at
// construction and not reset.
class Compiler {
 public:
  explicit Compiler(const char* text)
      : text_(text), len_(static_cast<int>(std::strlen(text))),
        code_(e4area()) {}

  // Builds the whole program in the area; returns its size or -1.
  int build() {
    // The block opens with its own source text as a string constant, then the table, then the
    // postfix code. For "A+1" that is 2 + 2 + 4 + 2 = 10 bytes before code_start.
    if (!put_int16_code(kStringConstant)) return -1;
    // Checked before the length is narrowed to 16 bits below.
    if (len_ + 1 > kE4CodeRoom) return overflow();
    if (!put_int16_code(static_cast<std::int16_t>(len_ + 1))) return -1;
    if (!put_bytes(text_, len_ + 1)) return -1;
    if (!put_int16_code(current_table())) return -1;
    int code_start = used_;

    if (!parse_level()) return -1;
    skip_blanks();
    // The whole text must have been read: a ")" or "," left over at the
    // outermost level stands where an operator is due.
    if (!at_end()) return report(575);
    if (ops_ > 0) return report(530);
    if (!put_int16_code(kEndCode)) return -1;
    // The check gets the postfix part with its end code, without the header. The compiler has
    // emitted the first entry of each name, so choosing among overloads is left to this step.
    if (type_check(code_ + code_start, used_ - code_start, text_) == 0) return -1;
    return used_;
  }

 private:
  // --- reports -------------------------------------------------------------
  int report(int number) {
    w4report(number, text_);
    failed_ = true;
    return -1;
  }
  int overflow() { return report(540); }

  // --- code output ------------------------------------------------------------
  bool put_bytes(const void* p, int n) {
    // After a report nothing more is written, so the code stays as it was at the failure.
    if (failed_) return false;
    if (used_ + n > kE4CodeRoom) {
      overflow();
      return false;
    }
    // Copied bytewise because values may start at odd offsets: a text of 2 characters takes 3
    // bytes, so what follows it starts at byte 7.
    std::memcpy(code_ + used_, p, static_cast<std::size_t>(n));
    used_ += n;
    return true;
  }
  bool put_int16_code(std::int16_t v) { return put_bytes(&v, sizeof v); }
  bool emit_entry(int entry) { return put_int16_code(static_cast<std::int16_t>(entry)); }
  bool emit_number(double v) {
    return put_int16_code(kNumberConstant) && put_bytes(&v, sizeof v);
  }

  // --- operator stack -----------------------------------------------------------
  bool push(std::int16_t v) {
    if (ops_ >= kOperatorStackSize) {
      overflow();
      return false;
    }
    stack_[ops_++] = v;
    return true;
  }
  // Emits every operator above the nearest marker (all when there is none).
  bool pop_level() {
    // The top leaves first, which puts the tighter operator ahead: with + below * on the stack,
    // "1+2*3" ends as 1 2 3 * +.
    while (ops_ > 0 && stack_[ops_ - 1] != kMarker)
      if (!emit_entry(stack_[--ops_])) return false;
    return true;
  }
  void pop_marker() {
    if (ops_ > 0 && stack_[ops_ - 1] == kMarker) --ops_;
  }

  // --- text -------------------------------------------------------------------
  bool at_end() const { return pos_ >= len_; }
  char cur() const { return at_end() ? '\0' : text_[pos_]; }
  void skip_blanks() {
    while (!at_end() && is_blank(text_[pos_])) ++pos_;
  }
  // Characters from `at` up to the next blank or the end, at most 19.
  int token_length(int at) const {
    int n = 0;
    while (at + n < len_ && n < kLookupLength && !is_blank(text_[at + n])) ++n;
    return n;
  }
  // The text at `at` begins, regardless of case, with `name`.
  bool begins_with(int at, const char* name, int name_len, int limit) const {
    // The limit ends at a blank or the end of the text, so the loop below cannot read past either.
    if (name_len > limit) return false;
    for (int i = 0; i < name_len; ++i)
      if (upper(text_[at + i]) != name[i]) return false;
    return true;
  }
  // First entry in [first, end) whose name the text here begins with.
  int match_here(int first, int end) const {
    // The first match wins, not the longest, so the table must list "<>" and "<=" before "<", and
    // "**" before "*".
    int limit = token_length(pos_);
    for (int i = first; i < end; ++i)
      if (begins_with(pos_, kEntries[i].name, kEntries[i].name_len, limit)) return i;
    return -1;
  }

  // --- grammar ------------------------------------------------------------------
  bool parse_level() {
    const EntryRanges& r = entry_ranges();
    for (;;) {
      if (!read_operand()) return false;
      skip_blanks();
      // The closing character is left unread, because the caller decides whether ")" or "," is
      // allowed there.
      if (at_end() || cur() == ')' || cur() == ',') return pop_level();
      int op = match_here(r.operators_first, r.operators_end);
      if (op < 0) {
        report(575);
        return false;
      }
      pos_ += kEntries[op].name_len;
      // Equal priorities group from the left.
      while (ops_ > 0 && stack_[ops_ - 1] != kMarker &&
             kEntries[stack_[ops_ - 1]].priority >= kEntries[op].priority)
        if (!emit_entry(stack_[--ops_])) return false;
      // The operator waits here until its right operand is written. In "2*3+4" the + first sends
      // out *, giving 2 3 * 4 +; in "2+3*4" the + stays below *, giving 2 3 4 * +.
      if (!push(static_cast<std::int16_t>(op))) return false;
    }
  }

  bool read_operand() {
    const EntryRanges& r = entry_ranges();
    skip_blanks();
    char c = cur();
    if (at_end()) {
      report(580);
      return false;
    }
    if (c == '(') {
      ++pos_;
      // The marker shields the operators outside the parentheses. In "2*(3+4)" the * stays below
      // it while 3 4 + is written, and leaves only afterwards.
      if (!push(kMarker) || !parse_level()) return false;
      skip_blanks();
      // A level can also end at a comma, so "(1,2)" is reported here.
      if (cur() != ')' || at_end()) {
        report(560);
        return false;
      }
      ++pos_;
      pop_marker();
      return true;
    }
    if (c == '.') {
      // No match is not an error yet: ".5" falls through to read_number.
      int e = match_here(r.constants_first, r.constants_end);
      if (e >= 0) {
        pos_ += kEntries[e].name_len;
        if (e != r.not_entry) return emit_entry(e);
        // .NOT. negates everything up to the end of its level.
        if (!push(kMarker) || !parse_level()) return false;
        pop_marker();
        // Emitted after its whole level, so ".NOT. .F. .OR. .T." negates the result of .OR. and
        // gives false.
        return emit_entry(e);
      }
    }
    if (is_digit(c) || c == '-' || c == '+' || c == '.') return read_number();
    if (c == '\'' || c == '"') return read_string();
    if (is_name_char(c)) return read_name();
    report(580);
    return false;
  }

  bool read_number() {
    // The first character is taken unseen, since it may be a sign or a full stop, which
    // read_operand has already accepted.
    int start = pos_++;
    while (!at_end() && (is_digit(cur()) || cur() == '.')) ++pos_;
    // A logical operator written against the number keeps its full stop.
    int last = pos_ - 1;
    // In "A=5.AND.B=2" the scan takes "5."; stepping back to the full stop leaves 5 as the number
    // and .AND. for parse_level.
    if (text_[last] == '.') {
      int limit = token_length(last);
      if (begins_with(last, ".AND.", 5, limit) || begins_with(last, ".OR.", 4, limit) ||
          begins_with(last, ".NOT.", 5, limit))
        pos_ = last;
    }
    return emit_number(c4text_to_double(text_ + start, pos_ - start));
  }

  bool read_string() {
    char quote = text_[pos_];
    const char* open = text_ + pos_ + 1;
    // The string runs to the next quote of the same kind, with no escape, so a text holding one
    // kind must be enclosed in the other.
    const void* close = std::memchr(open, quote, static_cast<std::size_t>(len_ - pos_ - 1));
    if (!close) {
      report(590);
      return false;
    }
    int n = static_cast<int>(static_cast<const char*>(close) - open);
    if (n > kE4CodeRoom) {
      overflow();
      return false;
    }
    // Skips the contents and both quotes: 'AB' has n = 2 and moves on by 4. Unlike the source text
    // in the header, the constant is stored without a zero byte.
    pos_ += n + 2;
    return put_int16_code(kStringConstant) &&
           put_int16_code(static_cast<std::int16_t>(n)) && put_bytes(open, n);
  }

  bool read_name() {
    int start = pos_;
    while (!at_end() && is_name_char(cur())) ++pos_;
    // Kept from before the blanks are skipped: blanks may stand before "(", but "->" must touch
    // the table name.
    int name_end = pos_;
    std::string name(text_ + start, static_cast<std::size_t>(name_end - start));
    skip_blanks();
    if (cur() == '(') return call_function(name);

    std::int16_t before = current_table();
    bool ok = false;
    if (name_end + 1 < len_ && text_[name_end] == '-' && text_[name_end + 1] == '>') {
      std::int16_t table = find_open_table(name.c_str());
      if (table < 0) {
        report(500);
        return false;
      }
      // load_field passes just a field name, so the table has to be selected before the lookup.
      select_table(table);
      pos_ = name_end + 2;
      skip_blanks();
      int field_start = pos_;
      while (!at_end() && is_name_char(cur())) ++pos_;
      std::string field(text_ + field_start, static_cast<std::size_t>(pos_ - field_start));
      ok = load_field(field);
    } else {
      ok = load_field(name);
    }
    // Restored whether or not the field was found, so a table prefix affects this one name.
    select_table(before);
    return ok;
  }

  bool load_field(const std::string& name) {
    if (name.empty() || static_cast<int>(name.size()) > kFieldNameLength) {
      report(580);
      return false;
    }
    std::int32_t ref = find_field(name.c_str());
    FieldInfo f;
    if (ref < 0 || !field_info(ref, f)) {
      report(580);
      return false;
    }
    // Dates and numbers load in their text forms here; the evaluator also knows day number and
    // number loads, which this switch does not choose.
    std::int16_t code;
    switch (f.type) {
      case 'C': code = kLoadChar; break;
      case 'D': code = kLoadDateText; break;
      case 'N':
      case 'F': code = kLoadNumericText; break;
      case 'L': code = kLoadLogical; break;
      default:
        // Memo fields (and anything unknown) have no value here.
        report(580);
        return false;
    }
    // Six bytes in all, a 16-bit code and a 32-bit reference, which the evaluator reads back at
    // offset 2.
    return put_int16_code(code) && put_bytes(&ref, sizeof ref);
  }

  int find_function(const std::string& name) const {
    const EntryRanges& r = entry_ranges();
    std::string key;
    for (std::size_t i = 0; i < name.size() && i < kLookupLength; ++i)
      key.push_back(upper(name[i]));
    for (int i = r.functions_first; i < r.functions_end; ++i) {
      const char* entry = kEntries[i].name;
      if (key == entry) return i;
      // Four or more characters may abbreviate a name: "SUBS" finds SUBSTR. "DEL" is too short for
      // that, so it passes over DELETED and matches its own entry exactly.
      if (key.size() >= 4 && key.size() <= std::strlen(entry) &&
          std::strncmp(entry, key.c_str(), key.size()) == 0)
        return i;
    }
    return -1;
  }

  bool call_function(const std::string& name) {
    const EntryRanges& r = entry_ranges();
    int fn = find_function(name);
    if (fn < 0) {
      report(570);
      return false;
    }
    ++pos_;  // past "("
    // One marker serves the whole argument list: each parse_level empties the stack down to it, so
    // the arguments' code lies in order, one after another.
    if (!push(kMarker)) return false;
    int count = 0;
    for (;;) {
      if (at_end() || cur() == ')') break;
      if (!parse_level()) return false;
      skip_blanks();
      ++count;
      if (cur() == ',' && !at_end()) {
        ++pos_;
        continue;
      }
      if (at_end() || cur() == ')') break;
      report(520);
      return false;
    }
    if (at_end()) {
      report(560);
      return false;
    }
    ++pos_;
    pop_marker();
    // Defaults are emitted after the given arguments and so become the last parameters: STR(x) is
    // compiled as STR(x,10,0).
    if (fn == r.str_entry) {
      if (count == 1 && !(emit_number(10) && emit_number(0))) return false;
      if (count == 2 && !emit_number(0)) return false;
      if (count == 1 || count == 2) count = 3;
    } else if (fn == r.substr_entry && count == 2) {
      // Stands for the rest of the text, as fn_substr cuts the count to what remains after the
      // start.
      if (!emit_number(32767)) return false;
      count = 3;
    }
    // The evaluator takes exactly param_count values off its stack, so the count must agree before
    // the entry is emitted.
    if (count != kEntries[fn].param_count) {
      w4report(595, "Expression", text_, "Function", kEntries[fn].name);
      failed_ = true;
      return false;
    }
    return emit_entry(fn);
  }

  // Borrowed from the caller, and must stay valid until build returns.
  const char* text_;
  int len_;
  int pos_ = 0;
  char* code_;
  int used_ = 0;
  bool failed_ = false;
  std::int16_t stack_[kOperatorStackSize] = {};
  int ops_ = 0;
};

}  // namespace

}  // namespace dbkit::expr

using namespace dbkit::expr;

int e4make_code(const char* text, char** code) {
  // Cleared first, so the caller finds null after any failure.
  if (code) *code = nullptr;
  // Must come before the Compiler is constructed, because its constructor takes the area's
  // address.
  e4reserve_area();
  if (!text) text = "";
  Compiler c(text);
  int size = c.build();
  if (size < 0) return -1;
  char* block = w4alloc_fails() ? nullptr : static_cast<char*>(std::malloc(static_cast<std::size_t>(size)));
  if (!block) {
    w4report(900);
    return -1;
  }
  // The area is reused for values by the evaluator, so the program needs its own block. The caller
  // releases it with std::free.
  std::memcpy(block, e4area(), static_cast<std::size_t>(size));
  // Without a place for the block, the call just checks the text and returns the size.
  if (code)
    *code = block;
  else
    std::free(block);
  return size;
}
