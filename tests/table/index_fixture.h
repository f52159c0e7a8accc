// Shared by the index tests: the table fixture plus helpers that build a
// table of given records, create an index on it, read the index's keys in
// order through the structural check, and assert that an index is sound and
// holds exactly the current keys of the table.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "d4_fixture.h"
#include "dbkit/table/date.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_check.h"
#include "dbkit/table/index/ndx_format.h"

namespace ixtest {

using d4test::FieldSpec;

class IndexTest : public d4test::TableTest {
 protected:
  // Writes table `name` with the fields and records and opens it.
  std::int16_t make_table(const std::string& name, const std::vector<FieldSpec>& fields,
                          const std::vector<std::string>& records = {}) {
    d4test::write_file(name, d4test::table_bytes(fields, records));
    return d4open_table(name.c_str());
  }

  // The entries of an index file in tree order; fails the test when the
  // structure has problems.
  std::vector<I4CheckEntry> entries_of(const std::string& path) {
    std::vector<std::string> problems;
    std::vector<I4CheckEntry> entries;
    i4check_structure(path.c_str(), -1, &problems, &entries);
    for (const std::string& p : problems) ADD_FAILURE() << path << ": " << p;
    return entries;
  }

  // Record numbers of the index in key order.
  std::vector<std::uint32_t> records_of(const std::string& path) {
    std::vector<std::uint32_t> r;
    for (const I4CheckEntry& e : entries_of(path)) r.push_back(e.record);
    return r;
  }

  static double real_of(const std::string& key) {
    return dbkit::ndx::key_real(reinterpret_cast<const std::uint8_t*>(key.data()));
  }

  // The key the index stores for the current record of its table.
  static std::string key_of_current(std::int16_t index, const char* expression) {
    char* r = e4evaluate(expression);
    EXPECT_NE(r, nullptr) << expression;
    if (!r) return {};
    const char type = char(e4result_type());
    if (i4type_of(index) == 'C') return std::string(r, std::size_t(e4result_length()));
    double v = 0;
    if (type == 'D' || type == 'd') {
      double day = 0;
      c4date_to_day_number(r, &day);
      v = day;
    } else if (type == 'N') {
      std::memcpy(&v, r, sizeof v);
    }
    std::string k(8, '\0');
    dbkit::ndx::put_key_real(reinterpret_cast<std::uint8_t*>(k.data()), v);
    return k;
  }

  // Writes the index back (so the file is complete) and checks that it is
  // sound and holds exactly one entry for each live record with that
  // record's current key (unique indexes: one per value), in key order.
  void expect_index_matches(std::int16_t index, const char* expression, bool unique = false) {
    const std::string path = i4name_of(index);
    ASSERT_EQ(i4write_back(index), 0);
    const std::vector<I4CheckEntry> entries = entries_of(path);
    const std::int32_t count = d4record_count();
    std::map<std::uint32_t, std::string> expected;
    std::map<std::string, int> values;
    for (std::int32_t r = 1; r <= count; ++r) {
      ASSERT_EQ(d4move_to(r), 0);
      expected[std::uint32_t(r)] = key_of_current(index, expression);
      ++values[expected[std::uint32_t(r)]];
    }
    std::map<std::uint32_t, std::string> got;
    for (const I4CheckEntry& e : entries) {
      EXPECT_TRUE(got.emplace(e.record, e.key).second) << "record " << e.record << " twice";
      ASSERT_TRUE(expected.count(e.record)) << "record " << e.record << " not in the table";
      EXPECT_EQ(e.key, expected[e.record]) << "key of record " << e.record;
    }
    if (!unique) {
      EXPECT_EQ(got.size(), expected.size());
    } else {
      EXPECT_EQ(got.size(), values.size());
    }
  }
};

}  // namespace ixtest
