// Reading forms of several fields: moves between fields, storing as each is
// left, check and key routines, releasing fields, the message line, the
// cursor and its shape, the beep, colours and delimiters, the illegal-date
// box (also for a date typed in part), and characters that cannot be stored.
#include <cstring>
#include <string>
#include <vector>

#include "dbkit/window/numtext.h"
#include "get_fixture.h"

using namespace dbkit::keys;

namespace {

std::vector<int> K(const std::string& s) { return {s.begin(), s.end()}; }
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The cursor starts at position 0 each time a field is entered, which decides where the characters
// land. 'a' gives "aAAA"; after Tab, 'b' and Shift-Tab, one Right puts '1' at position 1: "a1AA".
// Down and two Rights turn "bBBB" into "bB2B". Ctrl-Z then goes back to the first field and Ctrl-B
// on to the second, where '3' replaces the 'b': "3B2B".
TEST_F(GetTest, MovesBetweenFieldsStoreEachOneLeft) {
  char a[] = "AAAA", b[] = "BBBB", c[] = "CCCC";
  g4add_text(0, 0, a);
  g4add_text(1, 0, b);
  g4add_text(2, 0, c);
  // Ctrl-End to the last field, Ctrl-Home back to the first, Tab and
  // Shift-Tab, Down and Up; the form ends with Esc on the second field.
  keys({kCtrlEnd, 'z', kCtrlHome, 'a', kTab, 'b', kShiftTab, kRight, '1', kDown,
        kRight, kRight, '2', ctrl('z'), ctrl('b'), '3', kEsc});
  EXPECT_EQ(g4read_form(), kEsc);
  EXPECT_EQ(std::string(a), "a1AA");
  EXPECT_EQ(std::string(b), "3B2B");
  EXPECT_EQ(std::string(c), "zCCC");
  EXPECT_EQ(screen.keys_left(), 0u);
}

TEST_F(GetTest, UpOnTheFirstFieldStoresAndStays) {
  char a[] = "    ", b[] = "    ";
  g4add_text(0, 0, a);
  g4add_text(1, 0, b);
  std::string seen;
  // The hook runs before a key is taken and gets the number already read, so 2 means 'x' and Up
  // are done and 'y' is still waiting.
  screen.on_key = [&](int reads) {
    if (reads == 2) seen = a;  // after the Up
  };
  keys({'x', kUp, 'y', kEnter, kEnter});
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_EQ(seen, "x   ");
  EXPECT_EQ(std::string(a), "y   ");
}

// The digits are typed at the left of a blank field; leaving it formats them to two decimals,
// right-aligned, in both the data and the display, while the form is still running.
TEST_F(GetTest, FieldLeftIsDrawnFormatted) {
  char n[] = "        ", t[] = "  ";
  G4Field* f = g4add_numeric(0, 0, n);
  f->decimals = 2;
  g4add_text(1, 0, t);
  std::string during;
  screen.on_key = [&](int reads) {
    if (reads == 3) during = shown(0, 0, 8);  // on the second field
  };
  keys({'4', '2', kEnter, kEsc});
  EXPECT_EQ(g4read_form(), kEsc);
  EXPECT_EQ(during, "   42.00");
  EXPECT_EQ(std::string(n), "   42.00");
}

// Global because a check routine is a plain function that gets nothing but the field; a test that
// uses it must set it to 0 first.
int g_checks = 0;
// A nonzero result refuses the field. The count is compared before it is raised, so the first call
// returns 1 and later ones 0.
int refuse_first(G4Field*) { return g_checks++ == 0 ? 1 : 0; }

TEST_F(GetTest, CheckRoutineKeepsTheUserOnTheField) {
  char a[] = "    ", b[] = "    ";
  g_checks = 0;
  g4add_text(0, 0, a);
  g4set_check(refuse_first);
  g4add_text(1, 0, b);
  std::string after_refusal;
  screen.on_key = [&](int reads) {
    if (reads == 2) after_refusal = a;
  };
  // Refused: still on the first field, at its first position; then accepted.
  keys({'x', kEnter, 'y', kEnter, 'z', kEnter});
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_EQ(g_checks, 2);
  EXPECT_EQ(after_refusal, "x   ");  // stored although refused
  EXPECT_EQ(std::string(a), "y   ");
  EXPECT_EQ(std::string(b), "z   ");
  EXPECT_EQ(screen.bells(), 0);
}

// Each round places its field anew, since reading the form releases it. A count of 0 with "x   "
// stored shows that these keys store the text but skip the check.
TEST_F(GetTest, EscAndCtrlQLeaveWithoutTheCheck) {
  for (int end : {kEsc, ctrl('q')}) {
    char a[] = "    ";
    g_checks = 0;
    g4add_text(0, 0, a);
    g4set_check(refuse_first);
    keys({'x', end});
    EXPECT_EQ(g4read_form(), end);
    EXPECT_EQ(g_checks, 0);
    EXPECT_EQ(std::string(a), "x   ");
  }
}

std::vector<int> g_routine_results;
std::vector<std::string> g_routine_texts;
std::vector<std::int16_t> g_routine_values;
// Copies the text at each call, as the buffer changes while the field is edited, then hands out
// the next scripted result. An empty script gives 0, which sends the form to the keyboard.
int scripted(G4Field*, char* text, std::int16_t value) {
  g_routine_texts.emplace_back(text);
  g_routine_values.push_back(value);
  if (g_routine_results.empty()) return 0;
  int r = g_routine_results.front();
  g_routine_results.erase(g_routine_results.begin());
  return r;
}

// The routine is asked before each key. Its -1 types nothing and it is asked again, 'q' is taken
// as a typed key and makes "qBC", and 0 lets the form read the queued Enter. That is three calls
// but one keyboard read.
TEST_F(GetTest, KeyRoutineSuppliesKeysInsteadOfTheKeyboard) {
  char a[] = "ABC";
  g4add_text(0, 0, a);
  g4set_key_routine(scripted, 42);
  g_routine_results = {-1, 'q', 0};
  g_routine_texts.clear();
  g_routine_values.clear();
  keys({kEnter});  // read after the routine's 0
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_EQ(std::string(a), "qBC");
  ASSERT_EQ(g_routine_texts.size(), 3u);
  EXPECT_EQ(g_routine_texts[0], "ABC");  // terminated after the formatted length
  EXPECT_EQ(g_routine_texts[2], "qBC");
  EXPECT_EQ(g_routine_values[0], 42);
  EXPECT_EQ(screen.key_reads(), 1);
}

TEST_F(GetTest, FieldsAreReleasedUnlessKept) {
  char a[] = "  ";
  EXPECT_EQ(g4read_form(), 0);  // no fields
  g4add_text(0, 0, a);
  keys({kEnter});
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_EQ(g4first_field(win), -1);
  EXPECT_EQ(g4read_form(), 0);  // released by the first read

  g4add_text(0, 0, a);
  // Keeps the fields after a read. Both forms' keys can be queued together, as each read stops at
  // its own Enter; the second starts at position 0, so 'y' replaces 'x'.
  g4drop_all(0);
  keys({'x', kEnter, 'y', kEnter});
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_EQ(g4read_form(), kEnter);  // kept for the second read
  EXPECT_EQ(std::string(a), "y ");
  EXPECT_NE(g4first_field(win), -1);
  g4drop_all(1);
  EXPECT_EQ(g4first_field(win), -1);
  EXPECT_EQ(g4read_form(), 0);
}

TEST_F(GetTest, ClosingTheWindowReleasesItsFields) {
  char a[] = "  ";
  // w4new also makes the new window current, so the fields placed next belong to it and not to the
  // form window.
  std::int16_t other = w4new(1, 1, 3, 20);
  for (int k = 0; k < 3; ++k) g4add_text(0, static_cast<std::int16_t>(k * 3), a);
  std::int16_t h = g4first_field(other);
  ASSERT_NE(g4field(h), nullptr);
  w4close_window(other);
  EXPECT_EQ(g4field(h), nullptr);
  // A thousand fields placed and released leave the table as it was.
  w4current(win);
  g4add_text(0, 0, a);
  // Taken with one field in place. Each round below adds two more and closes their window, so a
  // single handle left behind per round would raise the count by 1000.
  int count = h4count(w4field_table());
  for (int k = 0; k < 1000; ++k) {
    std::int16_t w = w4new(1, 1, 3, 20);
    g4add_text(0, 0, a);
    g4add_text(1, 0, a);
    w4close_window(w);
  }
  EXPECT_EQ(h4count(w4field_table()), count);
}

TEST_F(GetTest, MessageLineCursorAndShape) {
  char a[] = "ABCDEFGH", b[] = "    ";
  static const char kMessage[] = "Enter the code";
  g4add_text(2, 4, a);
  g4set_message(kMessage);
  g4set_width(8, 4);
  g4add_text(3, 4, b);
  std::vector<std::string> messages;
  std::vector<int> cols;
  std::vector<bool> visible;
  std::vector<std::pair<int, int>> shapes;
  // Adds one entry to each list per key wait, so index i is the state after i keys: 5 follows the
  // first Ins, 6 the second, and 7 the Enter that moves to the second field. A column of -1 means
  // the cursor is not on the first field's row.
  screen.on_key = [&](int) {
    messages.push_back(screen.text(24, 0, 14));
    cols.push_back(screen.cursor_row() == kTop + 2 ? screen.cursor_col() - kLeft - 4 : -1);
    visible.push_back(screen.cursor_visible());
    shapes.emplace_back(screen.cursor_first_line(), screen.cursor_last_line());
  };
  // Moving right past the display scrolls; Ins changes the cursor shape.
  keys({kRight, kRight, kRight, kRight, kIns, kIns, kEnter, kEnter});
  EXPECT_EQ(g4read_form(), kEnter);
  ASSERT_EQ(cols.size(), 8u);
  EXPECT_EQ(messages[0], kMessage);
  EXPECT_EQ(messages[7], std::string(14, ' '));  // the second field has none
  EXPECT_EQ(cols[0], 0);
  EXPECT_EQ(cols[3], 3);
  EXPECT_EQ(cols[4], 3);  // p 4 with the display scrolled by 1
  EXPECT_EQ(shown(2, 4, 4), "ABCD");  // drawn formatted when left
  EXPECT_EQ(shapes[5], std::make_pair(4, 7));
  EXPECT_EQ(shapes[6], std::make_pair(6, 7));
  EXPECT_TRUE(visible[0]);
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_EQ(screen.text(24, 0, 14), std::string(14, ' '));
}

// After six characters the cursor is at position 6. To keep it inside four columns the display
// starts at position 3, showing D, E, F and the blank under the cursor.
TEST_F(GetTest, ScrolledDisplayDuringEditing) {
  char a[] = "          ";
  g4add_text(0, 0, a);
  g4set_width(10, 4);
  std::string during;
  screen.on_key = [&](int reads) {
    if (reads == 6) during = shown(0, 0, 4);
  };
  keys(K("ABCDEF"));
  keys({kEnter});
  g4read_form();
  EXPECT_EQ(during, "DEF ");
}

TEST_F(GetTest, NegativeRowHidesTheCursor) {
  char a[] = "  ";
  g4add_text(-1, 0, a);
  // Starts as true, so the test passes only if the hook has run and seen the cursor hidden.
  bool visible = true;
  screen.on_key = [&](int) { visible = screen.cursor_visible(); };
  keys({kEnter});
  g4read_form();
  EXPECT_FALSE(visible);
}

// Passing -1 asks for the mode without changing it. The second form therefore still inserts: 'x'
// pushes "ABCD" right and the D drops off.
TEST_F(GetTest, InsertModeOutlivesTheForm) {
  char a[] = "ABCD";
  g4add_text(0, 0, a);
  g4drop_all(0);
  keys({kIns, kEnter});
  g4read_form();
  EXPECT_EQ(g4insert_mode(-1), 1);
  keys({'x', kEnter});
  g4read_form();
  EXPECT_EQ(std::string(a), "xABC");
}

// Four keys leave a field, the last of them ending the form, and four bells are counted.
// g4set_beep returns the setting now in force, and -1 only asks for it.
TEST_F(GetTest, BeepRingsAtEveryFieldChange) {
  char a[] = "  ", b[] = "  ";
  g4add_text(0, 0, a);
  g4add_text(1, 0, b);
  EXPECT_EQ(g4set_beep(-1), 0);
  EXPECT_EQ(g4set_beep(1), 1);
  keys({kEnter, kUp, kEnter, kEnter});
  g4read_form();
  EXPECT_EQ(screen.bells(), 4);
  EXPECT_EQ(screen.output(1), std::string(4, '\7'));
}

// Delimiters and colour apply to fields placed afterwards, so the first field keeps its brackets
// and 0x4F although both are changed before the form runs. The brackets lie one column outside the
// text, at 4 and 7, in the window's own colour.
TEST_F(GetTest, ColoursAndDelimiters) {
  char a[] = "AB", b[] = "CD";
  w4set_colour(0x1E);
  g4set_delimiters("[]");
  g4set_colour(0x4F);
  g4add_text(1, 5, a);
  g4set_delimiters(nullptr);
  g4set_colour(0x70);
  g4add_text(2, 5, b);
  std::vector<int> attrs;
  screen.on_key = [&](int reads) {
    if (reads == 0) attrs = {screen.attr(kTop + 1, kLeft + 5), screen.attr(kTop + 1, kLeft + 4)};
  };
  keys({kEnter, kEnter});
  g4read_form();
  EXPECT_EQ(shown(1, 4, 4), "[AB]");
  EXPECT_EQ(screen.attr(kTop + 1, kLeft + 4), 0x1E);
  EXPECT_EQ(screen.attr(kTop + 1, kLeft + 5), 0x4F);
  EXPECT_EQ(screen.attr(kTop + 1, kLeft + 7), 0x1E);
  EXPECT_EQ(shown(2, 4, 4), " CD ");
  EXPECT_EQ(screen.attr(kTop + 2, kLeft + 5), 0x70);
  EXPECT_EQ(attrs, (std::vector<int>{0x4F, 0x1E}));
  EXPECT_EQ(w4set_colour(-1), 0x1E);  // the window's colour is set back
}

// The fields overlap on columns 1 and 2; drawing them in the order placed would leave "ABBA".
TEST_F(GetTest, ShowAllDrawsFromTheLastFieldToTheFirst) {
  char a[] = "AAAA", b[] = "BB";
  g4add_text(0, 0, a);
  g4add_text(0, 1, b);
  g4show_all();
  EXPECT_EQ(shown(0, 0, 4), "AAAA");  // the first placed is drawn last
}

TEST_F(GetTest, SettingsWithoutAFieldDoNothing) {
  g4set_picture("999");
  g4set_message("x");
  g4set_width(3, 3);
  g4all_upper();
  g4set_check(refuse_first);
  g4set_key_routine(scripted, 1);
  EXPECT_EQ(g4first_field(win), -1);
  EXPECT_EQ(g4read_form(), 0);
}

// The sixth digit fills the picture and so leaves the field, which opens the box; the wait after
// six reads is the box's own. After its key the cursor is back at column 0, and the new digits
// overwrite the old. The stored text is compared from its third character, leaving out the
// century.
TEST_F(GetTest, IllegalDateKeepsTheUserOnTheField) {
  char d[] = "        ";
  g4add_date(0, 0, d);
  std::string box, stored_at_box;
  int col_after = -1;
  screen.on_key = [&](int reads) {
    if (reads == 6) {
      box = screen.screen_text();
      stored_at_box = std::string(d, 8);
    }
    if (reads == 7) col_after = screen.cursor_col() - kLeft;
  };
  keys(K("321391"));
  keys({' '});  // the box's key
  keys(K("311291"));
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_NE(box.find(" Illegal Date: "), std::string::npos) << box;
  EXPECT_NE(box.find("32/13/91"), std::string::npos) << box;
  EXPECT_EQ(stored_at_box.substr(2), "911332");  // the illegal date is stored
  EXPECT_EQ(col_after, 0);
  EXPECT_EQ(std::string(d), "19911231");
  EXPECT_EQ(shown(0, 0, 8), "31/12/91");
}

TEST_F(GetTest, IllegalDateLeftWithEsc) {
  char d[] = "19911231";
  g4add_date(0, 0, d);
  keys(K("3213"));
  keys({kEsc});
  EXPECT_EQ(g4read_form(), kEsc);
  EXPECT_EQ(std::string(d), "19911332");
  EXPECT_EQ(screen.key_reads(), 5);  // no box
}

// A character code page 437 cannot hold, typed: the cursor stays, the field
// message line says why nothing was typed, and the field's own message is
// back with the next key.
TEST_F(GetTest, CharacterNotInCodePageSaidOnTheMessageLine) {
  char a[] = "ABCD", b[] = "    ";
  g4add_text(0, 3, a);
  g4set_message("Enter the name");
  g4add_text(1, 3, b);
  int col_before = -1, col_after = -1;
  std::string line_after, line_next, line_other_field;
  screen.on_key = [&](int reads) {
    if (reads == 1) col_before = screen.cursor_col();
    if (reads == 2) {
      col_after = screen.cursor_col();
      line_after = screen.row_text(24);
    }
    if (reads == 3) line_next = screen.row_text(24);
    if (reads == 5) line_other_field = screen.row_text(24);
  };
  keys({'x', kNotInCodePage, 'y', kEnter, kNotInCodePage, kEnter});
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_EQ(col_after, col_before);
  EXPECT_EQ(line_after.rfind("That character cannot be stored", 0), 0u) << line_after;
  const std::size_t said = std::strlen(
      "That character cannot be stored: the files hold code page 437 text only");
  EXPECT_EQ(line_next.substr(0, said), "Enter the name" + std::string(said - 14, ' '));
  EXPECT_EQ(line_other_field.rfind("That character cannot be stored", 0), 0u);
  EXPECT_EQ(std::string(a), "xyCD");
  EXPECT_EQ(std::string(b), "    ");
  EXPECT_EQ(screen.bells(), 2);
  EXPECT_EQ(screen.row_text(24).substr(0, said), std::string(said, ' '));  // cleared at the end
}

// A date with its day, month or year (or a four-digit year's century) left
// blank, or with a blank after a digit of one, is refused with the
// illegal-date box, not completed with zeros; the field keeps the date it
// held, also when the form is then left with Esc.
struct PartDateCase {
  const char* name;
  const char* held;
  const char* picture;  // nullptr: "DD/MM/YY"
  std::vector<int> keys;
  const char* box_line;
};

void PrintTo(const PartDateCase& c, std::ostream* os) { *os << c.name; }

class PartDateTest : public GetTest, public ::testing::WithParamInterface<PartDateCase> {};

TEST_P(PartDateTest, RefusedWithTheBoxAndNotStored) {
  const PartDateCase& c = GetParam();
  char d[9];
  std::string(c.held).copy(d, 8);
  d[8] = 0;
  g4add_date(0, 0, d);
  if (c.picture) g4set_picture(c.picture);
  const int box_read = static_cast<int>(c.keys.size());
  std::string box, stored_at_box;
  screen.on_key = [&](int reads) {
    if (reads == box_read) {
      box = screen.screen_text();
      stored_at_box = std::string(d, 8);
    }
  };
  keys(c.keys);
  keys({' ', kEsc});  // the box's key, then leave
  EXPECT_EQ(g4read_form(), kEsc);
  EXPECT_NE(box.find(" Illegal Date: "), std::string::npos) << box;
  EXPECT_NE(box.find(c.box_line), std::string::npos) << box;
  EXPECT_EQ(stored_at_box, c.held);
  EXPECT_EQ(std::string(d, 8), c.held);
  EXPECT_EQ(screen.keys_left(), 0u);
}

const PartDateCase kPartDateCases[] = {
    {"year blank", "        ", nullptr, K("0102") + std::vector<int>{kEnter}, "01/02/  "},
    {"day blank", "19911231", nullptr, std::vector<int>{ctrl('y'), kRight, kRight} + K("0291"),
     "  /02/91"},
    {"month blank", "        ", nullptr, K("01") + std::vector<int>{kRight, kRight} + K("91"),
     "01/  /91"},
    {"century of a four-digit year blank", "        ", "DD/MM/CCYY",
     K("0102") + std::vector<int>{kRight, kRight} + K("91"), "01/02/  91"},
    // "1" and Right would be day 10.
    {"day typed short", "        ", nullptr, K("1") + std::vector<int>{kRight} + K("0291"),
     "1 /02/91"},
    // A blank after a whole part only passes to the next; the year is
    // still blank.
    {"parts typed with blanks between, the year left blank", "        ", nullptr,
     K("30 12 ") + std::vector<int>{kEnter}, "30/12/  "},
    {"a blank after a day typed short", "        ", nullptr, K("1 12 90"), "1 /12/90"},
    {"month typed short", "        ", nullptr, K("011") + std::vector<int>{kRight} + K("91"),
     "01/1 /91"},
    // The blank after "1 " is typed into the month, not passed over.
    {"a blank after a part typed short", "        ", nullptr, K("1  2 9"), "1 / 2/ 9"},
    {"year typed short", "        ", nullptr, K("01029") + std::vector<int>{kEnter}, "01/02/9 "},
};

INSTANTIATE_TEST_SUITE_P(Dates, PartDateTest, ::testing::ValuesIn(kPartDateCases));

TEST_F(GetTest, PartDateCorrectedIsStored) {
  char d[] = "        ";
  g4add_date(0, 0, d);
  keys(K("0102"));
  keys({kEnter, ' '});  // the box, and its key
  keys(K("010291"));
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_EQ(std::string(d), "19910201");
  EXPECT_EQ(shown(0, 0, 8), "01/02/91");
}

// A blank or '/' typed right after a whole day or month passes to the next
// part, as the ledger's hint "30 12 90" shows the typing; anywhere else a
// blank is typed as before.
TEST_F(GetTest, ABlankOrSlashAfterAWholePartPassesToTheNext) {
  struct Case {
    const char* what;
    const char* held;
    std::vector<int> typed;
    const char* stored;
  } cases[] = {
      {"blanks between the parts", "        ", K("30 12 90"), "19901230"},
      {"slashes between the parts", "        ", K("30/12/90"), "19901230"},
      {"over a held date", "19911231", K("01 02 91"), "19910201"},
      {"after the month only", "        ", K("3012 90"), "19901230"},
      {"after the day only, then Enter keeps the held month and year", "19911231",
       K("30 ") + std::vector<int>{kEnter}, "19911230"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w4clear_rows(-1);
    char d[9];
    std::memcpy(d, c.held, 9);
    g4add_date(0, 0, d);
    keys(c.typed);
    EXPECT_EQ(g4read_form(), kEnter);
    EXPECT_EQ(std::string(d), c.stored);
    g4release_fields(w4current(-1));
  }
}

TEST_F(GetTest, DateBlankedWholeIsStoredBlank) {
  char d[] = "19911231";
  g4add_date(0, 0, d);
  keys(K("      "));  // typing the last position moves on
  EXPECT_EQ(g4read_form(), kEnter);
  EXPECT_EQ(std::string(d), "        ");
  EXPECT_EQ(screen.key_reads(), 6);  // no box
}

// Day 32 without a month opens the box at the first PgDn, and the space closes it. Home and Ctrl-Y
// then blank the whole field, and as a blank date is accepted, the second PgDn ends the form.
TEST_F(GetTest, IllegalDateAlsoStopsPgDn) {
  char d[] = "        ";
  g4add_date(0, 0, d);
  keys({'3', '2', kPgDn, ' ', kHome, ctrl('y'), kPgDn});
  EXPECT_EQ(g4read_form(), kPgDn);
  EXPECT_EQ(std::string(d), "        ");
}

}  // namespace

// Blanks typed into a date: two blanks where the first passed over the
// separator are blanks typed into the part, and a part one place wide is
// then full, the second going no further than it; a blank after a key
// that typed nothing is one blank.
TEST_F(GetTest, BlanksTypedIntoADate) {
  struct Case {
    const char* what;
    const char* picture;
    std::vector<int> keys;
    const char* shown;
  } cases[] = {
      {"two blanks fill a one-place part", "DD/M/YY", K("30  "), "30/ /91"},
      {"a blank after moving", "DD/MM/YY", {kRight, kHome, ' '}, " 1/12/91"},
      {"a blank inside a part", "DD/MM/YY", K("011 "), "01/1 /91"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w4clear_rows(-1);
    char d[] = "19911231";
    g4add_date(0, 0, d);
    g4set_picture(c.picture);
    const int at_esc = screen.key_reads() + static_cast<int>(c.keys.size());
    std::string typed;  // the field as the Esc is read
    screen.on_key = [&](int reads) {
      if (reads == at_esc) typed = shown(0, 0, static_cast<int>(std::strlen(c.shown)));
    };
    const int bells = screen.bells();
    keys(c.keys);
    keys({kEsc});
    EXPECT_EQ(g4read_form(), kEsc);
    EXPECT_EQ(typed, c.shown);
    EXPECT_EQ(screen.bells(), bells);
    screen.on_key = nullptr;
    g4release_fields(w4current(-1));
  }
}
