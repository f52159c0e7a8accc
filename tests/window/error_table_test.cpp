// The table of error numbers: each number shows its own description, and
// the numbers on either side of it none, so a number or a text that slipped
// in the table is seen.
#include <gtest/gtest.h>

#include "dbkit/window/error.h"

namespace {

// Gives the expected side of an exact lookup check. The test walks the rows in order, asks
// w4error_text for each number, compares the text character for character, and then asks for the
// numbers one below and one above, which must give null. A last loop tries numbers that belong to
// no row.
struct Entry {
  int number;
  const char* text;
};

// Rows must not hold consecutive numbers. The closest here are 5 apart, such as 330 and 335; a row
// 121 beside 120 would fail the neighbour checks of both.
constexpr Entry kTable[] = {
    {100, "Creating File"},
    {120, "Opening File"},
    {140, "Reading from File"},
    {150, "Seeking to File Position"},
    {160, "Writing to File"},
    {180, "Closing File"},
    {190, "Removing File"},
    {200, "File is not a Database:"},
    {240, "No Open Database"},
    {260, "Record Length is Too Large"},
    {270, "Unrecognized Field"},
    {300, "Building Index File"},
    {310, "Closing Index File"},
    {320, "File is not an Index File"},
    {330, "Index File is out of Date"},
    {335, "Index File Record does not Exist"},
    {340, "Key is not Unique"},
    {350, "Key Evaluates to Logical Result"},
    {360, "Key Length or Type has Changed"},
    {370, "Key Length over 100 Characters"},
    {380, "Seek on Database with no Index File"},
    {400, "Locking a File"},
    {450, "Unlocking a File"},
    {500, "Database not Located while Evaluating Expression"},
    {510, "Executing Null Expression"},
    {515, "Illegal Date"},
    {520, "Expecting \",\" or \")\" while Evaluating Expression"},
    {530, "Expression is not Complete"},
    {540, "Overflow while Evaluating Expression"},
    {550, "Parameter or Operator has the Wrong Type"},
    {560, "Right Bracket Missing in Expression"},
    {570, "Unrecognized Function in Expression"},
    {575, "Unrecognized Operator in Expression"},
    {580, "Unrecognized Value in Expression"},
    {590, "Unterminated String in Expression"},
    {595, "Wrong Number of Parameters in Expression"},
    {600, "Editing Memo File with Editor"},
    {620, "Memo File Name Inconsistency"},
    {640, "Memo File Entry is over 32767 Bytes"},
    {700, "Illegal Window Reference Number"},
    {800, "Illegal Related Database"},
    {820, "No Controlling Database"},
    {840, "Relating Databases"},
    {900, "Out of Memory"},
    {920, "Memory Allocation Error"},
    {950, "Overwritten Memory"},
    {1000, "Not Enough Memory to Sort"},
    {1010, "Too Many Records in Sort"},
};

TEST(ErrorTable, EveryNumberHasItsDescriptionAndItsNeighboursNone) {
  for (const Entry& e : kTable) {
    SCOPED_TRACE(e.number);
    const char* text = w4error_text(e.number);
    // Ends the test at the first missing number, so the rows after it are not compared.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, e.text);
    EXPECT_EQ(w4error_text(e.number - 1), nullptr);
    EXPECT_EQ(w4error_text(e.number + 1), nullptr);
  }
  // Covers zero, a known number with its sign turned (-120), both sides of the table's range (99
  // and 1011) and the largest 16-bit value.
  for (int n : {0, -120, 99, 1011, 32767}) EXPECT_EQ(w4error_text(n), nullptr) << n;
}

}  // namespace
