// Reading a form: the key loop that edits the current window's fields one
// after another, the moves between fields, storing each field as it is left,
// the illegal-date box, the word on a character that cannot be stored, and
// the system-wide insert mode and beep flags.
#include <algorithm>
#include <cstring>
#include <string>

#include "dbkit/get/field_internal.h"
#include "dbkit/platform/platform.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

namespace dbkit::get {

namespace {

// The system-wide flags of the fields, one state.
struct Flags {
  int insert = 0;
  int beep = 0;
};
Flags g_flags;

int upper(int c) { return c4upper(c); }

constexpr const char* kNotStorableMessage =
    "That character cannot be stored: the files hold code page 437 text only";

// The editing state of the current field.
struct Editor {
  char text[kEditBuffer];
  std::string pic;
  int p = 0;       // cursor position in the edit text
  int scroll = 0;  // first position shown
  int len = 0;     // formatted length

  // Restarts editing from the field's stored value, so any text typed but not yet stored is lost.
  // The buffer is filled with blanks before the value is copied in, which leaves blanks rather
  // than old characters after a short value.
  void load(G4Field& f) {
    p = 0;
    scroll = 0;
    w4field_message(f.message);
    std::string s;
    len = std::min(format_value(f, s), kEditMax);
    std::memset(text, ' ', kEditMax);
    text[kEditMax] = text[kEditMax + 1] = 0;
    std::memcpy(text, s.data(), std::min<std::size_t>(s.size(), kEditMax));
    pic = edit_picture(f);
    int dp = default_point(f);
    if (dp >= 0 && dp < kEditMax) text[dp] = '.';
  }

  // Draws `width` characters from `from`, blanks past the buffer.
  void draw(const G4Field& f, int from, int width) const {
    char line[kEditBuffer];
    int n = 0;
    for (; n < width && n < kEditMax; ++n) {
      int i = from + n;
      line[n] = i < kEditMax ? text[i] : ' ';
    }
    w4put_field(f.row, f.col, line, n);
  }

  // Tells whether the cursor must step over q. Control characters in the picture are neither codes
  // nor literals here, and positions past its end are free.
  bool literal_at(int q) const {
    if (q < 0 || q >= static_cast<int>(pic.size())) return false;
    unsigned char c = static_cast<unsigned char>(pic[q]);
    return c >= 32 && !is_code(c);
  }

  // Closes the gap only within the editable run at the cursor, so literals and the characters
  // behind them keep their places. The last position of the run becomes blank.
  void del(int width) {
    int n = editable_run(pic, p, width);
    if (n <= 0) return;
    std::memmove(text + p, text + p + 1, static_cast<std::size_t>(n - 1));
    text[p + n - 1] = ' ';
  }

  // The point typed into a numeric field with decimals: the integer part
  // moves right to end just before the point and the decimals start at 0.
  // Returns false when the field has no room for the rule (refused).
  bool decimal_point(const G4Field& f) {
    int dw = std::min<int>(f.display_width, kEditMax);
    int dec = f.decimals;
    int point = dw - dec - 1;
    if (point < 0 || point + dec >= kEditMax) return false;
    // k is how far the typed integer part must move right. With display width 8, 2 decimals and
    // "12" typed, p is 2, the point belongs at 5 and k is 3: the digits land at 3 and 4, giving "
    // 12.00" with the cursor at 6.
    int k = dw - dec - p - 1;
    if (k > 0) {
      // A blank before the cursor means no number ends there, so the text is left where it is and
      // only the point and decimals are written.
      char before = text[p > 0 ? p - 1 : 0];
      if (before != ' ') {
        std::memmove(text + k, text, static_cast<std::size_t>(dw - k));
        std::memset(text, ' ', static_cast<std::size_t>(k));
      }
    }
    p = point;
    for (int i = 1; i <= dec; ++i) text[p + i] = '0';
    text[p] = '.';
    ++p;
    return true;
  }
};

}  // namespace

bool insert_mode() { return g_flags.insert != 0; }
bool beep_on() { return g_flags.beep != 0; }

void ring_bell() {
  static const std::uint8_t bell[1] = {7};
  dbkit::platform::platform().write_device(1, std::span<const std::uint8_t>(bell, 1));
}

}  // namespace dbkit::get

using namespace dbkit::get;

void g4reset() { dbkit::get::g_flags = dbkit::get::Flags{}; }

int g4set_beep(int flag) {
  if (flag >= 0) g_flags.beep = flag;
  return g_flags.beep;
}

int g4insert_mode(int flag) {
  if (flag >= 0) g_flags.insert = flag;
  return g_flags.insert;
}

namespace {

// One reading of a form: its window, the field being edited, the editor
// of that field and the last key.
struct FormRead {
  std::int16_t win = -1;
  W4Window* w = nullptr;
  std::int32_t window_colour = 0;
  std::int16_t cur = -1;
  G4Field* f = nullptr;
  Editor ed;
  int key = 0;

  // The field as it is now; false when it was released behind the form's
  // back (by a key routine or a check).
  bool field_still_there() {
    f = g4field(cur);
    return f != nullptr && f->window == win;
  }

  enum class Got { kKey, kAgain, kGone };
  // Shows the field around the edit position and gets the key to act on:
  // Enter at the end of the field (typing the last position moves on by
  // itself), nothing on a picture literal (filled in and passed), else the
  // field's key routine's key or the keyboard's.
  Got take_key(int dw) {
    if (ed.p >= ed.len) {
      ed.draw(*f, 0, dw);
      key = kEnter;
      return Got::kKey;
    }
    if (ed.literal_at(ed.p)) {
      ed.text[ed.p] = ed.pic[ed.p];
      ++ed.p;
      return Got::kAgain;
    }
    if (ed.p - dw >= ed.scroll) ed.scroll = ed.p - dw + 1;
    if (ed.p < ed.scroll) ed.scroll = ed.p;
    ed.draw(*f, ed.scroll, dw);
    w4place_cursor(f->row, static_cast<std::int16_t>(f->col + ed.p - ed.scroll));
    int got = 0;
    if (f->key_routine) {
      ed.text[ed.len] = 0;
      got = f->key_routine(f, ed.text, f->key_value);
      if (ed.len < kEditMax && ed.text[ed.len] == 0) ed.text[ed.len] = ' ';
      ed.text[kEditMax] = ed.text[kEditMax + 1] = 0;
      w4current(win);
      if (!field_still_there()) return Got::kGone;
      if (got == -1) return Got::kAgain;
    }
    key = got != 0 ? got : g4read_entry_key();
    bool up = f->upper || (ed.p < static_cast<int>(ed.pic.size()) && ed.pic[ed.p] == '!');
    if (up && key >= 32 && key <= 255) key = upper(key);
    return Got::kKey;
  }

  // The keys that move within the field or change its text; true when
  // `key` was one of them.
  bool edit_key(int iw) {
    switch (key) {
      case kHome:
      case ctrl('A'):
        ed.p = 0;
        return true;
      case kEnd:
      case ctrl('F'): {
        int q = iw - 1;
        while (q >= 0 && (ed.text[q] == ' ' || ed.text[q] == 0)) --q;
        ed.p = next_editable(ed.pic, q, iw);
        return true;
      }
      case kRight:
      case ctrl('D'):
        ed.p = next_editable(ed.pic, ed.p, iw);
        return true;
      case kLeft:
      case ctrl('S'): {
        int q = previous_editable(ed.pic, ed.p);
        if (q >= 0) ed.p = q;
        return true;
      }
      case kBackspace: {
        int q = previous_editable(ed.pic, ed.p);
        if (q >= 0) {
          ed.p = q;
          ed.del(iw);
        }
        return true;
      }
      case kDel:
      case ctrl('G'):
        ed.del(iw);
        return true;
      case kIns:
      case ctrl('V'):
        g_flags.insert = !g_flags.insert;
        w4cursor_shape(g_flags.insert ? 4 : 6, 7);
        return true;
      case ctrl('Y'): {
        int n = editable_run(ed.pic, ed.p, iw);
        if (n > 0) std::memset(ed.text + ed.p, ' ', static_cast<std::size_t>(n));
        return true;
      }
      default:
        return false;
    }
  }

  // The keys that leave the field: true with the field to go to in
  // `target` (-1 ends the form).
  bool leaving_key(std::int16_t& target) {
    switch (key) {
      case kEnter:
      case kTab:
      case ctrl('B'):
      case kDown:
        // All four end a form on its last field as Enter does.
        key = kEnter;
        ed.p = 0;
        target = g4next_field(cur);
        return true;
      case kShiftTab:
      case ctrl('Z'):
      case kUp:
        target = g4prev_field(cur);
        if (target < 0) target = cur;
        return true;
      case kCtrlEnd:
        target = w->last_field;
        return true;
      case kCtrlHome:
        target = w->first_field;
        return true;
      default:
        break;
    }
    target = -1;
    return key == kEsc || key == ctrl('Q') || key == ctrl('W') || key > 255 || key < 0;
  }

  // A character that code page 437 cannot hold: nothing is typed and the
  // cursor stays, with the bell and a word on the field message line (the
  // field's own message comes back with the next key).
  bool not_storable_shown = false;
  void refuse_not_storable() {
    ring_bell();
    w4field_message(kNotStorableMessage);
    not_storable_shown = true;
  }
  void clear_not_storable() {
    if (!not_storable_shown) return;
    not_storable_shown = false;
    w4field_message(f->message);
  }

  // Where the last key left things in a date's typing: the place right
  // after the character it typed, and the place where a separator it typed
  // was passed over (-1 when it did neither). Taken into `last_*` as each
  // key comes.
  int typed_to = -1, separated_at = -1;
  int last_typed = -1, last_separated = -1;
  void next_key() {
    last_typed = typed_to;
    last_separated = separated_at;
    typed_to = separated_at = -1;
  }

  // A character typed at the edit position (32 to 255): the point of a
  // numeric field with decimals, a blank or '/' typed right after a part
  // of a date ("30 12 90" typed as the ledger's hint shows it: the cursor
  // already stands at the next part, nothing is stored), or a character
  // the picture accepts, put in (pushing the rest of the run right in
  // insert mode); a refused one rings the bell.
  void type(int iw) {
    const bool numeric_pos = ed.p < static_cast<int>(ed.pic.size()) &&
                             (ed.pic[ed.p] == '9' || ed.pic[ed.p] == '#');
    if (key == '.' && numeric_pos && f->decimals > 0) {
      if (!ed.decimal_point(*f)) ring_bell();
      return;
    }
    if (f->type == 'D') {
      if (last_typed == ed.p - 1 && date_separator_typed(ed.pic, ed.text, ed.p, key)) {
        separated_at = ed.p;
        return;
      }
      // A second blank where one was passed over: both were blanks typed
      // into the part (so "  " still blanks a held year), not a separator.
      if (key == ' ' && last_separated == ed.p) {
        put(iw, ' ');
        if (ed.p >= ed.len || ed.literal_at(ed.p)) return;
      }
    }
    put(iw, key);
  }

  void put(int iw, int typed) {
    int c = accept_char(f->type, ed.pic, ed.p, typed);
    if (c < 0) {
      ring_bell();
      return;
    }
    if (insert_mode()) {
      int n = editable_run(ed.pic, ed.p, iw);
      if (n > 1)
        std::memmove(ed.text + ed.p + 1, ed.text + ed.p, static_cast<std::size_t>(n - 1));
    }
    ed.text[ed.p] = static_cast<char>(c);
    ++ed.p;
    typed_to = ed.p;
  }

  // Leaving the field for `target`, or trying to: the field is stored, its
  // check and the date rule may keep the cursor in it. False when the form
  // is over (no target, or the field was released by its check).
  bool leave(std::int16_t target) {
    if (beep_on()) ring_bell();
    w4set_colour(window_colour);
    // A date typed in part is not completed with zeros and stored: the
    // field keeps what it held, and the illegal-date box below refuses it.
    const bool part_date = f->type == 'D' && date_partly_blank(ed.text, ed.pic);
    if (!part_date) store_text(*f, ed.text, ed.pic);
    bool stay = false;
    if (key != kEsc && key != ctrl('Q')) {
      if (f->check) {
        stay = f->check(f) != 0;
        w4current(win);
        if (!field_still_there()) return false;
        w = w4record(win);
      }
      if (!stay && f->type == 'D' && (part_date || stored_date_illegal(*f))) {
        std::string line(ed.text, static_cast<std::size_t>(ed.len));
        w4message_box(" Illegal Date: ", line.c_str());
        w4current(win);
        stay = true;
      }
    }
    if (stay) return true;
    std::int16_t left = cur;
    if (target >= 0 && field_of(target, win)) {
      cur = target;
      ed.load(*g4field(cur));
    } else {
      target = -1;
    }
    if (G4Field* l = g4field(left)) draw_field(*l);
    return target >= 0;
  }
};

}  // namespace

int g4read_form() {
  g4show_all();
  FormRead r;
  r.win = w4current(-1);
  r.w = r.win < 0 ? nullptr : w4record(r.win);
  if (!r.w) return 0;
  r.window_colour = w4set_colour(-1);
  r.cur = r.w->first_field;
  r.f = g4field(r.cur);
  if (!r.f) return 0;
  r.ed.load(*r.f);

  while (r.field_still_there()) {
    w4set_colour(r.f->colour);
    const int iw = std::clamp<int>(r.f->input_width, 1, kEditMax);
    const int dw = std::clamp<int>(r.f->display_width, 1, kEditMax);
    const FormRead::Got got = r.take_key(dw);
    if (got == FormRead::Got::kGone) break;
    if (got == FormRead::Got::kAgain) continue;
    if (r.key == kNotInCodePage) {
      r.refuse_not_storable();
      continue;
    }
    r.clear_not_storable();
    r.next_key();
    if (r.edit_key(iw)) continue;
    std::int16_t target = -1;
    if (!r.leaving_key(target)) {
      if (r.key >= 32) r.type(iw);  // any other value below 32 is ignored
      continue;
    }
    if (!r.leave(target)) break;
  }

  W4Window* w = w4record(r.win);
  if (w && w->release_option != 0) g4release_fields(r.win);
  w4set_colour(r.window_colour);
  w4field_message(nullptr);
  w4place_cursor(-1, -1);
  return r.key;
}
