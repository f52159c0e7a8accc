// Arbitrary pictures, widths and keys: whatever is typed, a form never
// writes outside its fields' data and always comes back.
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "get_fixture.h"

using namespace dbkit::keys;

namespace {

// Each field's data is followed by this many guard bytes, so a write past its end shows as a
// changed guard byte.
constexpr std::size_t kGuard = 16;
constexpr char kGuardByte = '\x5A';

TEST_F(GetTest, ArbitraryFormsStayInsideTheirData) {
  // The fixed seed repeats the same sequence of forms and keys, so the round number in a failure
  // is enough to find it again.
  std::mt19937 rng(20261222);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string pic_chars = "!9#ALNYXCMD.-/ ()\x01\x1F\xB0";
  const int special[] = {kHome, kEnd, kLeft, kRight, kDel, kIns, kBackspace, ctrl('y'),
                         ctrl('a'), ctrl('f'), kUp, kDown, kTab, kShiftTab, kCtrlEnd,
                         kCtrlHome, kEnter, ctrl('g'), ctrl('v'), '.', ' ', '-', 0, 5, 255};
  const char types[] = "CNDLdil";
  // Declared outside the loop so that the characters handed to g4set_picture stay in place until
  // g4drop_all; three entries match the largest nfields.
  std::vector<std::string> pictures(3);

  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    int nfields = 1 + pick(3);
    std::vector<std::vector<char>> data(nfields);
    std::vector<std::size_t> sizes(nfields);
    for (int k = 0; k < nfields; ++k) {
      char type = types[pick(7)];
      int width = pick(4) == 0 ? 250 + pick(30) : 1 + pick(12);
      std::size_t size = type == 'C' || type == 'N' ? static_cast<std::size_t>(width)
                         : type == 'D'               ? 8
                         : type == 'd'               ? sizeof(double)
                         : type == 'l'               ? 4
                                                     : 2;
      sizes[k] = size;
      // Sized once, before g4add takes the pointer: growing the vector later could move the bytes
      // away from under the field.
      data[k].assign(size + kGuard, kGuardByte);
      for (std::size_t b = 0; b < size; ++b)
        data[k][b] = type == 'D' ? "19991231"[b] : static_cast<char>('0' + pick(10));
      if (type == 'd' || type == 'i' || type == 'l' || type == 'L')
        std::memset(data[k].data(), 0, size);
      G4Field* f = g4add(static_cast<std::int16_t>(k), 1, data[k].data(), type);
      ASSERT_NE(f, nullptr);
      if (type == 'C' || type == 'N') g4set_width(static_cast<std::int16_t>(width),
                                                  static_cast<std::int16_t>(1 + pick(width)));
      if (pick(3) != 0) {
        std::string& pic = pictures[k];
        pic.clear();
        // A length of 300 exceeds the widest field, 279, so some pictures run on past their data.
        int plen = pick(4) == 0 ? 300 : 1 + pick(14);
        for (int c = 0; c < plen; ++c) pic += pic_chars[pick(static_cast<int>(pic_chars.size()))];
        g4set_picture(pic.c_str());
      }
      if (type == 'N' && pick(2)) f->decimals = static_cast<std::int16_t>(pick(5));
    }
    int nkeys = 1 + pick(40);
    for (int k = 0; k < nkeys; ++k)
      screen.push_key(pick(2) ? 32 + pick(224) : special[pick(static_cast<int>(std::size(special)))]);
    // The first Esc may be taken by an illegal-date box; the second leaves.
    screen.push_keys({kEsc, kEsc});
    // The exception is recorded as a non-fatal failure, so the clean-up below still runs.
    try {
      g4read_form();
    } catch (const std::runtime_error& e) {
      ADD_FAILURE() << e.what();
    }
    screen.clear_keys();
    w4current(win);
    // The fields point into data, which is destroyed at the end of the round, so they must be
    // dropped first.
    g4drop_all(1);
    // An 'l' field has size 4, for example, so its bytes 4 to 19 must still hold the guard value.
    for (int k = 0; k < nfields; ++k)
      for (std::size_t b = sizes[k]; b < sizes[k] + kGuard; ++b)
        ASSERT_EQ(data[k][b], kGuardByte) << "field " << k << " byte " << b;
  }
  // kIns is among the random keys, so insert mode is put back to 0 here.
  g4insert_mode(0);
}

}  // namespace
