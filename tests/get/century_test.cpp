// The century a date field gives a two-digit year typed under a picture
// without "C": the one that puts the year within 80 years before and 19
// years after today, whether the field held a date or not; a year left as
// the field showed it keeps its century.
#include <string>
#include <vector>

#include "dbkit/table/date.h"
#include "get_fixture.h"

namespace {

struct CenturyCase {
  int this_year;
  const char* held;     // eight characters CCYYMMDD
  const char* picture;  // nullptr: "DD/MM/YY"
  const char* typed;
  const char* stored;
};

void PrintTo(const CenturyCase& c, std::ostream* os) {
  *os << c.this_year << " " << c.held << " + " << c.typed;
}

class CenturyTest : public GetTest, public ::testing::WithParamInterface<CenturyCase> {};

TEST_P(CenturyTest, StoredCentury) {
  const CenturyCase& c = GetParam();
  screen.set_clock({c.this_year, 6, 30, 12, 0, 0});
  char date[9];
  std::string(c.held).copy(date, 8);
  date[8] = 0;
  g4add_date(0, 0, date);
  if (c.picture) g4set_picture(c.picture);
  screen.push_text(c.typed);
  screen.push_key(dbkit::keys::kEnter);  // for a text short of the picture
  g4read_form();
  EXPECT_EQ(std::string(date, 8), c.stored);
}

const CenturyCase kCenturyCases[] = {
    // Blank dates: the hundred years around today.
    {2026, "        ", nullptr, "010146", "19460101"},
    {2026, "        ", nullptr, "311245", "20451231"},
    {2026, "        ", nullptr, "010100", "20000101"},
    {2026, "        ", nullptr, "311299", "19991231"},
    {2100, "        ", nullptr, "010120", "20200101"},
    {2100, "        ", nullptr, "010119", "21190101"},
    {1990, "        ", nullptr, "010110", "19100101"},
    {1990, "        ", nullptr, "010109", "20090101"},
    // A date held: a year typed other than it was takes the window's
    // century too, so a mistyped year is corrected by retyping it.
    {2027, "19911231", nullptr, "311226", "20261231"},
    {2027, "19911231", nullptr, "311200", "20001231"},
    {2027, "19911231", nullptr, "311246", "20461231"},
    {2027, "19911231", nullptr, "311247", "19471231"},
    {2027, "20261231", nullptr, "311291", "19911231"},
    {2026, "20240115", nullptr, "150199", "19990115"},
    {2026, "19991231", nullptr, "010105", "20050101"},
    {2026, "20240115", "DD MMM YY", "15jan30", "20300115"},
    // The year as the field showed it keeps the century it had, retyped or
    // not.
    {2027, "19261231", nullptr, "311226", "19261231"},
    {2026, "18500101", nullptr, "020350", "18500302"},
    {2026, "20240229", nullptr, "28", "20240228"},
    // A picture with the century takes it from the text.
    {2026, "20240115", "DD/MM/CCYY", "01011905", "19050101"},
    // A blank text stores the blank date.
    {2026, "20240115", nullptr, "      ", "        "},
};

INSTANTIATE_TEST_SUITE_P(Dates, CenturyTest, ::testing::ValuesIn(kCenturyCases));

TEST(CenturyPicture, ConversionItselfStillGivesNineteen) {
  EXPECT_EQ(std::string(c4date_from_picture("31/12/05", "DD/MM/YY")), "19051231");
}

}  // namespace
