// The heading lines every report has: "Date & Time " at column 1 with the
// date as DD/MM/YY in ten characters after it and the time at column 25,
// and the user's name on the next row at column 1 in its width.
#include <gtest/gtest.h>

#include <string>

#include "dbkit/platform/virtual.h"
#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "dbkit/window/window.h"

namespace {

class ReportHeading : public ::testing::Test {
 protected:
  void SetUp() override {
    w4reset_system();
    vp.set_clock({2024, 3, 9, 14, 5, 7});
    previous_ = dbkit::platform::set_platform(&vp);
    d4start();
  }
  void TearDown() override {
    d4reset();
    dbkit::platform::set_platform(previous_);
    w4reset_system();
  }
  dbkit::platform::VirtualPlatform vp;

 private:
  dbkit::platform::Platform* previous_ = nullptr;
};

TEST_F(ReportHeading, DateTimeAndNameLinesInTheirColumns) {
  struct Case {
    const char* name;
    int width;
    const char* shown;
  };
  const Case cases[] = {
      {"A. User", 10, "A. User   "},
      {"A much longer name", 6, "A much"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    R4Output out;
    ASSERT_EQ(r4open(out, 1, 0, 23, 79, kR4Screen), 0);
    vp.clear_output();
    r4heading(out, c.name, c.width);
    EXPECT_EQ(vp.output(kR4Screen),
              std::string("\r\n Date & Time 09/03/24    14:05:07\r\n ") + c.shown);
    EXPECT_EQ(r4row(out), 2);
    r4close(out);
  }
}

}  // namespace
