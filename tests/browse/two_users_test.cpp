// Two users in one table: a record another process writes while this one
// has it in the Modify form is not written over. The form's change is
// dropped, the user is told, and the record is shown as now stored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "browse_fixture.h"
#include "browse_session.h"
#include "dbkit/browse/browse.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"

using namespace browse_test;
namespace k = dbkit::keys;

namespace {

// A key value no keyboard gives: another process writes record 3's NAME.
constexpr int kOtherUser = -2000000;

// Writes `name` as record 3's NAME from a child process of its own, with its
// own open of the file.
void other_process_writes_record_3(const std::string& name) {
  pid_t pid = fork();
  if (pid == 0) {
    int fd = open("PEOPLE.DBF", O_RDWR);
    unsigned char header[10];
    if (fd < 0 || pread(fd, header, 10, 0) != 10) _exit(1);
    const long header_length = header[8] | (header[9] << 8);
    std::string field = name;
    field.resize(10, ' ');
    // 27 bytes a record: the flag, NAME 10, AMOUNT 8, BORN 8.
    if (pwrite(fd, field.data(), 10, header_length + 2 * 27 + 1) != 10) _exit(1);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class TwoUserPlatform : public ScriptPlatform {
 public:
  int read_key() override {
    for (;;) {
      int key = ScriptPlatform::read_key();
      if (key != kOtherUser) return key;
      other_process_writes_record_3("THEIRS");
    }
  }
};

}  // namespace

TEST(TwoUsers, ARecordWrittenMeanwhileIsNotWrittenOver) {
  Session s;
  TwoUserPlatform vp;
  dbkit::platform::Platform* previous = dbkit::platform::set_platform(&vp);
  write_people(ten_people());
  open_people({});
  vp.script({'Z', k::kDown, k::kDown, 'M', kOtherUser, 25});
  vp.script_text("MINE");
  vp.script({k::kEnter, k::kEnter, k::kEnter, kSnap, k::kEsc, kSnap, 'M', 25});
  // Modified again, now from the record as stored: written.
  vp.script_text("AGAIN");
  vp.script({k::kEnter, k::kEnter, k::kEnter, kSnap, 'X'});
  b4browse_edit(people_browse_line, people_edit_form);
  ASSERT_EQ(vp.snaps.size(), 3u);
  EXPECT_NE(vp.snaps[0].screen.find("Record changed by another user"), std::string::npos)
      << vp.snaps[0].screen;
  EXPECT_EQ(line_name(vp.snaps[1], 2), "THEIRS");
  EXPECT_EQ(vp.snaps[1].screen.find("Record changed by another user"), std::string::npos);
  EXPECT_EQ(line_name(vp.snaps[2], 2), "AGAIN");
  // Only the second Modify wrote a record.
  EXPECT_EQ(b4changes(), 1);
  d4close_every();
  dbkit::platform::set_platform(previous);
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), 10u);
  EXPECT_EQ(recs[2].substr(0, 11), " AGAIN     ");
  EXPECT_EQ(recs[1].substr(0, 11), " BEN       ");
}
