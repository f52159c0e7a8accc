// Fuzz target: feeds arbitrary terminal bytes to the key decoder in
// arbitrary pieces, with lone-Esc timeouts in between, and checks what must
// always hold:
//  - every key is an ordinary key 1..255, a PC scan code (1..0x8C) times 256,
//    or the announcement of a character code page 437 cannot hold;
//  - no key comes from nothing: never more keys than bytes fed, nothing from
//    an empty feed or an idle timeout;
//  - how the bytes are split up between reads does not change the keys: the
//    same bytes fed whole between the same timeouts give the same keys;
//  - nothing is held for ever: a timeout settles everything, one letter
//    settles any pending sequence, and a run of parameter bytes cannot keep a
//    sequence open without bound.
//
// Input layout: the low four bits of the first byte give the number n of
// control bytes that follow; the rest is the terminal's output. The control
// bytes are used in turn, one per piece: bits 0-4 the length of the piece
// (0 feeds nothing), bit 7 a timeout after it, bit 6 leaves the keys queued
// instead of pulling them at once. Without control bytes everything is fed
// in one piece and settled by a timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "dbkit/platform/batch.h"
#include "dbkit/platform/keys.h"
#include "dbkit/platform/terminal.h"
#include "tests/support/quiet_batch.h"

namespace key_decoder_fuzz {

using dbkit::platform::KeyDecoder;

// The highest PC scan code an extended key can have (Alt-F12).
constexpr int kMaxScanCode = 0x8C;
// More parameter bytes than any sequence the decoder may keep open.
constexpr int kParameterProbe = 64;

void check(bool ok) {
  if (!ok) std::abort();
}

bool valid_key(int k) {
  if (k >= 1 && k <= 255) return true;
  if (k == dbkit::keys::kNotInCodePage) return true;
  return k % 256 == 0 && k / 256 >= 1 && k / 256 <= kMaxScanCode;
}

// Pulls every key ready now, checking each.
void drain(KeyDecoder& d, std::vector<int>& keys) {
  while (std::optional<int> k = d.next()) {
    check(valid_key(*k));
    keys.push_back(*k);
  }
}

// What is held after a drain is a single incomplete sequence: one letter
// ends it (and whatever it gives, nothing stays held), and so does a long
// enough run of parameter bytes. Both run on copies.
void probe_pending(const KeyDecoder& d) {
  if (!d.pending()) return;
  {
    KeyDecoder letter = d;
    letter.feed(std::string_view("x"));
    std::vector<int> keys;
    drain(letter, keys);
    check(!letter.pending());
    check(keys.size() <= 2);
  }
  {
    KeyDecoder params = d;
    std::vector<int> keys;
    int fed = 0;
    while (params.pending()) {
      check(fed < kParameterProbe);
      params.feed(std::string_view("1"));
      ++fed;
      drain(params, keys);
    }
  }
}

struct Piece {
  std::size_t length;
  bool timeout;
  bool pull;
};

void run(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  std::size_t n = data[0] & 0x0F;
  if (n + 1 > size) n = size - 1;
  std::span<const std::uint8_t> control(data + 1, n);
  std::span<const std::uint8_t> bytes(data + 1 + n, size - 1 - n);

  // The decoder under test, fed in pieces.
  KeyDecoder split;
  std::vector<int> split_keys;
  // The reference, fed each stretch between two timeouts in one piece.
  KeyDecoder whole;
  std::vector<int> whole_keys;

  // Nothing in, nothing out.
  check(!split.pending());
  check(!split.next().has_value());
  split.timeout_elapsed();
  check(!split.next().has_value());

  std::size_t pos = 0;
  std::size_t stretch_start = 0;
  std::size_t ci = 0;
  std::size_t empty_run = 0;
  while (pos < bytes.size()) {
    Piece piece{bytes.size() - pos, false, true};
    if (!control.empty()) {
      std::uint8_t c = control[ci++ % control.size()];
      piece.length = c & 0x1F;
      piece.timeout = (c & 0x80) != 0;
      piece.pull = (c & 0x40) == 0;
      if (piece.length > bytes.size() - pos) piece.length = bytes.size() - pos;
      // Empty pieces make no progress: after a round of them, one byte.
      empty_run = piece.length == 0 ? empty_run + 1 : 0;
      if (empty_run > control.size()) {
        piece.length = 1;
        empty_run = 0;
      }
    }
    std::size_t before = split_keys.size();
    bool was_pending = split.pending();
    split.feed(bytes.subspan(pos, piece.length));
    pos += piece.length;
    if (piece.pull) {
      drain(split, split_keys);
      probe_pending(split);
    }
    if (piece.length == 0 && !was_pending) check(split_keys.size() == before);
    if (piece.timeout) {
      split.timeout_elapsed();
      check(!split.pending());
      drain(split, split_keys);
      // A second timeout with nothing held gives nothing.
      std::size_t settled = split_keys.size();
      split.timeout_elapsed();
      drain(split, split_keys);
      check(split_keys.size() == settled);

      whole.feed(bytes.subspan(stretch_start, pos - stretch_start));
      drain(whole, whole_keys);
      whole.timeout_elapsed();
      drain(whole, whole_keys);
      check(!whole.pending());
      stretch_start = pos;
      check(split_keys == whole_keys);
    }
    check(split_keys.size() <= pos);
  }

  // The end of the input: what is held is settled.
  drain(split, split_keys);
  split.timeout_elapsed();
  check(!split.pending());
  drain(split, split_keys);
  check(!split.next().has_value());
  check(split_keys.size() <= bytes.size());

  whole.feed(bytes.subspan(stretch_start));
  drain(whole, whole_keys);
  whole.timeout_elapsed();
  drain(whole, whole_keys);
  check(split_keys == whole_keys);
}

}  // namespace key_decoder_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testplatform::QuietBatch quiet;
  // Decoding keys never ends the program.
  testplatform::run_never_ending(quiet, key_decoder_fuzz::run, data, size);
  return 0;
}
