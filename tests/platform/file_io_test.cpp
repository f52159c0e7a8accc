// The file services called directly: the open modes and their refusals,
// positioned reads and writes, length and truncation, the byte-range locks
// between descriptors, the case-insensitive name lookup and directory
// listing, the error phrases, whole-file reads, the change counter, and the
// fault seam's own behaviour (which call fails, the half write of a full
// disk, a failing close that has still closed).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scratch_dir.h"

namespace fio = dbkit::platform;
using fio::OpenHow;

namespace {

std::span<const unsigned char> bytes_of(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// Reads n bytes at offset; the text read, or "error N" for a failure.
std::string read_text(int fd, std::size_t n, long long offset) {
  std::vector<unsigned char> buf(n, '?');
  const long long got = fio::file_read_at(fd, buf, offset);
  if (got < 0) return "error " + std::to_string(-got);
  return std::string(buf.begin(), buf.begin() + got);
}

// Every test of the seam starts and ends with nothing armed.
struct Disarmed {
  Disarmed() { fio::file_fault_clear(); }
  ~Disarmed() { fio::file_fault_clear(); }
};

}  // namespace

TEST(FileIo, OpenModesAndTheirRefusals) {
  testfiles::ScratchDir dir("dbkit-fio");
  testfiles::write_file("OLD.DBF", "old bytes");
  std::filesystem::create_directory("FOLDER");
  struct Case {
    const char* name;
    OpenHow how;
    int result;  // 0: a descriptor; else the -errno
    const char* content_after;  // what the file holds after the open (nullptr: none there)
  };
  const Case cases[] = {
      {"OLD.DBF", OpenHow::existing, 0, "old bytes"},
      {"NONE.DBF", OpenHow::existing, -ENOENT, nullptr},
      {"OLD.DBF", OpenHow::create_new, -EEXIST, "old bytes"},
      {"NEW.DBF", OpenHow::create_new, 0, ""},
      {"OLD.DBF", OpenHow::replace, 0, ""},
      {"FRESH.DBF", OpenHow::replace, 0, ""},
      {"NONE.DBF", OpenHow::read_only, -ENOENT, nullptr},
      {"FOLDER", OpenHow::read_only, -EISDIR, nullptr},
      {"FOLDER", OpenHow::existing, -EISDIR, nullptr},
      {"", OpenHow::existing, -ENOENT, nullptr},
      {"", OpenHow::create_new, -ENOENT, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " how " + std::to_string(static_cast<int>(c.how)));
    if (std::string(c.name) == "OLD.DBF") testfiles::write_file("OLD.DBF", "old bytes");
    const int fd = fio::file_open(c.name, c.how);
    if (c.result == 0) {
      EXPECT_GE(fd, 0);
      EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "close-on-exec";
      EXPECT_EQ(fio::file_close(fd), 0);
    } else {
      EXPECT_EQ(fd, c.result);
    }
    if (c.content_after != nullptr) {
      EXPECT_EQ(testfiles::read_file(c.name), c.content_after);
    }
  }
  // A created file is readable and writable by its owner (the umask takes
  // the rest).
  struct stat st {};
  ASSERT_EQ(::stat("NEW.DBF", &st), 0);
  EXPECT_EQ(st.st_mode & 0600, 0600u);
  // create_new never follows a link, even to a missing file.
  std::filesystem::create_symlink("MISSING.DBF", "LINK.DBF");
  EXPECT_EQ(fio::file_open("LINK.DBF", OpenHow::create_new), -EEXIST);
  EXPECT_FALSE(fio::file_exists("MISSING.DBF"));
  EXPECT_TRUE(fio::file_exists("LINK.DBF")) << "a dangling link counts";
  // replace removes the link itself and makes a file in its place.
  const int fd = fio::file_open("LINK.DBF", OpenHow::replace);
  ASSERT_GE(fd, 0);
  fio::file_close(fd);
  EXPECT_FALSE(std::filesystem::is_symlink("LINK.DBF"));
  EXPECT_FALSE(fio::file_exists("MISSING.DBF"));
}

TEST(FileIo, ReadsWritesLengthAndTruncation) {
  testfiles::ScratchDir dir("dbkit-fio");
  const int fd = fio::file_open("DATA.DBF", OpenHow::create_new);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fio::file_write_at(fd, bytes_of("0123456789"), 0), 10);
  EXPECT_EQ(fio::file_write_at(fd, bytes_of("AB"), 4), 2);
  EXPECT_EQ(fio::file_write_at(fd, bytes_of(""), 3), 0);
  EXPECT_EQ(fio::file_length(fd), 10);
  struct Read {
    std::size_t n;
    long long offset;
    std::string got;
  };
  for (const Read& r : {Read{10, 0, "0123AB6789"}, Read{4, 3, "3AB6"},
                        Read{8, 6, "6789"} /* short only at the end */, Read{3, 10, ""},
                        Read{3, 99, ""}, Read{0, 2, ""}, Read{2, -1, "error 22"}})
    EXPECT_EQ(read_text(fd, r.n, r.offset), r.got) << r.n << " at " << r.offset;
  EXPECT_EQ(fio::file_write_at(fd, bytes_of("x"), -1), -EINVAL);
  // A write past the end extends the file with zeros between.
  EXPECT_EQ(fio::file_write_at(fd, bytes_of("Z"), 12), 1);
  EXPECT_EQ(fio::file_length(fd), 13);
  EXPECT_EQ(read_text(fd, 3, 10), std::string("\0\0Z", 3));

  EXPECT_EQ(fio::file_truncate(fd, 5), 0);
  EXPECT_EQ(fio::file_length(fd), 5);
  EXPECT_EQ(testfiles::read_file("DATA.DBF"), "0123A");
  EXPECT_EQ(fio::file_truncate(fd, 7), 0);
  EXPECT_EQ(testfiles::read_file("DATA.DBF"), std::string("0123A\0\0", 7));
  EXPECT_EQ(fio::file_truncate(fd, -1), -EINVAL);
  EXPECT_EQ(fio::file_length(fd), 7);
  EXPECT_EQ(fio::file_sync(fd), 0);
  EXPECT_EQ(fio::file_close(fd), 0);

  // A closed or never-opened descriptor: each call says so.
  EXPECT_EQ(fio::file_close(fd), -EBADF);
  EXPECT_EQ(fio::file_close(-1), -EBADF);
  EXPECT_EQ(read_text(fd, 1, 0), "error " + std::to_string(EBADF));
  EXPECT_EQ(fio::file_write_at(fd, bytes_of("x"), 0), -EBADF);
  EXPECT_EQ(fio::file_length(fd), -EBADF);
  EXPECT_EQ(fio::file_truncate(fd, 0), -EBADF);
  EXPECT_EQ(fio::file_sync(fd), -EBADF);
  EXPECT_EQ(fio::file_lock(fd, 0, 1).outcome, fio::LockOutcome::failed);
  EXPECT_EQ(fio::file_lock(fd, 0, 1).error, EBADF);

  // A read-only descriptor reads and refuses writes.
  const int ro = fio::file_open("DATA.DBF", OpenHow::read_only);
  ASSERT_GE(ro, 0);
  EXPECT_EQ(read_text(ro, 4, 0), "0123");
  EXPECT_EQ(fio::file_write_at(ro, bytes_of("x"), 0), -EBADF);
  fio::file_close(ro);
  EXPECT_EQ(fio::file_remove("DATA.DBF"), 0);
  EXPECT_FALSE(fio::file_exists("DATA.DBF"));
  EXPECT_EQ(fio::file_remove("DATA.DBF"), -ENOENT);
}

// Locks belong to the descriptor: two descriptors of one process exclude
// each other, closing another descriptor of the file keeps the lock, an
// unlock lets the other in; a read-only descriptor's lock is shared with
// another read-only one and keeps writers out.
TEST(FileIo, LocksBelongToTheDescriptor) {
  testfiles::ScratchDir dir("dbkit-fio");
  testfiles::write_file("T.DBF", std::string(100, ' '));
  const int a = fio::file_open("T.DBF", OpenHow::existing);
  const int b = fio::file_open("T.DBF", OpenHow::existing);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  auto outcome = [](int fd, long long off, long long len) {
    return fio::file_lock(fd, off, len).outcome;
  };
  EXPECT_EQ(outcome(a, 10, 5), fio::LockOutcome::granted);
  EXPECT_EQ(fio::file_lock(a, 10, 5).error, 0) << "taken again by its holder";
  const fio::LockResult refused = fio::file_lock(b, 14, 1);
  EXPECT_EQ(refused.outcome, fio::LockOutcome::busy);
  EXPECT_TRUE(refused.error == EAGAIN || refused.error == EACCES) << refused.error;
  EXPECT_EQ(outcome(b, 15, 1), fio::LockOutcome::granted) << "just past the held range";
  EXPECT_EQ(outcome(b, 9, 1), fio::LockOutcome::granted) << "just before it";

  // Closing a third descriptor of the file leaves a's lock in place.
  const int c = fio::file_open("T.DBF", OpenHow::existing);
  ASSERT_GE(c, 0);
  fio::file_close(c);
  EXPECT_EQ(outcome(b, 12, 1), fio::LockOutcome::busy);

  const fio::LockResult let_go = fio::file_unlock(a, 10, 5);
  EXPECT_EQ(let_go.outcome, fio::LockOutcome::granted);
  EXPECT_EQ(let_go.error, 0);
  EXPECT_EQ(outcome(b, 12, 1), fio::LockOutcome::granted);
  EXPECT_EQ(outcome(a, 12, 1), fio::LockOutcome::busy);

  // Read-only descriptors share; a writer's lock is kept out and keeps
  // them out.
  const int r1 = fio::file_open("T.DBF", OpenHow::read_only);
  const int r2 = fio::file_open("T.DBF", OpenHow::read_only);
  ASSERT_GE(r1, 0);
  ASSERT_GE(r2, 0);
  EXPECT_EQ(outcome(r1, 50, 10), fio::LockOutcome::granted);
  EXPECT_EQ(outcome(r2, 55, 10), fio::LockOutcome::granted) << "shared";
  EXPECT_EQ(outcome(a, 58, 1), fio::LockOutcome::busy) << "a writer waits for readers";
  EXPECT_EQ(outcome(r1, 12, 1), fio::LockOutcome::busy) << "a reader waits for a writer";
  // Closing a read-only descriptor forgets it was one: a descriptor later
  // given the same number takes exclusive locks again.
  fio::file_close(r2);
  fio::file_close(r1);
  const int w = fio::file_open("T.DBF", OpenHow::existing);
  ASSERT_GE(w, 0);
  EXPECT_EQ(outcome(w, 80, 1), fio::LockOutcome::granted);
  const int r3 = fio::file_open("T.DBF", OpenHow::read_only);
  ASSERT_GE(r3, 0);
  EXPECT_EQ(outcome(r3, 80, 1), fio::LockOutcome::busy);
  const int w2 = fio::file_open("T.DBF", OpenHow::existing);
  EXPECT_EQ(outcome(w2, 80, 1), fio::LockOutcome::busy) << "w's lock is exclusive";
  for (int fd : {a, b, w, r3, w2}) fio::file_close(fd);
}

TEST(FileIo, NamesFoundWhateverTheirCase) {
  testfiles::ScratchDir dir("dbkit-fio");
  testfiles::write_file("Invest1.dbf", "x");
  testfiles::write_file("TWICE.NDX", "1");
  testfiles::write_file("twice.ndx", "2");
  std::filesystem::create_directory("Sub");
  testfiles::write_file("Sub/Stock.DBF", "y");
  struct Case {
    std::string asked, found;
  };
  for (const Case& c : {Case{"INVEST1.DBF", "Invest1.dbf"}, Case{"invest1.DBF", "Invest1.dbf"},
                        Case{"Invest1.dbf", "Invest1.dbf"},
                        Case{"Twice.Ndx", "Twice.Ndx"} /* two such: as asked */,
                        Case{"TWICE.NDX", "TWICE.NDX"}, Case{"NONE.DBF", "NONE.DBF"},
                        Case{"INVEST1.DB", "INVEST1.DB"}, Case{"Sub/STOCK.dbf", "Sub/Stock.DBF"},
                        Case{"Sub/Stuck.dbf", "Sub/Stuck.dbf"} /* same length, not the same name */,
                        Case{"Sub/", "Sub/"}, Case{"", ""}})
    EXPECT_EQ(fio::file_resolve_case(c.asked), c.found) << c.asked;

  EXPECT_TRUE(fio::file_same("INVEST1.DBF", "invest1.dbf"));
  EXPECT_TRUE(fio::file_same("Sub/stock.dbf", "./Sub/Stock.DBF"));
  EXPECT_FALSE(fio::file_same("TWICE.NDX", "twice.ndx"));
  EXPECT_FALSE(fio::file_same("NONE.DBF", "NONE.DBF"));
  EXPECT_FALSE(fio::file_same("INVEST1.DBF", "NONE.DBF"));

  std::vector<std::string> names = fio::file_list_dir(".");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Invest1.dbf", "Sub", "TWICE.NDX", "twice.ndx"}));
  std::vector<std::string> here = fio::file_list_dir("");
  std::sort(here.begin(), here.end());
  EXPECT_EQ(here, names) << "an empty name is the current folder";
  EXPECT_EQ(fio::file_list_dir("Sub"), std::vector<std::string>{"Stock.DBF"});
  EXPECT_TRUE(fio::file_list_dir("NONE").empty());

  // file_is: the name still belongs to the open file.
  const int fd = fio::file_open("Invest1.dbf", OpenHow::existing);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(fio::file_is(fd, "Invest1.dbf"));
  EXPECT_FALSE(fio::file_is(fd, "TWICE.NDX"));
  EXPECT_FALSE(fio::file_is(fd, "NONE.DBF"));
  std::filesystem::rename("TWICE.NDX", "Invest1.dbf");
  EXPECT_FALSE(fio::file_is(fd, "Invest1.dbf")) << "another file took the name";
  fio::file_close(fd);
  EXPECT_FALSE(fio::file_is(fd, "Invest1.dbf")) << "a closed descriptor";
}

TEST(FileIo, ErrorPhrasesAndWholeFileReads) {
  struct Case {
    int error;
    std::string text;
  };
  for (const Case& c : {Case{ENOENT, "no such file"}, Case{EACCES, "permission denied"},
                        Case{EPERM, "permission denied"}, Case{EISDIR, "is a directory"},
                        Case{EEXIST, "file exists"}, Case{ENAMETOOLONG, "name too long"},
                        Case{ENOTDIR, "a folder in the name is not a directory"},
                        Case{EROFS, "read-only file system"}}) {
    EXPECT_EQ(fio::error_text(-c.error), c.text) << c.error;
  }
  // Others: the system's wording, its first letter small.
  std::string nospc = std::strerror(ENOSPC);
  nospc[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(nospc[0])));
  EXPECT_EQ(fio::error_text(-ENOSPC), nospc);
  EXPECT_TRUE(std::islower(static_cast<unsigned char>(fio::error_text(-EIO)[0])));

  testfiles::ScratchDir dir("dbkit-fio");
  std::string big(200000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  testfiles::write_file("BIG.TXT", big);
  std::string out = "left over";
  EXPECT_EQ(fio::file_read_all("BIG.TXT", out), 0);
  EXPECT_EQ(out, big) << "read whole past one buffer";
  testfiles::write_file("EMPTY.TXT", "");
  EXPECT_EQ(fio::file_read_all("EMPTY.TXT", out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(fio::file_read_all("NONE.TXT", out), -ENOENT);
  std::filesystem::create_directory("D");
  EXPECT_EQ(fio::file_read_all("D", out), -EISDIR);
}

// The change counter moves with each write, truncation, creation, removal
// and lock taken or let go, and stays put over reads, lengths and opens of
// existing files; the call counter moves with every call made.
TEST(FileIo, ChangeAndCallCounters) {
  testfiles::ScratchDir dir("dbkit-fio");
  testfiles::write_file("C.DBF", "abc");
  std::vector<unsigned char> buf(3);
  int fd = -1;
  struct Step {
    const char* what;
    bool changes;
    std::function<void()> run;
  };
  const std::vector<Step> steps = {
      {"open existing", false, [&] { fd = fio::file_open("C.DBF", OpenHow::existing); }},
      {"read", false, [&] { fio::file_read_at(fd, buf, 0); }},
      {"length", false, [&] { fio::file_length(fd); }},
      {"write", true, [&] { fio::file_write_at(fd, bytes_of("z"), 0); }},
      {"truncate", true, [&] { fio::file_truncate(fd, 2); }},
      {"lock", true, [&] { fio::file_lock(fd, 0, 1); }},
      {"unlock", true, [&] { fio::file_unlock(fd, 0, 1); }},
      {"create", true, [&] { fio::file_close(fio::file_open("N.DBF", OpenHow::create_new)); }},
      {"remove", true, [&] { fio::file_remove("N.DBF"); }},
  };
  for (const Step& s : steps) {
    const long long changes = fio::file_changes();
    const long long calls = fio::file_calls();
    s.run();
    EXPECT_EQ(fio::file_changes() != changes, s.changes) << s.what;
    EXPECT_GT(fio::file_calls(), calls) << s.what;
  }
  const long long calls = fio::file_calls();
  fio::file_count_calls(5);
  EXPECT_EQ(fio::file_calls(), calls + 5);
  fio::file_close(fd);
}

// The seam: the nth call of a kind from the arming fails once with the
// error, the calls of every kind are counted, clearing disarms and zeroes.
TEST(FileIo, ArmedFaultFailsTheNthCallOfItsKindOnce) {
  testfiles::ScratchDir dir("dbkit-fio");
  Disarmed disarmed;
  testfiles::write_file("F.DBF", "0123456789");
  const int fd = fio::file_open("F.DBF", OpenHow::existing);
  ASSERT_GE(fd, 0);
  std::vector<unsigned char> buf(2);
  struct Case {
    fio::FileCall kind;
    int error;
    std::function<long long()> call;  // returns the -errno, or 0/the count when fine
  };
  const std::vector<Case> cases = {
      {fio::FileCall::read, EIO, [&] { return fio::file_read_at(fd, buf, 0); }},
      {fio::FileCall::write, EROFS, [&] { return fio::file_write_at(fd, bytes_of("ab"), 0); }},
      {fio::FileCall::truncate, EPERM, [&] { return static_cast<long long>(fio::file_truncate(fd, 10)); }},
      {fio::FileCall::lock, ENOLCK,
       [&] {
         const fio::LockResult r = fio::file_lock(fd, 0, 1);
         return r.outcome == fio::LockOutcome::granted ? 0LL : -static_cast<long long>(r.error);
       }},
      {fio::FileCall::unlock, EINTR,
       [&] {
         const fio::LockResult r = fio::file_unlock(fd, 0, 1);
         return r.outcome == fio::LockOutcome::granted ? 0LL : -static_cast<long long>(r.error);
       }},
      {fio::FileCall::sync, EIO, [&] { return static_cast<long long>(fio::file_sync(fd)); }},
      {fio::FileCall::length, EOVERFLOW, [&] { return fio::file_length(fd); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    fio::file_fault_clear();
    EXPECT_GE(c.call(), 0) << "unarmed";
    EXPECT_EQ(fio::file_fault_calls(c.kind), 1);
    fio::file_fault_arm(c.kind, 3, c.error);
    EXPECT_GE(c.call(), 0) << "first after arming";
    EXPECT_GE(c.call(), 0) << "second";
    EXPECT_EQ(c.call(), -c.error) << "third fails";
    EXPECT_GE(c.call(), 0) << "once only";
    EXPECT_EQ(fio::file_fault_calls(c.kind), 5);
    // Arming again replaces the fault; 0 disarms.
    fio::file_fault_arm(c.kind, 1, EIO);
    fio::file_fault_arm(c.kind, 2, c.error);
    EXPECT_GE(c.call(), 0) << "the replaced fault is gone";
    EXPECT_EQ(c.call(), -c.error);
    fio::file_fault_arm(c.kind, 1, EIO);
    fio::file_fault_arm(c.kind, 0, EIO);
    EXPECT_GE(c.call(), 0) << "disarmed";
    // Other kinds are not counted by this one's calls.
    for (int k = 0; k < fio::kFileCallKinds; ++k) {
      if (k != static_cast<int>(c.kind)) {
        EXPECT_EQ(fio::file_fault_calls(static_cast<fio::FileCall>(k)), 0) << "kind " << k;
      }
    }
    fio::file_fault_arm(c.kind, 1, EIO);
    fio::file_fault_clear();
    EXPECT_EQ(fio::file_fault_calls(c.kind), 0);
    EXPECT_GE(c.call(), 0) << "cleared";
  }
  EXPECT_EQ(testfiles::read_file("F.DBF"), "ab23456789") << "no failed write wrote";
  fio::file_close(fd);
}

// A write that fails as a full disk or the file-size limit does leaves half
// its bytes written; any other failing write leaves the file as it was.
TEST(FileIo, FullDiskFaultWritesHalfOtherFaultsNothing) {
  testfiles::ScratchDir dir("dbkit-fio");
  Disarmed disarmed;
  struct Case {
    int error;
    std::string data;
    long long offset;
    std::string after;
  };
  for (const Case& c : {Case{ENOSPC, "ABCDEFGH", 2, "01ABCD6789"}, Case{EFBIG, "ABCDE", 8, "01234567AB"},
                        Case{ENOSPC, "A", 0, "0123456789"} /* half of one byte is none */,
                        Case{EIO, "ABCDEFGH", 0, "0123456789"}, Case{EROFS, "AB", 0, "0123456789"}}) {
    SCOPED_TRACE(c.error);
    testfiles::write_file("W.DBF", "0123456789");
    const int fd = fio::file_open("W.DBF", OpenHow::existing);
    ASSERT_GE(fd, 0);
    fio::file_fault_arm(fio::FileCall::write, 1, c.error);
    EXPECT_EQ(fio::file_write_at(fd, bytes_of(c.data), c.offset), -c.error);
    EXPECT_EQ(testfiles::read_file("W.DBF"), c.after);
    fio::file_close(fd);
  }
}

// A failing close has closed the descriptor all the same, and says why.
TEST(FileIo, FailingCloseHasStillClosed) {
  testfiles::ScratchDir dir("dbkit-fio");
  Disarmed disarmed;
  testfiles::write_file("K.DBF", "k");
  const int fd = fio::file_open("K.DBF", OpenHow::read_only);
  ASSERT_GE(fd, 0);
  fio::file_fault_arm(fio::FileCall::close, 1, EIO);
  EXPECT_EQ(fio::file_close(fd), -EIO);
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "closed";
  EXPECT_EQ(fio::file_fault_calls(fio::FileCall::close), 1);
  // Closed: its number given to a writable descriptor locks exclusively.
  const int w = fio::file_open("K.DBF", OpenHow::existing);
  const int other = fio::file_open("K.DBF", OpenHow::existing);
  ASSERT_GE(w, 0);
  EXPECT_EQ(fio::file_lock(w, 0, 1).outcome, fio::LockOutcome::granted);
  EXPECT_EQ(fio::file_lock(other, 0, 1).outcome, fio::LockOutcome::busy);
  EXPECT_EQ(fio::file_close(w), 0);
  EXPECT_EQ(fio::file_close(other), 0);
}

// A kill fault ends the process before the call is made.
TEST(FileIo, KillFaultEndsTheProcessBeforeTheCall) {
  testfiles::ScratchDir dir("dbkit-fio");
  testfiles::write_file("X.DBF", "before");
  EXPECT_EXIT(
      {
        fio::file_fault_clear();
        const int fd = fio::file_open("X.DBF", OpenHow::existing);
        fio::file_fault_arm(fio::FileCall::write, 2, fio::kFileFaultKill);
        fio::file_write_at(fd, bytes_of("1"), 0);
        fio::file_write_at(fd, bytes_of("2"), 1);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(testfiles::read_file("X.DBF"), "1efore") << "the second write never made";
}
