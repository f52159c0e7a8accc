// The walks a report makes over a table in an index: a range of numbers
// visits the records whose number lies in it, in key order, each with the
// number of the record read before it (passed over or not), and stops past
// the range's end; a printed report whose printer file cannot be written
// never opens its window.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/platform/virtual.h"
#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

class ReportWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.make("report-walk"));
    w4reset_system();
    vp.set_errors_as_lines(true);
    previous_ = dbkit::platform::set_platform(&vp);
    d4start();
  }
  void TearDown() override {
    d4close_every();
    d4reset();
    dbkit::platform::set_platform(previous_);
    w4reset_system();
    scratch_.remove();
  }
  // Table N.DBF of the numbers in record order, with index N.NDX on them.
  void make_numbers(const std::vector<int>& numbers) {
    const std::vector<dbfbytes::Field> fields = {{"NUM", 'N', 4}};
    std::string bytes = dbfbytes::head(fields, static_cast<std::uint32_t>(numbers.size()), 124, 1, 5);
    for (int n : numbers) bytes += dbfbytes::record(fields, {std::to_string(n)});
    bytes += '\x1A';
    testfiles::write_file("N.DBF", bytes);
    table = d4open_table("N");
    ASSERT_GE(table, 0);
    index = i4create_file("N", "NUM", 0);
    ASSERT_GE(index, 0);
    field = f4ref("NUM");
    ASSERT_GE(field, 0);
  }
  dbkit::platform::VirtualPlatform vp;
  std::int16_t table = -1, index = -1;
  std::int32_t field = -1;

 private:
  testfiles::ScratchDir scratch_;
  dbkit::platform::Platform* previous_ = nullptr;
};

TEST_F(ReportWalk, RangeVisitsItsNumbersInKeyOrderWithThePreviousOne) {
  make_numbers({5, 1, 9, 3, 7, 3});
  struct Case {
    bool every;
    int from, to;
    std::vector<int> numbers, previous;
  };
  const Case cases[] = {
      {true, 0, 0, {1, 3, 3, 5, 7, 9}, {0, 1, 3, 3, 5, 7}},
      {false, 3, 7, {3, 3, 5, 7}, {0, 3, 3, 5}},
      // 3 is read and passed over: it is the previous number of 5.
      {false, 4, 8, {5, 7}, {3, 5}},
      {false, 4, 4, {}, {}},
      {false, 10, 20, {}, {}},
      {false, -5, 1, {1}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    R4RangeWalk walk;
    if (c.every)
      r4range_every(walk, table, index, field, nullptr);
    else
      r4range_start(walk, table, index, field, c.from, c.to, nullptr);
    std::vector<int> numbers, previous;
    while (r4range_next(walk)) {
      numbers.push_back(walk.number);
      previous.push_back(walk.previous);
      ASSERT_LT(numbers.size(), 10u) << "the walk does not end";
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(previous, c.previous);
    EXPECT_EQ(walk.walk.failed, 0);
    EXPECT_FALSE(r4range_next(walk)) << "a walk that is over stays over";
  }
}

TEST_F(ReportWalk, RangeWalkGoesOnInItsTableWhenTheBodyMadeAnotherCurrent) {
  const std::vector<dbfbytes::Field> fields = {{"NUM", 'N', 4}};
  std::string other = dbfbytes::head(fields, 2, 124, 1, 5);
  for (const char* n : {"80", "90"}) other += dbfbytes::record(fields, {n});
  testfiles::write_file("O.DBF", other + '\x1A');
  make_numbers({5, 1, 9, 3});
  const std::int16_t o = d4open_table("O");
  ASSERT_GE(o, 0);
  R4RangeWalk walk;
  r4range_every(walk, table, index, field, nullptr);
  std::vector<int> numbers;
  while (r4range_next(walk)) {
    numbers.push_back(walk.number);
    // The body looks something up in the other table.
    d4current(o);
    d4first();
    ASSERT_LT(numbers.size(), 10u) << "the walk does not end";
  }
  EXPECT_EQ(numbers, (std::vector<int>{1, 3, 5, 9}));
}

TEST_F(ReportWalk, PrintedReportRefusedWhenThePrinterFileCannotBeWritten) {
  const int windows = w4windows_in_use();
  // A printer file that can be written: the printed report opens on it.
  R4Output printed;
  ASSERT_EQ(r4report_open(printed, R4Window{1, 0, 23, 79}, kR4ToPrinter), 0);
  EXPECT_EQ(printed.handle, kR4Printer);
  EXPECT_EQ(w4last_error(), 0);
  r4close(printed);
  std::filesystem::remove("PRINTER.PRN");
  // A folder where the printer file would be: it cannot be appended to.
  std::filesystem::create_directory("PRINTER.PRN");
  R4Output out;
  EXPECT_EQ(r4report_open(out, R4Window{1, 0, 23, 79}, kR4ToPrinter), -1);
  EXPECT_EQ(w4last_error(), 160);
  EXPECT_EQ(out.window, -1);
  EXPECT_EQ(w4windows_in_use(), windows);
  EXPECT_EQ(vp.output(kR4Printer), "");
  // To the screen the same report opens.
  EXPECT_EQ(r4report_open(out, R4Window{1, 0, 23, 79}, kR4ToScreen), 0);
  EXPECT_GE(out.window, 0);
  EXPECT_EQ(out.handle, kR4Screen);
  r4close(out);
}

}  // namespace
