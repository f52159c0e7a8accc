// dbktool print through a real CUPS queue: a scheduler of the test's own
// (cupsd on a socket in the scratch folder) with a cups-pdf queue prints the
// cashbook's 120-column analysis and its trial balance, with their pound
// signs, from PRINTER.PRN; the PDF read back with pdftotext holds every line
// whole, the pound signs among them, one sheet for each page of the file.
// It runs as root only (the cups-pdf backend runs only for a scheduler
// started as root) and where CUPS, cups-pdf and poppler-utils are
// installed, and says why it skips elsewhere.
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "fx_report_fixture.h"
#include "tests/support/books_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/journal_tools.h"

namespace fxtest {
namespace {

namespace fs = std::filesystem;
using journaltools::run_command;

constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
constexpr const char* kQueue = "dbktool-test";

// Waits for `ready` to hold, checking every 50 ms for at most `seconds`.
template <typename Ready>
bool wait_for(Ready ready, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ready();
}

// A scheduler of the test's own in `dir`, with the cups-pdf queue kQueue;
// CUPS_SERVER names its socket while it runs.
class Scheduler {
 public:
  // "" when it runs, otherwise why not.
  std::string start(const fs::path& dir) {
    if (geteuid() != 0) return "not root: the cups-pdf backend runs only for a scheduler started as root";
    for (const char* f : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/bin/lp", "/usr/bin/lpstat",
                          "/usr/lib/cups/backend/cups-pdf", kPpd, "/usr/bin/pdftotext",
                          "/usr/bin/pdfinfo", "/usr/lib/cups/filter/texttopdf"})
      if (!fs::exists(f)) return std::string(f) + " is not installed (cups, printer-driver-cups-pdf, poppler-utils)";
    dir_ = dir;
    for (const char* d : {"spool", "cache", "state", "log", "ppd"}) fs::create_directories(dir / d);
    fs::create_directories(dir / "tmp");
    // The filters run as the scheduler's user, not as root.
    chmod(dir.parent_path().c_str(), 0755);
    chmod(dir.c_str(), 0755);
    chmod((dir / "tmp").c_str(), 01777);
    socket_ = (dir / "cups.sock").string();
    testfiles::write_file((dir / "cupsd.conf").string(),
                          "Listen " + socket_ + "\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                          "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                          "</Location>\n<Location /admin>\n  Order allow,deny\n  Allow all\n"
                          "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                          "  </Limit>\n</Policy>\n");
    const std::string d = dir.string();
    testfiles::write_file((dir / "cups-files.conf").string(),
                          "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nTempDir " + d +
                              "/tmp\nCacheDir " + d + "/cache\nStateDir " + d + "/state\nErrorLog " +
                              d + "/log/error_log\nAccessLog " + d + "/log/access_log\nPageLog " + d +
                              "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                              "SystemGroup root\n");
    const char* before = getenv("CUPS_SERVER");
    had_server_ = before != nullptr;
    if (had_server_) server_before_ = before;
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    pid_ = fork();
    if (pid_ == 0) {
      const std::string log = d + "/log/cupsd.out";
      if (freopen(log.c_str(), "w", stdout) == nullptr || freopen(log.c_str(), "a", stderr) == nullptr)
        _exit(127);
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (d + "/cupsd.conf").c_str(), "-s",
            (d + "/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) return "cannot start cupsd";
    std::string out;
    if (!wait_for([&] { return run_command("lpstat -r", out) && out.find("is running") != std::string::npos; }, 30))
      return "cupsd did not start: " + log();
    if (!run_command(std::string("lpadmin -p ") + kQueue + " -E -v cups-pdf:/ -P " + kPpd +
                         // Text the PDF's reader can take back out.
                         " -o pdftops-renderer-default=pdftocairo",
                     out))
      return "lpadmin failed: " + out;
    return "";
  }
  std::string log() const { return testfiles::read_file((dir_ / "log" / "error_log").string()) +
                                   testfiles::read_file((dir_ / "log" / "cupsd.out").string()); }
  ~Scheduler() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (had_server_)
      setenv("CUPS_SERVER", server_before_.c_str(), 1);
    else
      unsetenv("CUPS_SERVER");
  }

 private:
  fs::path dir_;
  std::string socket_, server_before_;
  bool had_server_ = false;
  pid_t pid_ = -1;
};

// Where cups-pdf puts the jobs of this user: its configuration's Out, with
// ${HOME} the user's home.
fs::path pdf_folder() {
  std::string out = "${HOME}/PDF";
  std::ifstream conf("/etc/cups/cups-pdf.conf");
  for (std::string line; std::getline(conf, line);)
    if (line.rfind("Out ", 0) == 0) out = line.substr(4);
  const passwd* pw = getpwuid(geteuid());
  const std::string home = pw ? pw->pw_dir : "/root";
  if (std::size_t at = out.find("${HOME}"); at != std::string::npos) out.replace(at, 7, home);
  return out;
}

// The PDFs in `dir` with their times of last change.
std::map<fs::path, fs::file_time_type> pdfs_in(const fs::path& dir) {
  std::map<fs::path, fs::file_time_type> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".pdf") found[e.path()] = fs::last_write_time(e.path(), ec);
  return found;
}

// The pages of a text as their lines with content, blanks between words
// taken as one and none at the ends.
std::vector<std::vector<std::string>> pages_of(const std::string& text) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  auto end_line = [&] {
    std::istringstream words(line);
    std::string word, squeezed;
    while (words >> word) squeezed += (squeezed.empty() ? "" : " ") + word;
    if (!squeezed.empty()) pages.back().push_back(squeezed);
    line.clear();
  };
  for (char c : text) {
    if (c == '\n') {
      end_line();
    } else if (c == '\f') {
      end_line();
      pages.emplace_back();
    } else {
      line += c;
    }
  }
  end_line();
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

class PrintCupsTest : public FxReportTest {};

TEST_F(PrintCupsTest, ACashbookReportPrintsWholeWithItsPoundSigns) {
  Scheduler cups;
  if (std::string why = cups.start(dir_ / "cups"); !why.empty()) GTEST_SKIP() << why;
  make_demo_books();
  const std::string prn = run_body(fx_cashbook_analysis_body(), settings(1, 999, 40, 0, kFxPrinter), {1, 0, 23, 120}) +
                          run_body(fx_trial_balance_body(), settings(1, 999, 40, 0, kFxPrinter), {1, 0, 24, 120});
  ASSERT_NE(prn.find('\x9C'), std::string::npos);
  testfiles::write_file("PRINTER.PRN", prn);
  d4close_every();

  const fs::path out = pdf_folder();
  const auto before = pdfs_in(out);
  testbooks::InitResult r = testbooks::dbktool({"print", "-d", kQueue});
  ASSERT_EQ(r.status, 0) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_NE(r.out.find("request id is dbktool-test-"), std::string::npos) << r.out;
  fs::path pdf;
  std::string jobs;
  ASSERT_TRUE(wait_for([&] {
    if (!run_command(std::string("lpstat -o ") + kQueue, jobs) || !jobs.empty()) return false;
    // A new file, or one of the same name written again.
    for (const auto& [p, when] : pdfs_in(out))
      if (!before.count(p) || before.at(p) != when) pdf = p;
    return !pdf.empty();
  }, 120)) << "no PDF in " << out << "; jobs: " << jobs << "\n" << cups.log();

  std::string text, info;
  ASSERT_TRUE(run_command("pdftotext -layout '" + pdf.string() + "' -", text, false));
  ASSERT_TRUE(run_command("pdfinfo '" + pdf.string() + "'", info, false));
  fs::remove(pdf);

  testbooks::InitResult converted = testbooks::dbktool({"print", "--stdout"});
  const auto sent = pages_of(converted.out), printed = pages_of(text);
  ASSERT_GE(sent.size(), 2u);
  EXPECT_NE(text.find("Debit \xC2\xA3"), std::string::npos) << text;
  EXPECT_NE(text.find("Credit \xC2\xA3"), std::string::npos) << text;
  EXPECT_NE(info.find("Pages:           " + std::to_string(sent.size()) + "\n"), std::string::npos)
      << info;
  // Every line on its page whole: a line wrapped would be two.
  EXPECT_EQ(printed, sent);
  std::size_t widest = 0;
  for (const auto& page : sent)
    for (const std::string& line : page) widest = std::max(widest, line.size());
  EXPECT_GE(widest, 100u) << "the report printed is not a wide one";
}

}  // namespace
}  // namespace fxtest
