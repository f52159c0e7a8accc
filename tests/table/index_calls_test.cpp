// Index calls at their edges: every call on a handle that is not an open
// index fails and leaves the open indexes as they were; a table without
// indexes has no first one; a key longer than 100 characters is refused;
// an index emptied by hand on a table with records is found empty and its
// records missing, and a rebuild fills it again; checking an index that
// cannot be opened is one problem that says why, and no table open another.
#include <unistd.h>

#include "index_fixture.h"

namespace {

using d4test::read_file;
using d4test::report;

class IndexCallsTest : public ixtest::IndexTest {
 protected:
  void make_people() {
    ASSERT_GE(make_table("P.DBF", {{"NAME", 'C', 60}}, {"CARL", "ANNA", "BERT"}), 0);
  }
};

TEST_F(IndexCallsTest, CallsOnAHandleThatIsNoOpenIndexFail) {
  make_people();
  const std::int16_t kept = i4create_file("KEPT", "NAME", 0);
  const std::int16_t closed = i4create_file("GONE", "NAME", 0);
  ASSERT_GE(kept, 0);
  ASSERT_GE(closed, 0);
  ASSERT_EQ(i4close_file(closed), 0);
  const std::string key(60, 'A');
  for (std::int16_t h : {closed, std::int16_t(-5), std::int16_t(999)}) {
    SCOPED_TRACE(h);
    EXPECT_EQ(i4hold(h, 0), -1);
    EXPECT_EQ(i4hold(h, 1), -1);
    EXPECT_EQ(i4drop_key(h, key.c_str(), 1), -1);
    EXPECT_EQ(i4put_key(h, key.c_str(), 1), -1);
    EXPECT_EQ(i4skip(h, 1), kI4SkipFailed);
    EXPECT_EQ(i4to_first(h), -1);
    EXPECT_EQ(i4to_last(h), -1);
    EXPECT_EQ(i4current_record(h), 0);
    EXPECT_EQ(i4type_of(h), 0);
    EXPECT_EQ(i4name_of(h), nullptr);
    EXPECT_EQ(i4expression_of(h), nullptr);
    EXPECT_EQ(i4table_of(h), -1);
    EXPECT_EQ(i4next_index(h), -1);
    EXPECT_EQ(i4refused(h), -1);
    if (h >= 0) {  // a negative one means every index
      EXPECT_EQ(i4rebuild(h), -1);
    }
  }
  // A key call without a key fails on an open index too.
  EXPECT_EQ(i4put_key(kept, nullptr, 1), -1);
  EXPECT_EQ(i4drop_key(kept, nullptr, 1), -1);
  // The open index is as it was: three keys in name order.
  EXPECT_EQ(i4first_index(d4current(-1)), kept);
  EXPECT_EQ(i4next_index(kept), -1);
  EXPECT_EQ(records_of("KEPT.NDX"), (std::vector<std::uint32_t>{2, 3, 1}));
  expect_index_matches(kept, "NAME");
}

TEST_F(IndexCallsTest, FirstIndexOfATableIsTheFirstOpened) {
  make_people();
  const std::int16_t table = d4current(-1);
  EXPECT_EQ(i4first_index(table), -1) << "no index yet";
  EXPECT_EQ(i4first_index(-1), -1);
  EXPECT_EQ(i4first_index(99), -1);
  const std::int16_t a = i4create_file("A", "NAME", 0);
  const std::int16_t b = i4create_file("B", "SUBSTR(NAME,2,3)", 0);
  const std::int16_t c = i4create_file("C", "NAME", 1);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(c, 0);
  EXPECT_EQ(i4first_index(table), a);
  EXPECT_EQ(i4next_index(a), b);
  EXPECT_EQ(i4next_index(b), c);
  EXPECT_EQ(i4next_index(c), -1);
  ASSERT_EQ(i4close_file(b), 0);
  EXPECT_EQ(i4next_index(a), c);
  ASSERT_EQ(i4close_file(a), 0);
  EXPECT_EQ(i4first_index(table), c);
  ASSERT_EQ(i4close_file(c), 0);
  EXPECT_EQ(i4first_index(table), -1);
}

TEST_F(IndexCallsTest, KeysOfOver100CharactersAreRefused370) {
  make_people();
  // 60 + 41 characters: one too many; 60 + 40: the most a key may have.
  EXPECT_EQ(i4create_file("WIDE", "NAME+SUBSTR(NAME,1,41)", 0), -1);
  EXPECT_EQ(last_error(), report(370, {"WIDE.NDX", "Expression:", "NAME+SUBSTR(NAME,1,41)"}));
  EXPECT_EQ(access("WIDE.NDX", F_OK), -1) << "no file left";
  const std::int16_t widest = i4create_file("WIDEST", "NAME+SUBSTR(NAME,1,40)", 0);
  ASSERT_GE(widest, 0) << last_error();
  EXPECT_EQ(d4test::u32_at(read_file("WIDEST.NDX"), 12) & 0xffff, 100u) << "key length";
  expect_index_matches(widest, "NAME+SUBSTR(NAME,1,40)");
}

TEST_F(IndexCallsTest, AnIndexEmptiedByHandIsEmptyAndItsRecordsMissing) {
  make_people();
  const std::int16_t x = i4create_file("NAMES", "NAME", 0);
  ASSERT_GE(x, 0);
  for (std::int32_t r = 1; r <= 3; ++r) {
    ASSERT_EQ(d4move_to(r), 0);
    const std::string key = key_of_current(x, "NAME");
    ASSERT_EQ(i4drop_key(x, key.c_str(), r), 0) << r;
    EXPECT_EQ(i4drop_key(x, key.c_str(), r), 1) << "already gone";
  }
  EXPECT_EQ(i4to_first(x), 3);
  EXPECT_EQ(i4to_last(x), 3);
  EXPECT_EQ(i4skip(x, 1), 0);
  EXPECT_EQ(d4seek_text("ANNA"), 3);
  ASSERT_EQ(i4write_back(x), 0);
  EXPECT_TRUE(entries_of("NAMES.NDX").empty());
  std::vector<std::string> problems;
  EXPECT_EQ(i4check_index("NAMES", &problems), 3);
  for (int r = 1; r <= 3; ++r)
    EXPECT_NE(std::find(problems.begin(), problems.end(),
                        "record " + std::to_string(r) + " missing from the index"),
              problems.end())
        << r;
  ASSERT_EQ(i4rebuild(x), 0);
  EXPECT_EQ(d4seek_text("ANNA"), 1) << "a key begins with it";
  EXPECT_EQ(d4record_number(), 2);
  expect_index_matches(x, "NAME");
}

TEST_F(IndexCallsTest, CheckingAnIndexThatCannotBeOpenedIsOneProblem) {
  std::vector<std::string> problems;
  EXPECT_EQ(i4check_index("NAMES", &problems), 1);
  EXPECT_EQ(problems, (std::vector<std::string>{"no table is open"}));
  make_people();
  problems.clear();
  EXPECT_EQ(i4check_index("MISSING", &problems), 1);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rfind("cannot open the index MISSING.NDX: ", 0), 0u) << problems[0];
  EXPECT_GT(problems[0].size(), std::string("cannot open the index MISSING.NDX: ").size())
      << "with the reason";
  // A file that is no index: opened, refused, and its structure told.
  d4test::write_file("JUNK.NDX", std::string(100, 'j'));
  problems.clear();
  EXPECT_GE(i4check_index("JUNK", &problems), 2);
  ASSERT_FALSE(problems.empty());
  EXPECT_EQ(problems[0], "cannot open the index JUNK");
  EXPECT_NE(std::find(problems.begin(), problems.end(), "header: shorter than 280 bytes"),
            problems.end());
  EXPECT_EQ(i4indexes_open(), 0);
}

}  // namespace
