// Record tables when memory runs out, through the allocation seam: a table
// that cannot be made, or cannot grow when its free records are used up,
// reports error 900 and ends the program; the seam counts from when it is
// armed, so the nth growth from then is the one that fails.
#include <gtest/gtest.h>

#include <functional>

#include "dbkit/window/alloc_fault.h"
#include "dbkit/window/error.h"
#include "dbkit/window/h4.h"
#include "dbkit/window/window.h"
#include "screen_fixture.h"

namespace {

class RecordTableMemory : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_EQ(w4reserve(5, 0, 0), 0);  // the error window needs the window system
    w4alloc_fault_clear();
  }
  void TearDown() override {
    w4alloc_fault_clear();
    WindowTest::TearDown();
  }
  // True when `f` ended the program with status 1 after error 900.
  bool ends_out_of_memory(const std::function<void()>& f) {
    screen.push_key(' ');
    try {
      f();
    } catch (const dbkit::platform::ProcessExit& e) {
      EXPECT_EQ(e.status, 1);
      EXPECT_EQ(w4last_error(), 900);
      EXPECT_EQ(screen.text(3, 10, 13), "Out of Memory");
      return true;
    }
    return false;
  }
};

TEST_F(RecordTableMemory, TheArmedGrowthFailsAndNoneBefore) {
  // Three records, growing by two: the 4th and the 6th take a growth each.
  struct Case {
    int arm;         // the allocation from now that fails
    int taken_ok;    // records taken before the failure
  };
  for (const Case c : {Case{1, 3}, Case{2, 5}, Case{3, 7}}) {
    SCOPED_TRACE(c.arm);
    H4Table t;
    ASSERT_EQ(h4create(t, 3, 8, 2), 0);
    // Calls made before arming do not count towards it.
    ASSERT_GT(w4alloc_calls(), 0);
    w4alloc_fault_arm(c.arm);
    int taken = 0;
    const bool ended = ends_out_of_memory([&] {
      for (int i = 0; i < 20; ++i) {
        if (h4get(t, -1) < 0) {
          ADD_FAILURE() << "a failed take returned";
          return;
        }
        ++taken;
      }
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(taken, c.taken_ok);
    EXPECT_EQ(h4count(t), c.taken_ok);  // the failed growth added nothing
  }
}

TEST_F(RecordTableMemory, ATableThatCannotBeMadeIsNotMade) {
  H4Table t;
  w4alloc_fault_arm(1);
  EXPECT_TRUE(ends_out_of_memory([&] { h4create(t, 4, 8, 1); }));
  EXPECT_FALSE(h4created(t));
  // Once the fault has fired the next allocation works.
  EXPECT_EQ(h4create(t, 4, 8, 1), 0);
  EXPECT_TRUE(h4created(t));
}

}  // namespace
