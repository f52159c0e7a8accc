// A report's output once it has stopped early and once it is closed: a
// stopped report writes and waits no more until its end begins, then the
// end's writes and waits go through; a walk whose move fails stops its
// report with the error it reported; a closed report writes nothing and
// leaves no window behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/virtual.h"
#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "dbkit/window/error.h"
#include "dbkit/window/window.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/file_bytes.h"
#include "tests/support/printer_refusals.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fio = dbkit::platform;

class ReportStop : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.make("report-stop"));
    w4reset_system();
    vp.set_errors_as_lines(true);
    previous_ = fio::set_platform(&vp);
    d4start();
  }
  void TearDown() override {
    fio::file_fault_clear();
    d4close_every();
    d4reset();
    fio::set_platform(previous_);
    w4reset_system();
    scratch_.remove();
  }
  dbkit::platform::VirtualPlatform vp;

 private:
  testfiles::ScratchDir scratch_;
  dbkit::platform::Platform* previous_ = nullptr;
};

TEST_F(ReportStop, StoppedReportWaitsAndWritesNoMoreUntilItsEnd) {
  R4Output out;
  ASSERT_EQ(r4report_open(out, R4Window{1, 0, 23, 79}, kR4ToScreen), 0);
  ASSERT_EQ(r4text(out, 1, 1, "first"), 0);
  r4quit(out);
  vp.clear_output();
  vp.push_keys({'a', 'b', 'c', 'd'});
  const int reads = vp.key_reads();
  EXPECT_EQ(r4text(out, 2, 1, "dropped"), -1);
  EXPECT_EQ(r4long(out, 2, 10, 42, 4), -1);
  EXPECT_EQ(r4pause_key(out), -1);
  EXPECT_EQ(r4pause_box(out, "Press a key"), -1);
  EXPECT_EQ(r4pause_box(out, "Title", "one", "two"), -1);
  EXPECT_EQ(r4screen_stop(out, "Press a key to go on"), -1);
  EXPECT_EQ(vp.key_reads(), reads) << "a stopped report waited for a key";
  EXPECT_EQ(vp.output(kR4Screen), "");

  // The end: a quit is no error, so no closing line; its waits go through.
  EXPECT_TRUE(r4report_end(out));
  EXPECT_EQ(vp.output(kR4Screen), "");
  EXPECT_EQ(r4pause_key(out), 'a');
  EXPECT_EQ(r4screen_stop(out, "End"), 'b');
  EXPECT_EQ(vp.output(kR4Screen), "\r\n End");
  EXPECT_EQ(r4pause_box(out, "Done"), 'c');
  r4close(out);
}

TEST_F(ReportStop, FailedMoveStopsTheWalkAndItsReportWithTheError) {
  const std::vector<dbfbytes::Field> fields = {{"NUM", 'N', 4}};
  std::string bytes = dbfbytes::head(fields, 3, 124, 1, 5);
  for (const char* n : {"1", "2", "3"}) bytes += dbfbytes::record(fields, {n});
  testfiles::write_file("N.DBF", bytes + '\x1A');
  ASSERT_GE(d4open_table("N"), 0);
  R4Output out;
  ASSERT_EQ(r4report_open(out, R4Window{1, 0, 23, 79}, kR4ToScreen), 0);
  R4Walk walk;
  ASSERT_EQ(r4walk_start(walk, 0, &out), 0);
  ASSERT_TRUE(r4walk_more(walk));
  ASSERT_EQ(r4walk_step(walk), 0);
  EXPECT_TRUE(r4walk_more(walk));
  EXPECT_FALSE(r4stopped(out));

  fio::file_fault_arm(fio::FileCall::read, 1, EIO);
  const int failed = r4walk_step(walk);
  EXPECT_LT(failed, 0);
  EXPECT_EQ(walk.failed, failed);
  EXPECT_FALSE(r4walk_more(walk));
  EXPECT_EQ(w4last_error(), 140);
  EXPECT_TRUE(r4stopped(out));
  EXPECT_EQ(out.stop, R4Stop::error);
  // Further steps move nothing and keep the first failure.
  const std::int32_t at = d4record_number();
  EXPECT_EQ(r4walk_step(walk), failed);
  EXPECT_EQ(d4record_number(), at);
  // The end writes the closing line naming the error.
  vp.clear_output();
  EXPECT_TRUE(r4report_end(out));
  const std::string shown = vp.output(kR4Screen);
  // On the next row at column 1.
  EXPECT_NE(shown.find("\r\n *** Report incomplete: error 140 Reading from File"), std::string::npos)
      << shown;
  r4close(out);
}

TEST_F(ReportStop, WalkForAStoppedReportDoesNotMove) {
  const std::vector<dbfbytes::Field> fields = {{"NUM", 'N', 4}};
  std::string bytes = dbfbytes::head(fields, 2, 124, 1, 5);
  for (const char* n : {"1", "2"}) bytes += dbfbytes::record(fields, {n});
  testfiles::write_file("N.DBF", bytes + '\x1A');
  ASSERT_GE(d4open_table("N"), 0);
  R4Output out;
  ASSERT_EQ(r4report_open(out, R4Window{1, 0, 23, 79}, kR4ToScreen), 0);
  R4Walk walk;
  ASSERT_EQ(r4walk_start(walk, 0, &out), 0);
  EXPECT_EQ(d4record_number(), 1);
  r4quit(out);
  EXPECT_FALSE(r4walk_more(walk));
  EXPECT_EQ(r4walk_step(walk), 0);
  EXPECT_EQ(d4record_number(), 1);
  EXPECT_EQ(walk.failed, 0);
  r4close(out);
}

// A printer file that takes the check but not the report's bytes (it
// cannot grow past a few bytes, as a disk that fills): closing the report
// says so, rather than return as if it had printed.
TEST_F(ReportStop, CloseReportsPrintedBytesThePrinterFileRefused) {
  vp.printer_file(true);
  const int windows = w4windows_in_use();
  R4Output out;
  {
    printertest::FileSizeLimit full(16);
    ASSERT_EQ(r4report_open(out, R4Window{1, 0, 23, 120}, kR4ToPrinter), 0);
    for (int row = 1; row <= 4; ++row) r4text(out, row, 1, "a line of the printed report");
    EXPECT_EQ(w4last_error(), 0) << "nothing is said while the report runs";
    r4close(out);
  }
  EXPECT_EQ(w4last_error(), 160);
  ASSERT_FALSE(vp.error_lines().empty());
  const std::string& line = vp.error_lines().back();
  EXPECT_NE(line.find("PRINTER.PRN"), std::string::npos) << line;
  EXPECT_NE(line.find("File too large"), std::string::npos) << line;
  EXPECT_EQ(w4windows_in_use(), windows);
}

TEST_F(ReportStop, ClosedReportLeavesNoWindowAndWritesNothing) {
  const int windows = w4windows_in_use();
  R4Output out;
  ASSERT_EQ(r4report_open(out, R4Window{1, 0, 23, 79}, kR4ToScreen), 0);
  ASSERT_EQ(r4text(out, 3, 1, "line"), 0);
  EXPECT_EQ(r4row(out), 3);
  r4close(out);
  EXPECT_EQ(out.window, -1);
  EXPECT_EQ(out.handle, -1);
  EXPECT_EQ(out.row_base, 0);
  EXPECT_EQ(w4windows_in_use(), windows);
  vp.clear_output();
  EXPECT_EQ(r4text(out, 4, 1, "late"), -1);
  EXPECT_EQ(r4row(out), 0);
  EXPECT_EQ(r4col(out), 0);
  r4close(out);  // a second close does nothing
  EXPECT_EQ(w4windows_in_use(), windows);
  EXPECT_EQ(vp.output(kR4Screen), "");
}

}  // namespace
