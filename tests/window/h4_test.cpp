// Record tables: hand-out order, reuse of released records, growth, chains,
// the size limit and bad releases.
#include <gtest/gtest.h>

#include <cstring>

#include "dbkit/window/error.h"
#include "dbkit/window/h4.h"
#include "dbkit/window/window.h"
#include "screen_fixture.h"

namespace {

struct Rec {
  int a;
  char name[12];
};

TEST(RecordTable, HandsOutInIndexOrderAndReusesMostRecentlyFreedFirst) {
  H4Table t;
  ASSERT_EQ(h4create(t, 4, sizeof(Rec), 2), 0);
  EXPECT_EQ(h4count(t), 4);
  EXPECT_EQ(h4get(t, -1), 0);
  EXPECT_EQ(h4get(t, -1), 1);
  EXPECT_EQ(h4get(t, -1), 2);
  h4free(t, 0);
  h4free(t, 2);
  EXPECT_EQ(h4get(t, -1), 2);
  EXPECT_EQ(h4get(t, -1), 0);
  EXPECT_EQ(h4get(t, -1), 3);
  // Full: grows by the step, and the new records come in index order.
  EXPECT_EQ(h4get(t, -1), 4);
  EXPECT_EQ(h4count(t), 6);
  EXPECT_EQ(h4get(t, -1), 5);
  EXPECT_EQ(h4get(t, -1), 6);
  EXPECT_EQ(h4count(t), 8);
}

TEST(RecordTable, TakenRecordsAreZeroedAndKeepTheirAddress) {
  H4Table t;
  ASSERT_EQ(h4create(t, 1, sizeof(Rec), 1), 0);
  std::int16_t h = h4get(t, -1);
  Rec* r = h4record<Rec>(t, h);
  ASSERT_NE(r, nullptr);
  r->a = 42;
  std::strcpy(r->name, "kept");
  // Growing the table leaves existing records where they are.
  for (int i = 0; i < 20; ++i) h4get(t, -1);
  EXPECT_EQ(h4record<Rec>(t, h), r);
  EXPECT_EQ(r->a, 42);
  h4free(t, h);
  EXPECT_EQ(h4record<Rec>(t, h), nullptr);
  std::int16_t again = h4get(t, -1);
  EXPECT_EQ(again, h);
  EXPECT_EQ(h4record<Rec>(t, again)->a, 0);
  EXPECT_EQ(h4record<Rec>(t, again)->name[0], '\0');
}

TEST(RecordTable, ChainsLinkAfterAndReleaseGivesTheNeighbour) {
  H4Table t;
  ASSERT_EQ(h4create(t, 10, 8, 5), 0);
  std::int16_t a = h4get(t, -1);
  std::int16_t b = h4get(t, a);
  std::int16_t c = h4get(t, b);
  std::int16_t x = h4get(t, a);  // between a and b
  EXPECT_EQ(h4next(t, a), x);
  EXPECT_EQ(h4next(t, x), b);
  EXPECT_EQ(h4prev(t, b), x);
  EXPECT_EQ(h4first(t, c), a);
  EXPECT_EQ(h4last(t, a), c);
  std::int16_t y = h4get_before(t, a);
  EXPECT_EQ(h4first(t, c), y);

  EXPECT_EQ(h4free(t, x), a);   // previous of the chain
  EXPECT_EQ(h4next(t, a), b);
  EXPECT_EQ(h4free(t, y), a);   // first of its chain: the next one
  EXPECT_EQ(h4free(t, c), b);
  EXPECT_EQ(h4free(t, b), a);
  EXPECT_EQ(h4free(t, a), -1);  // alone
}

// A neighbour that is no record in use (outside the table, released, never
// taken) links nothing: the new record is a chain of one, the other chains
// stay as they were; a table never created hands out nothing.
TEST(RecordTable, TakingNextToABadHandleStartsAChainOfOne) {
  H4Table t;
  ASSERT_EQ(h4create(t, 4, 8, 2), 0);
  const std::int16_t a = h4get(t, -1);
  const std::int16_t b = h4get(t, a);
  const std::int16_t freed = h4get(t, b);
  h4free(t, freed);
  for (std::int16_t bad : {std::int16_t(-7), std::int16_t(3), std::int16_t(200), freed}) {
    SCOPED_TRACE(bad);
    for (bool before : {false, true}) {
      const std::int16_t h = before ? h4get_before(t, bad) : h4get(t, bad);
      ASSERT_GE(h, 0);
      EXPECT_EQ(h4next(t, h), -1);
      EXPECT_EQ(h4prev(t, h), -1);
      EXPECT_EQ(h4next(t, a), b);
      EXPECT_EQ(h4prev(t, b), a);
      EXPECT_EQ(h4next(t, b), -1);
      h4free(t, h);
    }
  }
  EXPECT_EQ(h4records_in_use(t), 2);
  H4Table never;
  EXPECT_EQ(h4get(never, -1), -1);
  EXPECT_EQ(h4get_before(never, -1), -1);
}

TEST(RecordTable, ReleasingAChainReleasesEveryLinkedRecord) {
  H4Table t;
  ASSERT_EQ(h4create(t, 6, 8, 1), 0);
  std::int16_t a = h4get(t, -1);
  std::int16_t b = h4get(t, a);
  std::int16_t c = h4get(t, b);
  std::int16_t other = h4get(t, -1);
  h4free_chain(t, b);
  EXPECT_FALSE(h4in_use(t, a));
  EXPECT_FALSE(h4in_use(t, b));
  EXPECT_FALSE(h4in_use(t, c));
  EXPECT_TRUE(h4in_use(t, other));
  h4free_chain(t, -1);  // nothing
  EXPECT_TRUE(h4in_use(t, other));
}

TEST(RecordTable, MovingRecordsBetweenChains) {
  H4Table t;
  ASSERT_EQ(h4create(t, 6, 8, 1), 0);
  std::int16_t a = h4get(t, -1);
  std::int16_t b = h4get(t, a);
  std::int16_t c = h4get(t, b);
  h4link_before(t, c, a);  // c a b
  EXPECT_EQ(h4first(t, b), c);
  EXPECT_EQ(h4next(t, c), a);
  EXPECT_EQ(h4next(t, b), -1);
  h4link_after(t, c, b);   // a b c
  EXPECT_EQ(h4first(t, c), a);
  EXPECT_EQ(h4last(t, a), c);
  h4unlink(t, b);          // a c, b alone and still in use
  EXPECT_EQ(h4next(t, a), c);
  EXPECT_TRUE(h4in_use(t, b));
  EXPECT_EQ(h4next(t, b), -1);
  EXPECT_EQ(h4prev(t, b), -1);
}

class RecordTableErrors : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_EQ(w4reserve(5, 0, 0), 0);  // the error window needs the window system
  }
  // Runs `f`, expecting the error window for `number` with `extra` and the
  // end of the program with status 1.
  template <class F>
  void expect_fatal(F f, int number, const char* extra) {
    screen.push_key(' ');
    try {
      f();
      ADD_FAILURE() << "error " << number << " did not end the program";
    } catch (const dbkit::platform::ProcessExit& e) {
      EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(w4last_error(), number);
    EXPECT_EQ(std::stoi(screen.text(1, 23, 7)), number);
    EXPECT_EQ(screen.text(4, 10, static_cast<int>(std::strlen(extra))), extra);
  }
};

TEST_F(RecordTableErrors, TableOverTheSizeLimitIsFatal920) {
  H4Table t;
  // 65,504 bytes hold 16,376 records of 0 + 4 bytes: one more is too many.
  EXPECT_EQ(h4create(t, 8188, 4, 1), 0);
  EXPECT_EQ(h4bytes(t), 65504);
  H4Table u;
  expect_fatal([&] { h4create(u, 8189, 4, 1); }, 920, "h4create()");
  EXPECT_EQ(screen.text(3, 10, 23), "Memory Allocation Error");
}

TEST_F(RecordTableErrors, GrowingPastTheLimitIsFatal920) {
  H4Table t;
  ASSERT_EQ(h4create(t, 8186, 4, 5), 0);
  for (int i = 0; i < 8186; ++i) ASSERT_GE(h4get(t, -1), 0);
  expect_fatal([&] { h4get(t, -1); }, 920, "h4create()");
}

TEST_F(RecordTableErrors, BadReleasesAreFatal950) {
  H4Table t;
  ASSERT_EQ(h4create(t, 3, 4, 1), 0);
  expect_fatal([&] { h4free(t, 3); }, 950, "H4FREE");
  EXPECT_EQ(screen.text(3, 10, 18), "Overwritten Memory");
  expect_fatal([&] { h4free(t, -2); }, 950, "H4FREE");
  // A record released twice would corrupt the free list.
  std::int16_t h = h4get(t, -1);
  h4free(t, h);
  expect_fatal([&] { h4free(t, h); }, 950, "H4FREE");
}

}  // namespace
