// Report rows on a device past the window's 16-bit row: a report that runs
// for tens of thousands of lines without a page break (to the screen, or
// to any destination that never breaks) keeps sending one line end a line,
// and its rows keep counting; a form feed starts them from 0 again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "dbkit/platform/virtual.h"
#include "dbkit/report/report.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

namespace {

class ReportRows : public ::testing::Test {
 protected:
  void SetUp() override {
    w4reset_system();
    previous_ = dbkit::platform::set_platform(&vp);
  }
  void TearDown() override {
    dbkit::platform::set_platform(previous_);
    w4reset_system();
  }
  dbkit::platform::VirtualPlatform vp;

 private:
  dbkit::platform::Platform* previous_ = nullptr;
};

std::size_t count(const std::string& s, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + part.size()))
    ++n;
  return n;
}

TEST_F(ReportRows, SeventyThousandLinesSendOneLineEndEachAndNoFormFeed) {
  R4Output out;
  ASSERT_EQ(r4open(out, 1, 0, 23, 120, kR4Printer), 0);
  constexpr int kLines = 70000;  // more than twice the 16-bit row
  std::string expected;
  for (int i = 1; i <= kLines; ++i) {
    const int row = r4next_row(out);
    ASSERT_EQ(row, i);
    // Two pieces on one row, the second placed by the row read before.
    r4text(out, row, 1, "L");
    r4long(out, row, 4, i % 1000, 3);
    char number[8];
    std::snprintf(number, sizeof number, "%3d", i % 1000);
    expected += std::string("\r\n L  ") + number;
  }
  // Rows written as a number of rows further on, as the reports do.
  r4text(out, r4row(out) + 3, 1, "END");
  expected += "\r\n\r\n\r\n END";
  EXPECT_EQ(r4row(out), kLines + 3);
  const std::string bytes = vp.output(kR4Printer);
  EXPECT_EQ(count(bytes, "\r\n"), static_cast<std::size_t>(kLines + 3));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 0);
  EXPECT_TRUE(bytes == expected) << "the bytes differ from " << kLines << " plain lines";

  // A form feed: rows start from 0 again, as at the top of a report.
  vp.clear_output();
  r4form_feed(out);
  EXPECT_EQ(r4row(out), 0);
  r4text(out, 1, 1, "P2");
  EXPECT_EQ(vp.output(kR4Printer), "\f\r\n P2");
  r4close(out);
}

}  // namespace
