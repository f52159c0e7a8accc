// Editing one field through keys: pictures and their codes, the cursor
// keys, insert mode, the decimal point, sideways scrolling, storing on leave
// and the key that ends the form, for every field type.
#include <cstring>
#include <string>
#include <vector>

#include "get_fixture.h"

using namespace dbkit::keys;

namespace {

// Gives one key per character, widened to int so that it can stand in one list with named keys
// such as kEnter.
std::vector<int> K(const std::string& s) { return {s.begin(), s.end()}; }
// Joins typed text and named keys into one sequence. The left operand is taken by value, so the
// caller's list is not changed. A braced list cannot be an operand of +, which is why the rows
// spell out std::vector<int>{kEnter}.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A field over character data (types C, N, D).
struct TextCase {
  const char* name;
  char type;
  const char* picture;
  // Also sets the size of the buffer being edited: the test adds just one NUL after these bytes.
  std::string data;  // initial bytes
  int input_width;   // 0: left to the field
  // When narrower than input_width the field scrolls: 10 and 4 take all of "ABCDEF" but show
  // "ABCD" once the field is left.
  int display_width;
  // Zero is a real setting here, so "not set" has to be negative.
  int decimals;      // -1: left to the field
  bool upper;
  // Must bring the form to its end. Typing the last position does that too: the six digits of
  // "311291" fill a date and end the form without an Enter in the list.
  std::vector<int> keys;
  // Only as many columns as this string has are compared. The row with a field of 60 columns gives
  // ten blanks and so checks just the first ten.
  std::string shown;   // the field on screen after the form
  // Compared over its own length, trailing blanks included, so it must not be longer than data and
  // its NUL.
  std::string stored;  // the data after the form
  // What g4read_form returns, which need not be the last key pressed: Tab, Down and Ctrl-B on the
  // only field give kEnter, while Ctrl-Q and Ctrl-W come back as their own codes, 17 and 23.
  int end_key;
  // Counts refused keys only, since the fixture turns the field-change beep off.
  int bells;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TextCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// GetTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TextFieldTest : public GetTest, public ::testing::WithParamInterface<TextCase> {};

// Runs one row as a form of a single field: place it, apply the row's settings, queue the keys,
// then compare the end key, the data, the screen and the bell count.
TEST_P(TextFieldTest, KeysGiveShownAndStoredText) {
  const TextCase& c = GetParam();
  // The form edits this buffer in place, so it has to outlive g4read_form and is compared
  // afterwards.
  std::vector<char> data(c.data.begin(), c.data.end());
  // g4add is given a pointer and no length; the NUL marks where the characters stop.
  data.push_back(0);
  G4Field* f = g4add(1, 2, data.data(), c.type);
  ASSERT_NE(f, nullptr);
  // The g4set_ calls and g4all_upper name no field and act on the one just placed, so they must
  // follow g4add.
  if (c.picture) g4set_picture(c.picture);
  g4set_width(static_cast<std::int16_t>(c.input_width),
              static_cast<std::int16_t>(c.display_width));
  if (c.decimals >= 0) f->decimals = static_cast<std::int16_t>(c.decimals);
  if (c.upper) g4all_upper();
  // Queued before the read, because g4read_form takes keys until the form ends and only then
  // returns.
  keys(c.keys);

  EXPECT_EQ(g4read_form(), c.end_key);
  // A form that ended too early would leave keys in the queue even if its text happened to match.
  EXPECT_EQ(screen.keys_left(), 0u);
  EXPECT_EQ(std::string(data.data(), c.stored.size()), c.stored);
  EXPECT_EQ(shown(1, 2, static_cast<int>(c.shown.size())), c.shown);
  EXPECT_EQ(screen.bells(), c.bells);
}

// A row in steps: LiteralsPassedByLeftAndRight starts with "12-34" under "99-99". Two Rights go
// from the 1 to the 3, jumping the dash; '9' makes "12-94" and moves on to the 4. Two Lefts go
// back to the 3 and, over the dash again, to the 2, where '7' gives "17-94". In
// PointMovesIntegerPart, "12." in eight columns with two decimals pushes 12 up against the point,
// giving three blanks and "12.00". Shown and stored differ where the display is narrower than the
// data: an input width of one shows "x" and leaves "BCD" stored behind it.
const TextCase kTextCases[] = {
    // Dates through the default picture "DD/MM/YY".
    {"DateTypedToItsEnd", 'D', nullptr, "        ", 0, 0, -1, false, K("311291"),
     "31/12/91", "19911231", kEnter, 0},
    {"DateLeftBlank", 'D', nullptr, "        ", 0, 0, -1, false, {kEnter},
     "  /  /  ", "        ", kEnter, 0},
    {"DateRefusesLetters", 'D', nullptr, "        ", 0, 0, -1, false, K("a311291"),
     "31/12/91", "19911231", kEnter, 1},
    {"DateLeadingBlanksAreZeros", 'D', nullptr, "        ", 0, 0, -1, false, K(" 1 291"),
     "01/02/91", "19910201", kEnter, 0},
    {"DateOverwrittenInPlace", 'D', nullptr, "19911231", 0, 0, -1, false,
     {kRight, '0', kEnter}, "30/12/91", "19911230", kEnter, 0},
    {"DateWithMonthName", 'D', "DD MMM YY", "        ", 0, 0, -1, false, K("311dec91"),
     "31 Dec 91", "19911231", kEnter, 1},
    {"DateWithCentury", 'D', "DD/MM/CCYY", "        ", 0, 0, -1, false, K("01011905"),
     "01/01/1905", "19050101", kEnter, 0},
    // Numbers.
    {"PointMovesIntegerPart", 'N', nullptr, "        ", 8, 8, 2, false,
     K("12.") + std::vector<int>{kEnter}, "   12.00", "   12.00", kEnter, 0},
    {"PointFirst", 'N', nullptr, "        ", 8, 8, 2, false, K(".5") + std::vector<int>{kEnter},
     "    0.50", "    0.50", kEnter, 0},
    {"StoredRightAligned", 'N', nullptr, "        ", 8, 8, 2, false,
     K("7") + std::vector<int>{kEnter}, "    7.00", "    7.00", kEnter, 0},
    {"DecimalsFromTheData", 'N', nullptr, "  1.5", 0, 0, -1, false,
     {kRight, kRight, '2', kEnter}, "  2.5", "  2.5", kEnter, 0},
    {"PointOfTheDefaultPicturePassedOver", 'N', nullptr, "   12.50", 0, 0, -1, false,
     {kRight, kRight, kRight, kRight, kRight, '7', kEnter}, "   12.70", "   12.70", kEnter, 0},
    {"PointRefusedWithoutDecimals", 'N', nullptr, "    ", 4, 4, -1, false,
     K(".1") + std::vector<int>{kEnter}, "   1", "   1", kEnter, 1},
    {"WideNumberKeptWhenPassedThrough", 'N', nullptr, std::string(55, ' ') + "12.50", 60, 60,
     -1, false, {kEnter}, "          ", std::string(55, ' ') + "12.50", kEnter, 0},
    {"NumericRefusesLetters", 'N', nullptr, "    ", 4, 4, -1, false,
     K("x-3") + std::vector<int>{kEnter}, "  -3", "  -3", kEnter, 1},
    // Characters and the picture codes.
    {"InsertModeShiftsTheRun", 'C', nullptr, "ABCD", 4, 0, -1, false,
     {kRight, kIns, 'x', kIns, kEnter}, "AxBC", "AxBC", kEnter, 0},
    {"PhonePicture", 'C', "(999) 999-9999", "              ", 0, 0, -1, false,
     K("a5551234567"), "(555) 123-4567", "(555) 123-4567", kEnter, 1},
    {"LiteralsPassedByLeftAndRight", 'C', "99-99", "12-34", 0, 0, -1, false,
     {kRight, kRight, '9', kLeft, kLeft, '7', kEnter}, "17-94", "17-94", kEnter, 0},
    {"UpperCaseCode", 'C', "!!!", "   ", 0, 0, -1, false, K("abc"), "ABC", "ABC", kEnter, 0},
    {"UpperCaseFlag", 'C', nullptr, "   ", 3, 0, -1, true, K("a1") + std::vector<int>{kEnter},
     "A1 ", "A1 ", kEnter, 0},
    {"HashCode", 'C', "####", "    ", 0, 0, -1, false, K("a+1 -"), "+1 -", "+1 -", kEnter, 1},
    {"LetterCode", 'C', "AAA", "   ", 0, 0, -1, false, K("a1bC"), "abC", "abC", kEnter, 1},
    {"LetterOrDigitCode", 'C', "NNN", "   ", 0, 0, -1, false, K("a-1b"), "a1b", "a1b", kEnter, 1},
    {"LogicalCode", 'C', "L", " ", 0, 0, -1, false, K("xy"), "Y", "Y", kEnter, 1},
    {"YesNoCode", 'C', "Y", " ", 0, 0, -1, false, K("qn"), "N", "N", kEnter, 1},
    {"AnyCode", 'C', "XX", "  ", 0, 0, -1, false, K("-%"), "-%", "-%", kEnter, 0},
    {"DateCodesRefusedOutsideDates", 'C', "CMD", "   ", 0, 0, -1, false,
     {'1', 'a', ' ', kEnter}, "   ", "   ", kEnter, 3},
    {"InputWidthOfOneEditsOnePlace", 'C', nullptr, "ABCD", 1, 0, -1, false, {'x'}, "x   ",
     "xBCD", kEnter, 0},
    {"MonthCodeRefusedOutsideDates", 'C', "M9", "  ", 0, 0, -1, false,
     {'1', 'a', kRight, '2'}, " 2", " 2", kEnter, 2},
    {"PastThePictureAnything", 'C', "9", "   ", 3, 0, -1, false, K("1a%"), "1a%", "1a%", kEnter, 0},
    // A character code page 437 cannot hold is refused with the bell and
    // types nothing, in any field and in insert mode too.
    {"NotInCodePageTypesNothing", 'C', nullptr, "ABCD", 4, 0, -1, false,
     {'x', kNotInCodePage, 'y', kEnter}, "xyCD", "xyCD", kEnter, 1},
    {"NotInCodePageInInsertMode", 'C', nullptr, "ABCD", 4, 0, -1, false,
     {kIns, kNotInCodePage, 'x', kIns, kEnter}, "xABC", "xABC", kEnter, 1},
    {"NotInCodePageInADate", 'D', nullptr, "        ", 0, 0, -1, false,
     K("31") + std::vector<int>{kNotInCodePage} + K("1291"), "31/12/91", "19911231", kEnter, 1},
    {"NotInCodePageInANumber", 'N', nullptr, "    ", 4, 4, -1, false,
     {kNotInCodePage, '7', kEnter}, "   7", "   7", kEnter, 1},
    // The cursor keys.
    {"DelPullsTheRunLeft", 'C', nullptr, "ABCD", 4, 0, -1, false, {kDel, kEnter},
     "BCD ", "BCD ", kEnter, 0},
    {"CtrlGIsDel", 'C', nullptr, "ABCD", 4, 0, -1, false, {kRight, ctrl('g'), kEnter},
     "ACD ", "ACD ", kEnter, 0},
    {"BackspaceDeletesBefore", 'C', nullptr, "ABCD", 4, 0, -1, false,
     {kRight, kRight, kBackspace, kEnter}, "ACD ", "ACD ", kEnter, 0},
    {"BackspaceAtTheStart", 'C', nullptr, "ABCD", 4, 0, -1, false, {kBackspace, kEnter},
     "ABCD", "ABCD", kEnter, 0},
    {"CtrlYBlanksTheRest", 'C', nullptr, "ABCD", 4, 0, -1, false,
     {kRight, ctrl('y'), kEnter}, "A   ", "A   ", kEnter, 0},
    {"EndAfterLastCharacter", 'C', nullptr, "AB  ", 4, 0, -1, false, {kEnd, 'x', kEnter},
     "ABx ", "ABx ", kEnter, 0},
    {"EndOnABlankField", 'C', nullptr, "    ", 4, 0, -1, false, {kEnd, 'x', kEnter}, "x   ",
     "x   ", kEnter, 0},
    {"EndOnAFullField", 'C', nullptr, "ABCD", 4, 0, -1, false, {ctrl('f'), 'x'},
     "ABCx", "ABCx", kEnter, 0},
    {"HomeAfterTyping", 'C', nullptr, "ABCD", 4, 0, -1, false,
     {'x', 'y', kHome, 'z', kEnter}, "zyCD", "zyCD", kEnter, 0},
    {"LeftAtTheStartStays", 'C', nullptr, "AB", 2, 0, -1, false, {kLeft, 'x', kEnter},
     "xB", "xB", kEnter, 0},
    {"RightStopsAtTheEnd", 'C', nullptr, "AB", 2, 0, -1, false, {kRight, ctrl('d'), 'x'},
     "Ax", "Ax", kEnter, 0},
    {"OtherControlKeysIgnored", 'C', nullptr, "AB", 2, 0, -1, false,
     {ctrl('k'), ctrl('p'), 'x', kEnter}, "xB", "xB", kEnter, 0},
    {"ScrollsSideways", 'C', nullptr, "          ", 10, 4, -1, false,
     K("ABCDEF") + std::vector<int>{kEnter}, "ABCD", "ABCDEF    ", kEnter, 0},
    // The keys that end a form of one field.
    {"TabEndsWithEnter", 'C', nullptr, "  ", 2, 0, -1, false, {'x', kTab}, "x ", "x ", kEnter, 0},
    {"DownEndsWithEnter", 'C', nullptr, "  ", 2, 0, -1, false, {'x', kDown}, "x ", "x ", kEnter, 0},
    {"CtrlBEndsWithEnter", 'C', nullptr, "  ", 2, 0, -1, false, {'x', ctrl('b')}, "x ", "x ",
     kEnter, 0},
    {"EscStores", 'C', nullptr, "  ", 2, 0, -1, false, {'x', kEsc}, "x ", "x ", kEsc, 0},
    {"CtrlQStores", 'C', nullptr, "  ", 2, 0, -1, false, {'x', ctrl('q')}, "x ", "x ", 17, 0},
    {"CtrlW", 'C', nullptr, "  ", 2, 0, -1, false, {'x', ctrl('w')}, "x ", "x ", 23, 0},
    {"PgDn", 'C', nullptr, "  ", 2, 0, -1, false, {'x', kPgDn}, "x ", "x ", kPgDn, 0},
    {"FunctionKey", 'C', nullptr, "  ", 2, 0, -1, false, {'x', kF10}, "x ", "x ", kF10, 0},
    {"UpOnTheOnlyFieldStays", 'C', nullptr, "  ", 2, 0, -1, false, {'x', kUp, 'y', kEnter},
     "y ", "y ", kEnter, 0},
};

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fields, TextFieldTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
