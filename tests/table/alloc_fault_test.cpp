// Memory running out, through the allocation seam: for every allocation an
// operation makes (opening a table, opening and creating an index,
// compiling an expression, defining a window), the one that fails is
// reported as error 900 and ends the program, never met later as a null
// pointer or taken as success; with no failure the operation works. The
// storage's start-up is one such operation: its record tables and its
// expression area.
#include <functional>
#include <string>

#include "dbkit/window/alloc_fault.h"
#include "dbkit/window/window.h"
#include "index_fixture.h"

namespace {

namespace fio = dbkit::platform;

struct Operation {
  const char* name;
  std::function<void()> prepare;  // after a fresh start, not counted
  std::function<bool()> run;      // true when it worked
};

class AllocFaultTest : public ixtest::IndexTest {
 protected:
  void TearDown() override {
    w4alloc_fault_clear();
    ixtest::IndexTest::TearDown();
  }
  // A fresh library over the same folder.
  void restart() {
    w4alloc_fault_clear();
    d4reset();
    w4reset_system();
    d4start();
  }
};

TEST_F(AllocFaultTest, EachFailedAllocationIsError900AndEndsTheProgram) {
  d4test::write_file("P.DBF", d4test::table_bytes({{"NAME", 'C', 8}}, {"CARL", "ANNA"}));
  ASSERT_GE(d4open_table("P"), 0);
  ASSERT_GE(i4create_file("NAMES", "NAME", 0), 0);
  ASSERT_EQ(d4close_every(), 0);
  const std::vector<Operation> operations = {
      {"start the storage",
       [] {
         d4reset();
         w4reset_system();
       },
       [] { return d4start() == 0; }},
      {"open a table", [] {}, [] { return d4open_table("P") >= 0; }},
      {"open an index", [] { d4open_table("P"); }, [] { return i4open_file("NAMES") >= 0; }},
      {"create an index", [] { d4open_table("P"); },
       [] { return i4create_file("OTHER", "UPPER(NAME)", 0) >= 0; }},
      {"compile an expression", [] { d4open_table("P"); },
       [] {
         char* code = nullptr;
         const bool ok = e4make_code("NAME + 'X'", &code) > 0;
         std::free(code);
         return ok;
       }},
      {"define windows", [] {},
       [] {
         for (int i = 0; i < 12; ++i)
           if (w4new(1, 1, 3, 3) < 0) return false;
         return true;
       }},
  };
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    int failures = 0;
    for (long long n = 1;; ++n) {
      SCOPED_TRACE(n);
      restart();
      std::remove("OTHER.NDX");
      op.prepare();
      w4alloc_fault_clear();
      w4alloc_fault_arm(n);
      const std::size_t before = errors().size();
      bool worked = false, ended = false;
      screen.push_key(' ');
      try {
        worked = op.run();
      } catch (const fio::ProcessExit& e) {
        ended = true;
        EXPECT_EQ(e.status, 1);
      }
      if (w4alloc_calls() < n) {
        // Fewer allocations than n: none failed, and it worked.
        EXPECT_TRUE(worked) << (errors().size() > before ? errors().back() : "");
        EXPECT_FALSE(ended);
        break;
      }
      ++failures;
      EXPECT_TRUE(ended) << "the failed allocation " << n << " was not the end";
      ASSERT_EQ(errors().size(), before + 1);
      EXPECT_EQ(errors().back().rfind("error 900 ", 0), 0u) << errors().back();
      ASSERT_LT(n, 100) << "no end to the allocations";
    }
    EXPECT_GT(failures, 0) << "the operation allocates nothing through the seam";
  }
  restart();
}

}  // namespace
