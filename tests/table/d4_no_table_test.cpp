// The table operations called with no current table, with a reference that
// names no field and on a handle that is not open: each says so by its
// result (and the table and record operations by error 240) instead of
// acting on some other table or reporting success.
#include <functional>

#include "d4_fixture.h"

namespace {

using d4test::report;

class D4NoTableTest : public d4test::TableTest {};

TEST_F(D4NoTableTest, EveryOperationWithoutACurrentTableFailsWith240) {
  ASSERT_EQ(d4current(-1), -1) << "nothing is open";
  struct Case {
    const char* name;
    std::function<long long()> call;
    long long result;
  } cases[] = {
      {"d4first", [] { return d4first(); }, -1},
      {"d4last", [] { return d4last(); }, -1},
      {"d4step", [] { return d4step(1); }, -1},
      {"d4move_to", [] { return d4move_to(1); }, -1},
      {"d4at_end", [] { return d4at_end(); }, -1},
      {"d4at_start", [] { return d4at_start(); }, -1},
      {"d4record_count", [] { return d4record_count(); }, -1},
      {"d4write_record", [] { return d4write_record(1); }, -1},
      {"d4add_record", [] { return d4add_record(); }, -1},
      {"d4mark_deleted", [] { return d4mark_deleted(1); }, -1},
      {"d4clear_mark", [] { return d4clear_mark(1); }, -1},
      {"d4is_deleted", [] { return d4is_deleted(); }, -1},
      {"d4pack_deleted", [] { return d4pack_deleted(); }, -1},
      {"d4close_current", [] { return d4close_current(); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = errors().size();
    EXPECT_EQ(c.call(), c.result);
    ASSERT_EQ(errors().size(), before + 1);
    EXPECT_EQ(last_error(), report(240));
  }
  EXPECT_EQ(d4record_number(), 0);
  EXPECT_EQ(d4drop_changes(), -1);
  EXPECT_EQ(d4close_every(), 0) << "nothing to close is no failure";
}

TEST_F(D4NoTableTest, AReferenceToNoFieldGivesTheInvalidAnswers) {
  d4test::write_file("T.DBF", d4test::table_bytes({{"N", 'N', 5, 2}}, {"12.50"}));
  const std::int16_t t = d4open_table("T");
  ASSERT_GE(t, 0);
  ASSERT_EQ(d4first(), 0);
  const std::int32_t good = f4ref("N");
  ASSERT_GE(good, 0);
  const std::string record = buffer();
  // A negative reference, a field number past the table's fields, and a
  // table part that is not open.
  for (std::int32_t ref : {-1, good + 1, good + (5 << 16)}) {
    SCOPED_TRACE(ref);
    EXPECT_EQ(f4put_text(ref, "99.99"), -1);
    EXPECT_EQ(f4put_double(ref, 99.99), -1);
    EXPECT_EQ(f4width_of(ref), -1);
    EXPECT_EQ(f4decimals_of(ref), -1);
    EXPECT_EQ(f4type_of(ref), 0);
    EXPECT_EQ(f4as_text(ref), nullptr);
    EXPECT_EQ(f4data_at(ref), nullptr);
    EXPECT_EQ(f4as_double(ref), 0.0);
    EXPECT_EQ(f4as_int(ref), 0);
    EXPECT_EQ(f4as_logical(ref), 0);
  }
  EXPECT_EQ(buffer(), record) << "nothing was put anywhere";
  EXPECT_EQ(current()->changed, 0);
  EXPECT_EQ(f4decimals_of(good), 2);
}

TEST_F(D4NoTableTest, QueriesOfAHandleThatIsNotOpen) {
  unsigned char header[10] = {};
  for (std::int16_t h : {std::int16_t(-1), std::int16_t(7)}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(d4header_bytes(h, header), -1);
    EXPECT_EQ(d4header_length_of(h), -1);
    EXPECT_EQ(d4record_length_of(h), -1);
    EXPECT_EQ(d4field_count_of(h), -1);
    EXPECT_EQ(d4name_of(h), nullptr);
    EXPECT_EQ(d4record_buffer(h), nullptr);
    EXPECT_EQ(d4field_at(h, 0), nullptr);
    D4LengthFit fit;
    EXPECT_EQ(d4length_fit(h, &fit), -1);
    EXPECT_EQ(last_error(), report(240));
  }
}

}  // namespace
