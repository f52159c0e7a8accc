// dbktool on books another program holds: the looking commands (info, dump,
// check) do not wait for a lock held for writing: they read past it while
// no change is under way, and fail at once naming the holder while one is;
// with --wait they wait, saying so with the holder on standard error, until
// the lock is let go or Ctrl-C gives the wait up.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fio = dbkit::platform;
constexpr long long kBase = 1000000000;

class BusyBooks : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::filesystem::path(DBKIT_BINARY_DIR) / "dbktool";
    if (!std::filesystem::exists(program_)) GTEST_SKIP() << program_ << " is not built";
    ASSERT_TRUE(scratch_.make("dbktool-busy", testfiles::ScratchDir::kStayOutside));
    dir_ = scratch_.path();
    ASSERT_EQ(run("create T K:C:4"), 0) << err;
    std::ofstream(dir_ / "in.csv") << "K\nCCCC\nAAAA\nBBBB\n";
    ASSERT_EQ(run("import T in.csv"), 0) << err;
    ASSERT_EQ(run("index TK T K"), 0) << err;
    pid_ = std::to_string(::getpid());
  }
  void TearDown() override {
    for (int fd : held_) fio::file_close(fd);
    scratch_.remove();
  }
  static std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int run(const std::string& args) {
    const std::string cmd = "cd '" + dir_.string() + "' && '" + program_.string() + "' " + args +
                            " >out.txt 2>err.txt </dev/null";
    const int status = std::system(cmd.c_str());
    out = slurp(dir_ / "out.txt");
    err = slurp(dir_ / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Starts the program with its output in out.txt and err.txt.
  pid_t start(const std::vector<std::string>& args) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv{const_cast<char*>("dbktool")};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      if (!std::freopen("out.txt", "w", stdout) || !std::freopen("err.txt", "w", stderr) ||
          !std::freopen("/dev/null", "r", stdin))
        ::_exit(126);
      ::execv(program_.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }
  // Waits (10 s at most) until err.txt holds `part`.
  bool err_shows(const std::string& part) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      if (slurp(dir_ / "err.txt").find(part) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  static int status_of(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -100;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  // This process takes the lock a writer holds: the table whole, the
  // index's header (with its change mark set when `changing`).
  void hold(const std::string& file, long long length, bool changing = false) {
    const int fd = fio::file_open((dir_ / file).string(), fio::OpenHow::existing);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fio::file_lock(fd, kBase, length).outcome, fio::LockOutcome::granted);
    if (changing) {
      const unsigned char mark = 'M';
      ASSERT_EQ(fio::file_write_at(fd, std::span<const unsigned char>(&mark, 1), 511), 1);
    }
    held_.push_back(fd);
  }
  void let_go() {
    for (int fd : held_) fio::file_close(fd);
    held_.clear();
  }

  testfiles::ScratchDir scratch_;
  std::filesystem::path program_, dir_;
  std::string out, err, pid_;
  std::vector<int> held_;
};

TEST_F(BusyBooks, LookingCommandsReadPastALockHeldWhileNothingChanges) {
  hold("T.DBF", kBase);
  hold("TK.NDX", 1);
  EXPECT_EQ(run("info T"), 0) << err;
  EXPECT_NE(out.find("records        3"), std::string::npos) << out;
  EXPECT_EQ(run("dump T --index TK"), 0) << err;
  EXPECT_LT(out.find("AAAA"), out.find("BBBB")) << out;
  EXPECT_LT(out.find("BBBB"), out.find("CCCC")) << out;
  EXPECT_EQ(run("check T TK"), 0) << err;
  EXPECT_EQ(out, "TK.NDX: sound, every record indexed\n");
  EXPECT_EQ(err, "") << "no wait, no notice";
}

TEST_F(BusyBooks, AnIndexBeingChangedIsRefusedAtOnceNamingItsHolder) {
  hold("TK.NDX", 1, true);
  EXPECT_EQ(run("check T TK"), 1);
  const std::string holder = "TK.NDX in use by process " + pid_ + ", which is changing it now";
  EXPECT_NE(err.find(holder), std::string::npos) << err;
  EXPECT_NE(out.find("TK.NDX: cannot be checked now"), std::string::npos) << out;
  EXPECT_EQ(out.find("half-changed"), std::string::npos) << "a live writer is not a dead one";
  EXPECT_EQ(run("dump T --index TK"), 1);
  EXPECT_NE(err.find("dbktool: cannot open the index TK: TK.NDX is in use by process " + pid_ +
                     "; run the command again later, or add --wait to wait for it"),
            std::string::npos)
      << err;
}

TEST_F(BusyBooks, WithWaitTheToolWaitsNamingTheHolderUntilLetGoOrCtrlC) {
  hold("TK.NDX", 1, true);
  const std::string waiting =
      "waiting for lock on TK.NDX: in use by process " + pid_ + "; Ctrl-C gives up";
  // Ctrl-C gives up: status 1, the reason said.
  pid_t tool = start({"check", "T", "TK", "--wait"});
  ASSERT_TRUE(err_shows(waiting)) << slurp(dir_ / "err.txt");
  ::kill(tool, SIGINT);
  EXPECT_EQ(status_of(tool), 1);
  EXPECT_NE(slurp(dir_ / "err.txt").find("the wait was given up"), std::string::npos)
      << slurp(dir_ / "err.txt");
  // Let go (the change done, the mark cleared): the check goes on and ends.
  tool = start({"check", "--wait", "T", "TK"});
  ASSERT_TRUE(err_shows(waiting)) << slurp(dir_ / "err.txt");
  const unsigned char clear = 0;
  ASSERT_EQ(fio::file_write_at(held_[0], std::span<const unsigned char>(&clear, 1), 511), 1);
  let_go();
  EXPECT_EQ(status_of(tool), 0) << slurp(dir_ / "err.txt");
  EXPECT_EQ(slurp(dir_ / "out.txt"), "TK.NDX: sound, every record indexed\n");
}

// A writer part-way through an append makes the table look longer than its
// header says: with the lock held that is told as the table in use, not as
// damage to repair; --wait waits for the writer and then measures.
TEST_F(BusyBooks, ALengthMisfitWhileAWriterHoldsTheTableIsToldAsInUse) {
  const std::string body = slurp(dir_ / "T.DBF");
  ASSERT_EQ(body.back(), '\x1a');
  std::ofstream(dir_ / "T.DBF", std::ios::binary | std::ios::trunc)
      << body.substr(0, body.size() - 1) << " DD";
  hold("T.DBF", kBase);
  EXPECT_EQ(run("check T TK"), 1);
  EXPECT_EQ(out, "T.DBF: in use by process " + pid_ +
                     ", which may be adding records now; run the command again later (--wait to "
                     "wait)\nTK.NDX: sound, every record indexed\n");
  EXPECT_EQ(out.find("--repair"), std::string::npos) << "a live writer is not damage";
  EXPECT_EQ(err.find("waiting"), std::string::npos) << err;

  const pid_t tool = start({"check", "T", "TK", "--wait"});
  ASSERT_TRUE(err_shows("waiting for lock on T.DBF: in use by process " + pid_))
      << slurp(dir_ / "err.txt");
  // The writer's append fails; it cuts the file back and lets go.
  ASSERT_EQ(fio::file_truncate(held_[0], static_cast<long long>(body.size()) - 1), 0);
  const unsigned char marker = 0x1a;
  ASSERT_EQ(fio::file_write_at(held_[0], std::span<const unsigned char>(&marker, 1),
                               static_cast<long long>(body.size()) - 1),
            1);
  let_go();
  EXPECT_EQ(status_of(tool), 0) << slurp(dir_ / "err.txt");
  EXPECT_EQ(slurp(dir_ / "out.txt"), "TK.NDX: sound, every record indexed\n");

  // Cut short while held (a pack between its cut and its count): info and
  // dump say the table is in use, not cut short.
  {
    hold("T.DBF", kBase);
    const std::string two = body.substr(0, body.size() - 1 - 5);
    ASSERT_EQ(fio::file_truncate(held_[0], static_cast<long long>(two.size())), 0);
    const std::string in_use =
        "dbktool: T.DBF holds fewer records than its header counts, but it is in use by "
        "process " + pid_ + ", which may be changing it now; run the command again later "
        "(--wait to wait)\n";
    EXPECT_EQ(run("info T"), 1);
    EXPECT_EQ(err, in_use);
    EXPECT_EQ(run("dump T"), 1);
    EXPECT_EQ(err, in_use);
    let_go();
    EXPECT_EQ(run("info T"), 1);
    EXPECT_NE(err.find("T.DBF is cut short"), std::string::npos) << err;
  }

  // Left cut in a record with nobody holding it, the misfit is damage.
  std::ofstream(dir_ / "T.DBF", std::ios::binary | std::ios::trunc)
      << body.substr(0, body.size() - 1) << " DD";
  EXPECT_EQ(run("check T TK"), 1);
  EXPECT_NE(out.find("T.DBF: "), std::string::npos) << out;
  EXPECT_NE(out.find("check --repair T"), std::string::npos) << out;
}

}  // namespace
