// A held printer whose 64 KiB of gathered bytes cannot be written when they
// go out: the write that filled the gathering says so, with the reason, and
// the failure is not handed out a second time.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "dbkit/platform/batch.h"
#include "tests/support/printer_refusals.h"
#include "tests/support/scratch_dir.h"

using namespace dbkit::platform;

TEST(HeldPrinter, TheWriteThatFillsTheGatheringReturnsTheFailedFlush) {
  testfiles::ScratchDir dir("dbkit-gather");
  printertest::FileSizeLimit full(4);
  BatchPlatform b;
  b.hold_printer(true);
  ASSERT_TRUE(b.write_device(4, std::string(1000, 'a')));
  EXPECT_FALSE(b.write_device(4, std::string(64 * 1024, 'b'))) << "the gathering went out and failed";
  EXPECT_EQ(b.device_failure().error, EFBIG);
  EXPECT_FALSE(b.take_printer_failure()) << "that write returned it";
  b.hold_printer(false);
  EXPECT_FALSE(b.take_printer_failure()) << "nothing gathered since";
}
