// Decoding of the bytes a VT/xterm-compatible terminal sends into the key
// codes of keys.h: plain and control characters, UTF-8 mapped to code page
// 437 (a character it has no form for announced as such), the CSI and SS3 sequences of the cursor, editing and function keys,
// Alt-letter as Esc plus the letter, and a lone Esc settled by a timeout.
// Sequences the decoder does not know are swallowed whole.
#include <string>
#include <vector>

#include "dbkit/platform/keys.h"
#include "dbkit/platform/terminal.h"

namespace dbkit::platform {

namespace {

constexpr std::uint8_t kEscByte = 0x1B;
// A control sequence longer than this is junk: it is dropped.
constexpr std::size_t kMaxSequence = 32;

// The numeric parameters of a sequence ("1;5" -> {1, 5}); empty ones are 0.
std::vector<int> parse_params(const std::string& p) {
  std::vector<int> out;
  int v = 0;
  bool any = false;
  for (char c : p) {
    if (c >= '0' && c <= '9') {
      if (v < 100000) v = v * 10 + (c - '0');
      any = true;
    } else if (c == ';' || c == ':') {
      out.push_back(v);
      v = 0;
      any = true;
    }
  }
  if (any) out.push_back(v);
  return out;
}

bool ctrl_modifier(const std::vector<int>& params) {
  return params.size() >= 2 && params[1] >= 1 && ((params[1] - 1) & 4) != 0;
}

// The key of a sequence ending in a letter (CSI or SS3 with that final).
int letter_final_key(char final, const std::vector<int>& params) {
  using namespace dbkit::keys;
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return ctrl_modifier(params) ? kCtrlHome : kHome;
    case 'F': return ctrl_modifier(params) ? kCtrlEnd : kEnd;
    case 'P': return kF1;
    case 'Q': return kF2;
    case 'R': return kF3;
    case 'S': return kF4;
    case 'Z': return kShiftTab;
    default: return 0;
  }
}

// The key of a CSI sequence ending in "~".
int tilde_key(const std::vector<int>& params) {
  using namespace dbkit::keys;
  if (params.empty()) return 0;
  bool ctrl = ctrl_modifier(params);
  switch (params[0]) {
    case 1: case 7: return ctrl ? kCtrlHome : kHome;
    case 4: case 8: return ctrl ? kCtrlEnd : kEnd;
    case 2: return kIns;
    case 3: return kDel;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: return kF1;
    case 12: return kF2;
    case 13: return kF3;
    case 14: return kF4;
    case 15: return kF5;
    case 17: return kF6;
    case 18: return kF7;
    case 19: return kF8;
    case 20: return kF9;
    case 21: return kF10;
    default: return 0;
  }
}

// Alt with a digit or the two keys right of the digits, as the PC reports
// them (Alt-1 0x7800 ... Alt-0 0x8100, Alt-minus 0x8200, Alt-equals 0x8300).
int alt_other(std::uint8_t c) {
  if (c >= '1' && c <= '9') return (0x78 + (c - '1')) * 256;
  if (c == '0') return 0x8100;
  if (c == '-') return 0x8200;
  if (c == '=') return 0x8300;
  return 0;
}

}  // namespace

void KeyDecoder::feed(std::span<const std::uint8_t> bytes) {
  buf_.insert(buf_.end(), bytes.begin(), bytes.end());
}

std::optional<int> KeyDecoder::next() {
  while (keys_.empty() && !buf_.empty()) {
    if (decode_one(false) == Step::kNeedMore) break;
  }
  if (keys_.empty()) return std::nullopt;
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

void KeyDecoder::timeout_elapsed() {
  while (!buf_.empty()) decode_one(true);
}

// Decodes one key (or one swallowed sequence) from the front of the buffer.
// With `final` set no more bytes will come for what is pending, so an
// incomplete sequence is settled instead of waited for.
KeyDecoder::Step KeyDecoder::decode_one(bool final) {
  const std::uint8_t b = buf_[0];

  if (discarding_) {
    if (b >= 0x20 && b <= 0x3F) {
      take(1);
      return Step::kDone;
    }
    discarding_ = false;
    if (b >= 0x40 && b <= 0x7E) {
      take(1);
      return Step::kDone;
    }
  }

  if (b == kEscByte) return decode_escape(final);
  if (b == 0x7F || b == 0x08) {
    take(1);
    emit(keys::kBackspace);
    return Step::kDone;
  }
  if (b < 0x80) {
    take(1);
    emit(b);  // 0 (Ctrl-Space) is no key and is dropped by emit
    return Step::kDone;
  }
  return decode_utf8(final);
}

// Esc alone, Esc with a letter or another printable key (Alt), or the
// start of a control sequence.
KeyDecoder::Step KeyDecoder::decode_escape(bool final) {
  if (buf_.size() == 1) {
    if (!final) return Step::kNeedMore;
    take(1);
    emit(keys::kEsc);
    return Step::kDone;
  }
  const std::uint8_t b1 = buf_[1];
  if (b1 == '[' || b1 == 'O') return decode_sequence(final);
  if ((b1 >= 'a' && b1 <= 'z') || (b1 >= 'A' && b1 <= 'Z')) {
    take(2);
    emit(keys::alt(static_cast<char>(b1)));
    return Step::kDone;
  }
  if (b1 >= 0x20 && b1 < 0x7F) {
    // Alt with another printable key: the PC codes where it has them,
    // else nothing; never Esc followed by the character.
    take(2);
    emit(alt_other(b1));
    return Step::kDone;
  }
  // Esc followed by a control byte, another Esc or a non-ASCII byte: the
  // Esc stands alone and the byte is decoded on its own.
  take(1);
  emit(keys::kEsc);
  return Step::kDone;
}

// "Esc [" or "Esc O" and what follows.
KeyDecoder::Step KeyDecoder::decode_sequence(bool final) {
  const std::uint8_t b1 = buf_[1];
  // The linux console's F1-F5: ESC [ [ A..E.
  if (b1 == '[' && buf_.size() >= 3 && buf_[2] == '[') {
    if (buf_.size() < 4) {
      if (!final) return Step::kNeedMore;
      take(buf_.size());
      return Step::kDone;
    }
    std::uint8_t f = buf_[3];
    take(4);
    if (f >= 'A' && f <= 'E') emit(keys::kF1 + (f - 'A') * 0x100);
    return Step::kDone;
  }
  // Parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, a final byte
  // 0x40-0x7E. Anything else breaks the sequence off: what was read is
  // dropped and the odd byte is decoded on its own.
  std::string params;
  std::size_t i = 2;
  for (;; ++i) {
    if (i >= buf_.size()) {
      if (!final && i < kMaxSequence) return Step::kNeedMore;
      if (i >= kMaxSequence) discarding_ = true;
      if (i == 2 && b1 == 'O') {
        // ESC O with nothing after it: Alt-O.
        take(2);
        emit(keys::alt('O'));
        return Step::kDone;
      }
      take(i);
      return Step::kDone;
    }
    if (i >= kMaxSequence) {
      take(i);
      discarding_ = true;
      return Step::kDone;
    }
    const std::uint8_t c = buf_[i];
    if (c >= 0x20 && c <= 0x3F) {
      params.push_back(static_cast<char>(c));
      continue;
    }
    if (c >= 0x40 && c <= 0x7E) break;
    take(i);
    return Step::kDone;
  }
  const char fin = static_cast<char>(buf_[i]);
  take(i + 1);
  // Private sequences ("<", "=", ">", "?" first) are reports, not keys.
  if (!params.empty() && params[0] >= '<' && params[0] <= '?') return Step::kDone;
  std::vector<int> p = parse_params(params);
  int key = 0;
  if (fin == '~') {
    if (b1 == '[') key = tilde_key(p);
  } else if (b1 == 'O' && fin == 'M' && params.empty()) {
    key = keys::kEnter;  // keypad Enter in application mode
  } else {
    key = letter_final_key(fin, p);
  }
  emit(key);
  return Step::kDone;
}

// A UTF-8 character: its code page 437 character when it has one above 127,
// else kNotInCodePage (a C1 control, U+0080 to U+009F, is no character typed
// and gives no key); a broken, overlong or invalid one gives no key.
KeyDecoder::Step KeyDecoder::decode_utf8(bool final) {
  const std::uint8_t b = buf_[0];
  std::size_t len = 0;
  char32_t u = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
    u = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    u = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    u = b & 0x07;
  } else {
    take(1);  // not a lead byte
    return Step::kDone;
  }
  for (std::size_t i = 1; i < len; ++i) {
    if (i >= buf_.size()) {
      if (!final) return Step::kNeedMore;
      take(buf_.size());
      return Step::kDone;
    }
    const std::uint8_t c = buf_[i];
    if ((c & 0xC0) != 0x80) {
      take(i);  // broken off: drop the lead, decode the byte on its own
      return Step::kDone;
    }
    u = (u << 6) | (c & 0x3F);
  }
  take(len);
  const bool overlong = (len == 3 && u < 0x800) || (len == 4 && u < 0x10000);
  const bool invalid = overlong || (u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF;
  if (!invalid) {
    int c = unicode_to_cp437(u);
    if (c >= 128) {
      emit(c);
    } else if (u >= 0xA0) {
      emit(keys::kNotInCodePage);
    }
  }
  return Step::kDone;
}

}  // namespace dbkit::platform
