// A blank number that is only shown stays blank in the file: Modify and Add
// saved with PgDn from the first field leave a blank N field's bytes alone,
// so other dBASE III readers take the file and a CSV dump of it imports
// again.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "browse_fixture.h"
#include "browse_session.h"
#include "dbkit/browse/browse.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "tests/support/file_bytes.h"

using namespace browse_test;
namespace k = dbkit::keys;

namespace {

// Runs a shell command; its standard output and standard error, and whether
// it ended with status 0.
bool shell(const std::string& command, std::string& out) {
  out.clear();
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return false;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(BlankNumbers, ShownButNotVisitedStayBlankForEveryReader) {
  Session s;
  write_people({{"ANNA", "", "19500101"}, {"BEN", "5.00", "19510101"}});
  open_people({});
  // Modify record 1 and add a record, each saved with PgDn from NAME.
  s.vp.script({kSnap, 'M', k::kPgDn, 'A'});
  s.vp.script_text("ZED");
  s.vp.script({k::kPgDn, 'X'});
  b4browse_edit(people_browse_line, people_edit_form);
  ASSERT_EQ(s.vp.snaps.size(), 1u);
  // The form still shows the point of a blank number.
  EXPECT_EQ(row_of(s.vp.snaps[0], kFormRow + 1).substr(kFormCol, 8), "     .  ");
  d4close_every();
  const auto recs = stored_records("PEOPLE.DBF");
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(recs[0], " ANNA              19500101");
  EXPECT_EQ(recs[1], " BEN           5.0019510101");
  EXPECT_EQ(recs[2], " ZED                       ");

  std::string out;
  if (access("/usr/bin/python3", X_OK) == 0 &&
      shell("/usr/bin/python3 -c 'import dbfread, dbf'", out)) {
    testfiles::write_file("read.py", R"(import dbfread, dbf
print([r['AMOUNT'] for r in dbfread.DBF('PEOPLE.DBF')])
t = dbf.Table('PEOPLE.DBF')
t.open(dbf.READ_ONLY)
print([r.amount for r in t])
t.close()
)");
    ASSERT_TRUE(shell("/usr/bin/python3 read.py", out)) << out;
    EXPECT_EQ(out, "[None, 5.0, None]\n[None, 5.0, None]\n");
  }

  const std::string tool = std::string(DBKIT_BINARY_DIR) + "/dbktool";
  if (access(tool.c_str(), X_OK) != 0) GTEST_SKIP() << "dbktool not built";
  ASSERT_TRUE(shell(tool + " dump PEOPLE --csv > people.csv", out)) << out;
  // The table's own dump is its last records again: --again doubles them.
  ASSERT_TRUE(shell(tool + " import PEOPLE people.csv --again", out)) << out;
  EXPECT_EQ(stored_records("PEOPLE.DBF").size(), 6u);
}
