// The file layer's failing close and failing file length met by the table
// and index operations: a create whose close fails is no create (no file
// left, error 160); a close of a table or index that fails returns the
// failure with its report (180, 310) and the handle is gone all the same;
// a record count that cannot be worked out ends the program, never taken
// as 0.
#include <unistd.h>

#include <cerrno>

#include "dbkit/platform/file_io.h"
#include "index_fixture.h"

namespace {

namespace fio = dbkit::platform;
using d4test::report;

class FaultCloseLengthTest : public ixtest::IndexTest {
 protected:
  void TearDown() override {
    fio::file_fault_clear();
    ixtest::IndexTest::TearDown();
  }
  void make_people() {
    ASSERT_GE(make_table("P.DBF", {{"NAME", 'C', 8}}, {"CARL", "ANNA", "BERT"}), 0);
  }
};

TEST_F(FaultCloseLengthTest, ACreateWhoseCloseFailsLeavesNoTable) {
  const D4FieldSpec fields[] = {{"NAME", 'C', 8, 0}};
  fio::file_fault_clear();
  fio::file_fault_arm(fio::FileCall::close, 1, EIO);
  EXPECT_EQ(d4create_table("NEW", fields, 1), -1);
  EXPECT_EQ(last_error(), report(160, {"NEW.DBF"}));
  EXPECT_EQ(access("NEW.DBF", F_OK), -1) << "no table that may not hold its header";
  fio::file_fault_clear();
  EXPECT_EQ(d4create_table("NEW", fields, 1), 0) << "and the name is free again";
}

TEST_F(FaultCloseLengthTest, AFailingCloseIsReturnedAndTheHandleIsGone) {
  make_people();
  const std::int16_t x = i4create_file("NAMES", "NAME", 0);
  ASSERT_GE(x, 0);
  const std::size_t before = errors().size();
  fio::file_fault_clear();
  fio::file_fault_arm(fio::FileCall::close, 1, EIO);
  EXPECT_EQ(i4close_file(x), -1);
  ASSERT_EQ(errors().size(), before + 1);
  EXPECT_EQ(last_error(), report(310, {}));
  EXPECT_EQ(i4name_of(x), nullptr);
  EXPECT_EQ(i4indexes_open(), 0);

  fio::file_fault_arm(fio::FileCall::close, 1, EIO);
  EXPECT_EQ(d4close_current(), -1);
  EXPECT_EQ(last_error(), report(180, {"P.DBF"}));
  EXPECT_EQ(d4tables_open(), 0);
  // Nothing was lost: the table and the index hold what they held.
  fio::file_fault_clear();
  ASSERT_GE(d4open_table("P"), 0);
  EXPECT_EQ(d4record_count(), 3);
  const std::int16_t again = i4open_file("NAMES");
  ASSERT_GE(again, 0);
  expect_index_matches(again, "NAME");
}

TEST_F(FaultCloseLengthTest, ARecordCountThatCannotBeWorkedOutIsRefused) {
  make_people();
  ASSERT_EQ(d4close_every(), 0);
  ASSERT_GE(d4open_shared("P"), 0);  // the count is worked out from the length each time
  fio::file_fault_clear();
  fio::file_fault_arm(fio::FileCall::length, 1, EIO);
  // The program ends on it (after the error window's key): a count taken
  // as 0 would show an empty table as right.
  screen.push_key(' ');
  bool ended = false;
  std::int32_t count = 0;
  try {
    count = d4record_count();
  } catch (const fio::ProcessExit& e) {
    ended = true;
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_TRUE(ended) << "count " << count;
  EXPECT_EQ(last_error(), report(950, {}));
}

}  // namespace
