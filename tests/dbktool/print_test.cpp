// dbktool print: the printer file converted from code page 437 to UTF-8
// byte for byte (--stdout), and what reaches lp: the converted text on its
// standard input and the options that fit the widest line and the longest
// page on one sheet, with a stand-in lp on PATH that records them; lp's
// failure and its absence end the command with lp's message.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/books_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

using testbooks::dbktool;

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.make("dbktool-print"));
    const char* path = getenv("PATH");
    path_ = path ? path : "";
  }
  void TearDown() override {
    setenv("PATH", path_.c_str(), 1);
    scratch_.remove();
  }
  // A stand-in lp in bin/, first on PATH: it keeps its arguments (one a
  // line) in lp.args and its standard input in lp.input, then says what
  // `body` says.
  void stand_in_lp(const std::string& body) {
    std::filesystem::create_directory("bin");
    const std::string here = std::filesystem::current_path().string();
    testfiles::write_file("bin/lp", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " + here +
                                        "/lp.args\ncat > " + here + "/lp.input\n" + body + "\n");
    chmod("bin/lp", 0755);
    setenv("PATH", (here + "/bin:" + path_).c_str(), 1);
  }
  testfiles::ScratchDir scratch_;
  std::string path_;
};

TEST_F(PrintTest, ConvertsCodePage437ToUtf8ByteForByte) {
  // Two pages: CR LF line ends, the pound sign (156), box lines (196, 179),
  // an accented letter (130), a control byte drawn as its glyph (ESC, 27),
  // a tab and a lone carriage return kept, form feeds kept.
  const std::string prn =
      "Debit \x9C" "12.50\r\n\xC4\xC4\xB3 Caf\x82\r\n\x1B" "E\tx\ry\r\n\f\r\nPage two\r\n\f";
  const std::string utf8 =
      "Debit \xC2\xA3" "12.50\n\xE2\x94\x80\xE2\x94\x80\xE2\x94\x82 Caf\xC3\xA9\n\xE2\x86\x90"
      "E\tx\ry\n\f\nPage two\n\f";
  testfiles::write_file("printer.prn", prn);  // found in any case of its letters
  testbooks::InitResult r = dbktool({"print", "--stdout"});
  EXPECT_EQ(r.status, 0) << joined(r.errors);
  EXPECT_EQ(r.out, utf8);
  testfiles::write_file("OTHER.TXT", prn);
  r = dbktool({"print", "OTHER.TXT", "--stdout"});
  EXPECT_EQ(r.out, utf8);
}

// The options for a text of a given width and page length, and the text
// lp is given.
TEST_F(PrintTest, SendsTheTextToLpWithOptionsThatFitItsWidestLineAndLongestPage) {
  stand_in_lp("echo 'request id is stand-in-1 (0 file(s))'");
  struct Case {
    int columns, lines;
    const char* options;
  } cases[] = {
      // Portrait: 7.77 inches across, 10.5 down.
      {60, 40, "-o\ncpi=10\n-o\nlpi=6\n"},
      {79, 66, "-o\ncpi=10.5\n-o\nlpi=6.5\n"},
      // Landscape over 80 columns: 10.5 inches across, 7.77 down.
      {81, 40, "-o\nlandscape\n-o\ncpi=10\n-o\nlpi=6\n"},
      {120, 60, "-o\nlandscape\n-o\ncpi=11.5\n-o\nlpi=8\n"},
      {132, 47, "-o\nlandscape\n-o\ncpi=13\n-o\nlpi=6.5\n"},
  };
  const char* margins = "-o\npage-left=18\n-o\npage-right=18\n-o\npage-top=18\n-o\npage-bottom=18\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " columns, " + std::to_string(c.lines) + " lines");
    // A short first page, the long one, and a last line without its end.
    std::string prn = "short\r\n\f";
    for (int i = 0; i < c.lines - 1; ++i) prn += std::string(i == 7 ? c.columns : 10, 'x') + "\r\n";
    prn += "\xC4\f";
    testfiles::write_file("PRINTER.PRN", prn);
    testbooks::InitResult r = dbktool({"print", "-d", "office"});
    ASSERT_EQ(r.status, 0) << joined(r.errors);
    EXPECT_EQ(r.out, "request id is stand-in-1 (0 file(s))\n");
    EXPECT_EQ(testfiles::read_file("lp.args"),
              std::string("-t\nPRINTER.PRN\n-d\noffice\n") + c.options + margins);
    std::string converted = prn;
    for (std::size_t at; (at = converted.find("\r\n")) != std::string::npos;)
      converted.replace(at, 2, "\n");
    converted.replace(converted.size() - 2, 1, "\xE2\x94\x80");
    EXPECT_EQ(testfiles::read_file("lp.input"), converted);
  }
}

TEST_F(PrintTest, LpFailingOrMissingEndsTheCommandWithItsMessage) {
  testfiles::write_file("PRINTER.PRN", "Report\r\n\f");
  stand_in_lp("echo 'lp: The printer or class does not exist.' >&2; exit 1");
  testbooks::InitResult r = dbktool({"print", "-d", "nowhere"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(joined(r.errors), "lp failed (status 1): lp: The printer or class does not exist."))
      << joined(r.errors);

  std::filesystem::create_directory("empty");
  setenv("PATH", (std::filesystem::current_path() / "empty").c_str(), 1);
  r = dbktool({"print"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(joined(r.errors), "cannot run lp (the CUPS client): no such file"))
      << joined(r.errors);

  // Nothing to print, nothing to read, a wrong command line.
  testfiles::write_file("PRINTER.PRN", "");
  EXPECT_TRUE(has(joined(dbktool({"print"}).errors), "PRINTER.PRN is empty"));
  EXPECT_TRUE(has(joined(dbktool({"print", "NONE.PRN"}).errors), "cannot read NONE.PRN: no such file"));
  EXPECT_EQ(dbktool({"print", "-d"}).status, 2);
  EXPECT_EQ(dbktool({"print", "A", "B"}).status, 2);
}

}  // namespace
