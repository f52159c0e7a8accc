// The shared platform services through the virtual and batch platforms:
// display memory and its cut, scrolling, the cursor, the teletype of handles
// 0 and 1, the printer file, refused handles, the virtual platform's queue and
// captures, and the batch platform's lines and exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbkit/platform/batch.h"
#include "dbkit/platform/file_io.h"
#include "dbkit/platform/keys.h"
#include "dbkit/platform/printer_file.h"
#include "dbkit/platform/virtual.h"
#include "tests/support/file_bytes.h"
#include "tests/support/printer_refusals.h"
#include "tests/support/scratch_dir.h"

using namespace dbkit::platform;

namespace {

// These tests drive a virtual or batch platform through the services a program would call, then
// compare what it recorded, wrote or threw. Screen tests send character and attribute byte pairs
// at byte offsets and read the cells back as text. The virtual platform keeps its results in
// memory, so its console output, error lines, lock waits and sleeps are checked by asking the
// object. Printer and batch output leaves the object, so those tests work in a temporary directory
// or redirect a file descriptor first. Exits are seen as exceptions or in a separate process.
std::vector<std::uint8_t> cells_of(const std::string& text, std::uint8_t attr) {
  std::vector<std::uint8_t> v;
  for (char c : text) {
    v.push_back(static_cast<std::uint8_t>(c));
    v.push_back(attr);
  }
  return v;
}

// Two bytes a cell and 80 cells a row: offset(24, 75) is (1920 + 75) * 2 = 3990. There is no range
// check, so a caller can form an offset off the screen.
int offset(int row, int col) { return (row * 80 + col) * 2; }

}  // namespace

TEST(DisplayMemory, WritesAndReadsAreCutAtTheEndOfRow25) {
  VirtualPlatform p;
  auto text = cells_of("ABCDEFGHIJ", 0x1E);
  // Ten cells need 20 bytes, but from column 75 only five cells are left on the last row, so A to
  // E are stored and F to J are dropped.
  p.write_cells(offset(24, 75), text);
  EXPECT_EQ(p.row_text(24, 75, 5), "ABCDE");
  EXPECT_EQ(p.attr(24, 79), 0x1E);
  EXPECT_EQ(p.ch(0, 0), 0) << "nothing wrapped to the top";

  // The 0xEE fill tells bytes the read supplied from bytes it left alone. From column 78 two cells
  // remain, so only indexes 0 to 3 may change.
  std::vector<std::uint8_t> back(20, 0xEE);
  p.read_cells(offset(24, 78), back);
  EXPECT_EQ(back[0], 'D');
  EXPECT_EQ(back[2], 'E');
  EXPECT_EQ(back[4], 0xEE) << "bytes past the screen are left alone";

  // Offsets outside display memory do nothing.
  p.write_cells(kScreenBytes, text);
  // From -2 the second cell of the text would land on row 0, column 0. The 0 found there shows
  // that the whole write is dropped, not just its first cell.
  p.write_cells(-2, text);
  EXPECT_EQ(p.ch(0, 0), 0);
  EXPECT_GT(p.display_changes(), 0);
}

TEST(DisplayMemory, ScrollRectMovesOnlyTheRectangle) {
  VirtualPlatform p;
  // Each row is filled with its own digit, so a digit found later tells which row it came from.
  for (int r = 0; r < 6; ++r) p.write_cells(offset(r, 0), cells_of(std::string(10, char('0' + r)), 7));
  // Up by 1 in rows 1-4, columns 2-5.
  p.scroll_rect(1, 2, 4, 5, 1, 0x1E);
  EXPECT_EQ(p.row_text(1, 0, 10), "1122221111");
  EXPECT_EQ(p.row_text(3, 0, 10), "3344443333");
  EXPECT_EQ(p.row_text(4, 0, 10), "44    4444");
  EXPECT_EQ(p.attr(4, 2), 0x1E);
  EXPECT_EQ(p.attr(4, 6), 7);
  EXPECT_EQ(p.row_text(0, 0, 10), "0000000000");
  EXPECT_EQ(p.row_text(5, 0, 10), "5555555555");
  // Down by 2.
  p.scroll_rect(1, 2, 4, 5, -2, 0x20);
  // Rows 3 and 4 receive what the first scroll left in rows 1 and 2, that is 2222 and 3333. The
  // two rows vacated at the top take the new attribute.
  EXPECT_EQ(p.row_text(1, 0, 10), "11    1111");
  EXPECT_EQ(p.row_text(2, 0, 10), "22    2222");
  EXPECT_EQ(p.row_text(3, 0, 10), "3322223333");
  EXPECT_EQ(p.row_text(4, 0, 10), "4433334444");
  EXPECT_EQ(p.attr(1, 3), 0x20);
  // 0 and counts of the height or more clear.
  for (int lines : {0, 4, 9, -4}) {
    // An x inside the rectangle gives every pass something to clear. The rectangle is four rows
    // high, so 4 and -4 are the smallest counts that leave nothing to move.
    p.write_cells(offset(2, 3), cells_of("x", 7));
    p.scroll_rect(1, 2, 4, 5, lines, 0x30);
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(p.row_text(r, 2, 4), "    ") << lines;
    EXPECT_EQ(p.attr(3, 4), 0x30);
  }
  // The whole screen, rectangles past the edges clipped.
  p.scroll_rect(-3, -3, 99, 199, 0, 7);
  // Cells never written hold 0, so spaces here prove that the clipped rectangle still reached the
  // last row.
  EXPECT_EQ(p.row_text(24), std::string(80, ' '));
}

TEST(DisplayMemory, CursorOffTheScreenIsHidden) {
  VirtualPlatform p;
  p.set_cursor(23, 0);
  EXPECT_TRUE(p.cursor_visible());
  // Each pair is just past one edge: below, above, right and left.
  for (auto [r, c] : std::vector<std::pair<int, int>>{{25, 0}, {-1, 5}, {3, 80}, {3, -1}}) {
    p.set_cursor(r, c);
    EXPECT_FALSE(p.cursor_visible()) << r << "," << c;
  }
  p.set_cursor_shape(0, 7);
  EXPECT_EQ(p.cursor_first_line(), 0);
  EXPECT_EQ(p.cursor_last_line(), 7);
}

TEST(Teletype, LineEndsBackspaceBellAndFormFeed) {
  VirtualPlatform p;
  p.set_cursor(10, 10);
  ASSERT_TRUE(p.write_device(1, "ab\r\ncd\bX\a"));
  EXPECT_EQ(p.row_text(0, 0, 3), "ab" + std::string(1, '\0'));
  EXPECT_EQ(p.row_text(1, 0, 3), std::string("cX") + '\0');
  EXPECT_EQ(p.attr(0, 0), 7);
  EXPECT_EQ(p.bells(), 1);
  EXPECT_EQ(p.console_row(), 1);
  EXPECT_EQ(p.console_col(), 2);
  // The hardware cursor follows the console: it stands
  // where the next byte goes, whatever a window left it at.
  EXPECT_EQ(p.cursor_row(), 1);
  EXPECT_EQ(p.cursor_col(), 2);
  EXPECT_TRUE(p.cursor_visible());
  EXPECT_EQ(p.output(1), "ab\r\ncd\bX\a");

  // Handle 0 shares the same console cursor.
  ASSERT_TRUE(p.write_device(0, "!"));
  EXPECT_EQ(p.ch(1, 2), '!');
  EXPECT_EQ(p.output(0), "!");

  // Form feed clears to attribute 7 and homes.
  p.write_cells(offset(12, 4), cells_of("zz", 0x1E));
  ASSERT_TRUE(p.write_device(1, "\f"));
  EXPECT_EQ(p.row_text(12), std::string(80, ' '));
  EXPECT_EQ(p.attr(12, 4), 7);
  EXPECT_EQ(p.console_row(), 0);
  EXPECT_EQ(p.console_col(), 0);
  EXPECT_EQ(p.cursor_row(), 0);
  EXPECT_EQ(p.cursor_col(), 0);
  p.write_device(1, "\b");
  EXPECT_EQ(p.console_col(), 0) << "backspace stops at column 0";
}

TEST(Teletype, LineFeedOnTheLastRowScrollsAndLongLinesWrap) {
  VirtualPlatform p;
  std::string report;
  // The first 24 line feeds bring the cursor down to row 24; the other six each scroll the screen
  // by one row.
  for (int i = 0; i < 30; ++i) report += "line " + std::to_string(i) + "\r\n";
  p.write_device(1, report);
  // 30 lines and a final line end on 25 rows: line 6 is at the top, the
  // last row is blank and holds the console cursor.
  EXPECT_EQ(p.row_text(0, 0, 6), "line 6");
  EXPECT_EQ(p.row_text(23, 0, 7), "line 29");
  EXPECT_EQ(p.row_text(24), std::string(80, ' '));
  EXPECT_EQ(p.console_row(), 24);

  p.home_console();
  p.write_device(1, std::string(85, 'w'));
  EXPECT_EQ(p.row_text(0), std::string(80, 'w'));
  // Home does not clear: the rest of the old row 1 ("line 7") stays.
  EXPECT_EQ(p.row_text(1, 0, 6), "wwwww7");
  EXPECT_EQ(p.console_row(), 1);
  EXPECT_EQ(p.console_col(), 5);
}

TEST(Devices, PrinterAppendsToPrinterPrnAndOtherHandlesAreRefused) {
  testfiles::ScratchDir dir("dbkit-plat");
  VirtualPlatform p;
  p.printer_file(true);
  ASSERT_TRUE(p.write_device(4, "first\r\n"));
  ASSERT_TRUE(p.write_device(4, std::string("\x0c\x00\xff", 3)));
  EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), std::string("first\r\n\x0c\x00\xff", 10));
  EXPECT_EQ(p.output(4), std::string("first\r\n\x0c\x00\xff", 10));
  EXPECT_EQ(p.row_text(0, 0, 5), std::string(5, '\0')) << "printer bytes are not on screen";

  // A later platform appends, never truncates.
  VirtualPlatform q;
  q.printer_file(true);
  q.write_device(4, "more");
  EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), std::string("first\r\n\x0c\x00\xffmore", 14));

  for (int h : {-1, 2, 3, 5, 99}) {
    EXPECT_FALSE(p.write_device(h, "x")) << h;
    EXPECT_EQ(p.output(h), "") << h;
  }
}

// A held printer gathers its bytes: nothing reaches the file until a flush,
// 64 KiB gathered, or the end of the hold; the bytes land in the file that
// was current when the first of them was sent, even when the current
// directory has changed since.
TEST(Devices, HeldPrinterGathersAndWritesAtFlushAtTheLimitAndAtTheEndOfTheHold) {
  testfiles::ScratchDir dir("dbkit-plat");
  VirtualPlatform p;
  p.printer_file(true);
  p.hold_printer(true);
  ASSERT_TRUE(p.write_device(4, "line 1\r\n"));
  EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), "") << "gathered, not yet written";
  ASSERT_TRUE(p.flush_printer());
  EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), "line 1\r\n");

  ASSERT_TRUE(p.write_device(4, "line 2\f"));
  std::filesystem::create_directory("elsewhere");
  std::filesystem::current_path("elsewhere");
  p.hold_printer(false);
  std::filesystem::current_path("..");
  EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), "line 1\r\nline 2\f");
  EXPECT_FALSE(std::filesystem::exists("elsewhere/PRINTER.PRN"));

  // Not held: at once, as before.
  ASSERT_TRUE(p.write_device(4, "x"));
  EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), "line 1\r\nline 2\fx");

  // Held, 64 KiB gathered go out without a flush.
  p.hold_printer(true);
  const std::string block(1024, 'b');
  for (int i = 0; i < 64; ++i) ASSERT_TRUE(p.write_device(4, block));
  EXPECT_EQ(testfiles::read_file("PRINTER.PRN").size(), 8u + 7u + 1u + 64u * 1024u);
  p.hold_printer(false);
  EXPECT_EQ(p.output(4).size(), 8u + 7u + 1u + 64u * 1024u);
}

// A held printer whose file cannot be opened says so at the write, with the
// reason.
TEST(Devices, HeldPrinterRefusedWhenTheFileCannotBeOpened) {
  testfiles::ScratchDir dir("dbkit-plat");
  std::filesystem::create_directory("PRINTER.PRN");
  BatchPlatform b;
  b.hold_printer(true);
  EXPECT_FALSE(b.write_device(4, "lost"));
  b.hold_printer(false);
  EXPECT_EQ(b.device_failure().error, EISDIR);
  EXPECT_STREQ(b.device_failure().file, "PRINTER.PRN");
  EXPECT_FALSE(b.take_printer_failure()) << "the write itself returned the failure";
}

// A flush that fails (a full device) is returned by the next printer write,
// or, when none follows, taken once by whoever asks.
TEST(Devices, HeldPrinterFlushThatFailsIsReturnedByTheNextWriteOrTakenOnce) {
  testfiles::ScratchDir dir("dbkit-plat");
  // A printer file that fills up after 4 bytes, as a full disk does.
  printertest::FileSizeLimit full(4);
  BatchPlatform b;
  b.hold_printer(true);
  ASSERT_TRUE(b.write_device(4, "gathered"));
  EXPECT_FALSE(b.flush_printer());
  EXPECT_FALSE(b.write_device(4, "next")) << "the next write returns the failed flush";
  EXPECT_EQ(b.device_failure().error, EFBIG);
  EXPECT_FALSE(b.take_printer_failure());

  ASSERT_TRUE(b.write_device(4, "more"));
  b.hold_printer(false);
  EXPECT_TRUE(b.take_printer_failure()) << "the flush at the end of the hold failed";
  EXPECT_FALSE(b.take_printer_failure()) << "once";
  EXPECT_EQ(b.device_failure().error, EFBIG);
}

// What stands at the printer file's name must be a regular file: a FIFO
// (which an ordinary open would wait on for good when nobody reads it), a
// device or a folder is refused at once with its reason; a symbolic link to
// a regular file is followed and the file appended to.
TEST(Devices, PrinterFileIsARegularFileOrALinkToOne) {
  testfiles::ScratchDir dir("dbkit-plat");
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    int result;
  };
  for (const Case& c : {Case{"fifo", -ESPIPE}, Case{"directory", -EISDIR}, Case{"device", -ENODEV}}) {
    SCOPED_TRACE(c.what);
    printertest::printer_file_is(c.what);
    EXPECT_EQ(dbkit::platform::printer_file_check(), c.result);
    BatchPlatform b;
    EXPECT_FALSE(b.write_device(4, "x")) << "a write is refused too, without waiting";
    EXPECT_EQ(b.device_failure().error, -c.result);
  }
  // A FIFO that something reads opens at once, and is refused all the same.
  printertest::printer_file_is("fifo");
  const int reader = ::open("PRINTER.PRN", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(dbkit::platform::printer_file_check(), -ESPIPE);
  ::close(reader);
  EXPECT_EQ(dbkit::platform::printer_file_reason(-ESPIPE), "Is a FIFO, not a regular file");
  EXPECT_EQ(dbkit::platform::printer_file_reason(-ENODEV), "Is a device, not a regular file");
  EXPECT_EQ(dbkit::platform::printer_file_reason(-EISDIR), "Is a directory");

  fs::remove_all("PRINTER.PRN");
  fs::create_directory("paper");
  testfiles::write_file("paper/out.prn", "before\f");
  fs::create_symlink("paper/out.prn", "PRINTER.PRN");
  EXPECT_EQ(dbkit::platform::printer_file_check(), 0);
  BatchPlatform b;
  EXPECT_TRUE(b.write_device(4, "page\f"));
  EXPECT_EQ(testfiles::read_file("paper/out.prn"), "before\fpage\f");
  EXPECT_TRUE(fs::is_symlink("PRINTER.PRN")) << "the link stays a link";
}

TEST(Devices, BatchPrinterToo) {
  testfiles::ScratchDir dir("dbkit-plat");
  BatchPlatform b;
  EXPECT_TRUE(b.write_device(4, "page 1\f"));
  EXPECT_TRUE(b.write_device(4, "page 2\f"));
  EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), "page 1\fpage 2\f");
  EXPECT_FALSE(b.write_device(2, "x"));
  EXPECT_FALSE(b.write_device(-1, "x"));
}

TEST(VirtualPlatform, KeysComeFromTheQueueAndRunningOutThrows) {
  VirtualPlatform p;
  p.push_keys({dbkit::keys::kUp, 13});
  // The byte 0x9C must come back as 156, not as a negative value from a signed char.
  p.push_text("a\x9c");
  EXPECT_EQ(p.read_key(), dbkit::keys::kUp);
  EXPECT_EQ(p.read_key(), 13);
  EXPECT_EQ(p.read_key(), 'a');
  EXPECT_EQ(p.read_key(), 156);
  EXPECT_EQ(p.keys_left(), 0u);
  try {
    p.read_key();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "virtual keyboard: out of keys");
  }
  // The read that threw is counted too: four keys and one failure.
  EXPECT_EQ(p.key_reads(), 5);
}

TEST(VirtualPlatform, ClockMemoryLocksErrorsAndExit) {
  VirtualPlatform p;
  p.set_clock(LocalTime{1999, 12, 31, 23, 59, 58});
  EXPECT_EQ(p.now().year, 1999);
  EXPECT_EQ(p.now().second, 58);
  p.set_free_memory(123456);
  EXPECT_EQ(p.free_memory(), 123456);
  p.lock_wait_started("INVEST2.DBF");
  p.sleep_seconds(1);
  p.sleep_seconds(1);
  EXPECT_EQ(p.lock_waits(), std::vector<std::string>{"INVEST2.DBF"});
  EXPECT_EQ(p.seconds_slept(), 2);
  p.error_line("error 120 Opening File: X.DBF");
  EXPECT_EQ(p.error_lines().size(), 1u);
  try {
    p.exit_process(3);
    FAIL();
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.status, 3);
  }
}

TEST(Platform, InstalledPlatformAndDefaultBatch) {
  Platform& def = platform();
  EXPECT_TRUE(def.reports_errors_as_lines()) << "the default is a batch platform";
  VirtualPlatform v;
  // The call returns the platform it replaces. Passing that back below restores it before v goes
  // out of scope, so no pointer to a dead object stays installed.
  Platform* before = set_platform(&v);
  EXPECT_EQ(&platform(), &v);
  EXPECT_EQ(set_platform(before), &v);
  EXPECT_EQ(&platform(), &def);
  set_platform(nullptr);
  EXPECT_EQ(&platform(), &def);
}

TEST(Platform, RealClockAndMemoryAreSane) {
  BatchPlatform b;
  LocalTime t = b.now();
  EXPECT_GE(t.year, 2020);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.second, 59);
  long long m = b.free_memory();
  EXPECT_GT(m, 0);
  EXPECT_LE(m, 999999) << "fits the six places of the memory line";
}

namespace {

// Runs `body` with file descriptor `fd` sent to a file and returns what was
// written there.
template <typename F>
std::string capture_fd(int fd, F body) {
  testfiles::ScratchDir dir("dbkit-plat");
  std::fflush(nullptr);
  int saved = ::dup(fd);
  std::FILE* f = std::fopen("capture.txt", "w+");
  ::dup2(::fileno(f), fd);
  body();
  std::fflush(nullptr);
  ::dup2(saved, fd);
  ::close(saved);
  std::fclose(f);
  return testfiles::read_file("capture.txt");
}

}  // namespace

TEST(BatchPlatform, LinesOnStandardErrorAndOutputOnStandardOutput) {
  BatchPlatform b;
  EXPECT_EQ(b.read_key(), 13);
  std::string err = capture_fd(2, [&] {
    b.error_line("error 120 Opening File: INVEST1.DBF");
    b.lock_wait_started("FCB2.DBF", 4242);
    b.lock_wait_ended();
    b.lock_wait_started("FCB3.DBF");
    b.lock_wait_ended();
    b.write_device(0, "console\r\n");
  });
  EXPECT_EQ(err,
            "error 120 Opening File: INVEST1.DBF\n"
            "waiting for lock on FCB2.DBF: in use by process 4242; Ctrl-C gives up\n"
            "waiting for lock on FCB3.DBF: in use by another program; Ctrl-C gives up\n"
            "console\r\n");
  std::string out = capture_fd(1, [&] { b.write_device(1, "report line\r\n"); });
  EXPECT_EQ(out, "report line\r\n");
}

TEST(BatchPlatform, ExitCanBeIntercepted) {
  BatchPlatform b;
  EXPECT_FALSE(b.intercepts_exit());
  b.intercept_exit(true);
  try {
    b.exit_process(1);
    FAIL();
  } catch (const ProcessExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  b.intercept_exit(false);
  // Interception is off again, so the call really ends a process. The check runs it in a child,
  // which keeps the test program alive.
  EXPECT_EXIT(b.exit_process(7), ::testing::ExitedWithCode(7), "");
}

TEST(BatchPlatform, CtrlCGivesUpALockWaitAndOnlyDuringIt) {
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGINT, nullptr, &before), 0);
  BatchPlatform b;
  capture_fd(2, [&] { b.lock_wait_started("FCB2.DBF", 4242); });
  ::raise(SIGINT);  // the process goes on: the wait takes it
  EXPECT_TRUE(b.lock_wait_pause());
  b.lock_wait_ended();
  struct sigaction after {};
  ASSERT_EQ(::sigaction(SIGINT, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "Ctrl-C ends the tool again after the wait";
}

TEST(LockHolder, TheProcessHoldingAnOpenFileDescriptionLockIsNamed) {
  testfiles::ScratchDir here("lock-holder");
  testfiles::write_file("HELD.DBF", std::string(64, ' '));
  const int mine = dbkit::platform::file_open("HELD.DBF", dbkit::platform::OpenHow::existing);
  ASSERT_GE(mine, 0);
  EXPECT_EQ(dbkit::platform::file_lock_holder(mine, 1000000000, 1), 0) << "nobody holds it";
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = dbkit::platform::file_open("HELD.DBF", dbkit::platform::OpenHow::existing);
    const bool ok = dbkit::platform::file_lock(fd, 1000000000, 1000000000).outcome ==
                    dbkit::platform::LockOutcome::granted;
    (void)!::write(ready[1], ok ? "y" : "n", 1);
    char c;
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(dbkit::platform::file_lock_holder(mine, 1000000005, 1), static_cast<long>(child));
  EXPECT_EQ(dbkit::platform::file_lock_holder(mine, 999999999, 1), 0) << "below the held range";
  (void)!::write(done[1], "x", 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(dbkit::platform::file_lock_holder(mine, 1000000005, 1), 0) << "let go at its end";
  // Another open of this process's own holds it: this process is named.
  const int other = dbkit::platform::file_open("HELD.DBF", dbkit::platform::OpenHow::existing);
  ASSERT_EQ(dbkit::platform::file_lock(other, 1000000000, 1).outcome,
            dbkit::platform::LockOutcome::granted);
  EXPECT_EQ(dbkit::platform::file_lock_holder(mine, 1000000000, 1), static_cast<long>(::getpid()));
  dbkit::platform::file_close(other);
  dbkit::platform::file_close(mine);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}
