// The layouts `dbktool browse` makes from a table's own fields, run on the
// virtual platform: names as headings and labels, fields in their widths,
// dates through DD/MM/YY, a long row cut at the window's edge.
#include <gtest/gtest.h>

#include "browse_fixture.h"
#include "browse_session.h"
#include "dbkit/platform/keys.h"
#include "tools/cmd_browse.cpp"
#include "tools/encoding.cpp"

using namespace browse_test;

// The dispatcher is not linked into this test.
void dbktool_register(const DbktoolCommand&) {}
int dbktool_usage(const char*) { return kDbktoolUsage; }
int dbktool_fail(const std::string&) { return kDbktoolFailed; }
bool dbktool_waits() { return false; }

TEST(TableLayout, FieldsLaidOutFromTheTable) {
  Session s;
  write_table("WIDE.DBF",
              {{"CODE", 'C', 6, 0}, {"NAME", 'C', 30, 0}, {"WHEN", 'D', 8, 0},
               {"FLAG", 'L', 1, 0}, {"QTY", 'N', 10, 2}, {"NOTE", 'C', 40, 0}},
              {{"A1", "FIRST", "20240229", "T", "12.50",
                "a note that is far too long for the screen"}});
  run_state().ref = d4open_table("WIDE");
  run_state().title = " WIDE ";
  s.vp.script({kSnap, 'Z', kSnap, 'X'});
  b4browse_edit(browse_line, edit_form);
  ASSERT_EQ(s.vp.snaps.size(), 2u);
  const Snapshot& form = s.vp.snaps[0];
  EXPECT_EQ(row_of(form, 2).substr(2, 19), "CODE       A1      ");
  EXPECT_EQ(row_of(form, 4).substr(2, 20), "WHEN       29/02/24 ");
  EXPECT_EQ(row_of(form, 5).substr(2, 12), "FLAG       T");
  EXPECT_EQ(row_of(form, 6).substr(2, 21), "QTY             12.50");
  const Snapshot& list = s.vp.snaps[1];
  // Headings on row 1 of the window, the record on line 0 (screen row 5).
  EXPECT_EQ(row_of(list, 3).substr(0, 80),
            std::string("\272 CODE   NAME") + std::string(27, ' ') +
                "WHEN     FLAG QTY        NOTE          \272");
  EXPECT_EQ(row_of(list, 5),
            std::string("\272 A1     FIRST") + std::string(26, ' ') +
                "29/02/24 T         12.50 a note that is\272");
}
