// An index left out of a table's upkeep (i4leave_out): untouched while the
// table is only read or a record written back unchanged; marked by the first
// write, append, deletion mark or pack, and refused from then on until it is
// rebuilt, while a kept index of the same table stays sound. A process
// killed at any write of a change never leaves the table changed with the
// left-out index unmarked.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "dbkit/platform/file_io.h"
#include "index_fixture.h"

namespace {

namespace fio = dbkit::platform;

class LeftOutTest : public ixtest::IndexTest {
 protected:
  // P.DBF with three records (the third marked for deletion), its kept
  // index PN on NAME and the index PA on AMT, both built; P is closed.
  void make_files() {
    for (const char* f : {"P.DBF", "PN.NDX", "PA.NDX"}) std::remove(f);
    ASSERT_GE(make_table("P.DBF", {{"NAME", 'C', 6}, {"AMT", 'N', 6, 2}},
                         {"ANNA    1.00", "BOB     2.00", "CARL    3.00"}),
              0);
    ASSERT_GE(i4create_file("PN", "NAME", 0), 0);
    ASSERT_GE(i4create_file("PA", "AMT", 0), 0);
    ASSERT_EQ(d4mark_deleted(3), 0);
    ASSERT_EQ(d4close_every(), 0);
  }
  // Opens P with PN kept and PA left out.
  void open_with_pa_left_out() {
    ASSERT_GE(d4open_table("P"), 0);
    ASSERT_GE(i4open_file("PN"), 0);
    ASSERT_EQ(i4leave_out("PA"), 0);
  }
  static bool marked(const char* file) {
    const std::string bytes = d4test::read_file(file);
    return bytes.size() > 511 && static_cast<unsigned char>(bytes[511]) == 0x4D;
  }
};

TEST_F(LeftOutTest, TheFirstChangeMarksItAndNothingElseDoes) {
  struct Case {
    const char* name;
    bool changes;
    std::function<int()> run;
  };
  const std::vector<Case> cases = {
      {"moves only", false, [] { return d4first() == 0 && d4step(1) == 0 ? 0 : -1; }},
      {"unchanged write", false, [] { return d4move_to(1) == 0 ? d4write_record(1) : -1; }},
      {"write", true,
       [] {
         if (d4move_to(1) != 0) return -1;
         f4put_double(f4ref("AMT"), 9);
         return d4write_record(1);
       }},
      {"append", true,
       [] {
         d4move_to(0);
         f4put_text(f4ref("NAME"), "DORA");
         return d4add_record();
       }},
      {"deletion mark", true, [] { return d4mark_deleted(2); }},
      {"pack", true, [] { return d4pack_deleted(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_files();
    open_with_pa_left_out();
    ASSERT_EQ(c.run(), 0) << last_error();
    ASSERT_EQ(d4close_every(), 0) << last_error();
    EXPECT_EQ(marked("PA.NDX"), c.changes);
    EXPECT_FALSE(marked("PN.NDX"));
    // The kept index matches the table; the marked one is refused until
    // rebuilt, and sound again after.
    ASSERT_GE(d4open_table("P"), 0);
    const std::int16_t pn = i4open_file("PN");
    ASSERT_GE(pn, 0);
    expect_index_matches(pn, "NAME");
    if (c.changes) {
      EXPECT_LT(i4open_file("PA"), 0);
      const std::int16_t pa = i4open_to_rebuild("PA");
      ASSERT_GE(pa, 0);
      ASSERT_EQ(i4rebuild(pa), 0);
      expect_index_matches(pa, "AMT");
    }
    ASSERT_EQ(d4close_every(), 0);
  }
}

TEST_F(LeftOutTest, AKillAtAnyWriteNeverLeavesAChangedTableWithTheIndexUnmarked) {
  make_files();
  const std::string table_before = d4test::read_file("P.DBF");
  const std::string pn_before = d4test::read_file("PN.NDX");
  const std::string pa_before = d4test::read_file("PA.NDX");
  bool reached_the_end = false;
  int killed = 0;
  for (long long n = 1; n <= 40 && !reached_the_end; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    d4test::write_file("P.DBF", table_before);
    d4test::write_file("PN.NDX", pn_before);
    d4test::write_file("PA.NDX", pa_before);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (d4open_table("P") < 0 || i4open_file("PN") < 0 || i4leave_out("PA") < 0) _exit(3);
      fio::file_fault_clear();
      fio::file_fault_arm(fio::FileCall::write, n, fio::kFileFaultKill);
      if (d4move_to(2) != 0) _exit(3);
      f4put_text(f4ref("NAME"), "ZED");
      const int rc = d4write_record(2);
      _exit(rc == 0 && d4close_every() == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    reached_the_end = WIFEXITED(status);
    if (WIFSIGNALED(status)) ++killed;
    if (reached_the_end) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const std::string now = d4test::read_file("P.DBF");
    const bool record_changed = now.find("ZED") != std::string::npos;
    if (record_changed) {
      EXPECT_TRUE(marked("PA.NDX"));
    }
  }
  EXPECT_TRUE(reached_the_end) << "the write never ran to its end";
  EXPECT_GT(killed, 2);
}

}  // namespace
