// The amounts an export reads from a numeric field's stored text: exact
// hundredths, whole numbers, and the refusals (not a number, too many
// decimals, too large, not whole) that keep a wrong figure out of a journal.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/journal.h"

namespace {

TEST(JournalAmounts, StoredTextReadsAsExactHundredthsOrIsRefused) {
  struct Case {
    const char* stored;
    bool ok;
    std::int64_t cents;
    const char* why;
  } cases[] = {
      {"  -12.3 ", true, -1230, ""},
      {"1.500", true, 150, ""},
      {"        ", true, 0, ""},
      {"9000000000000", true, 900'000'000'000'000LL, ""},
      {"10000000000000", false, 0, "10000000000000 is too large"},
      {"1.005", false, 0, "1.005 has more than two decimals"},
      {"1.x5", false, 0, "\"1.x5\" is not a number"},
      {"1x", false, 0, "\"1x\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::int64_t cents = -1;
    std::string why;
    EXPECT_EQ(journal_cents(c.stored, cents, why), c.ok);
    EXPECT_EQ(why, c.why);
    if (c.ok) {
      EXPECT_EQ(cents, c.cents);
    }
  }
}

TEST(JournalAmounts, WholeNumbersRefuseAFraction) {
  struct Case {
    const char* stored;
    bool ok;
    std::int64_t value;
    const char* why;
  } cases[] = {
      {"  12.00", true, 12, ""},
      {"-7", true, -7, ""},
      {"12.50", false, 0, "12.50 is not a whole number"},
      {" 0.01", false, 0, "0.01 is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::int64_t value = -1;
    std::string why;
    EXPECT_EQ(journal_whole(c.stored, value, why), c.ok);
    EXPECT_EQ(why, c.why);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

}  // namespace
