// Dates typed into the ledger's transaction form, as another dBASE reader
// (python3-dbfread) reads them from the file: a two-digit year takes the
// century of the hundred years from 80 years before today to 19 after,
// alike in a new record (Add) and in a date retyped (Modify), and a date
// typed in part is refused and never stored.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "invledger/screens/ledger_screens.h"
#include "ledger_books_fixture.h"

namespace k = dbkit::keys;
using namespace ledger_test;

namespace {

// "REF DATE" for each record of INVEST2.DBF as dbfread gives them (the date
// in ISO form, "None" for a blank one), in record order.
std::vector<std::string> dates_read_by_dbfread() {
  const char* script =
      "import dbfread\n"
      "for r in dbfread.DBF('INVEST2.DBF', char_decode_errors='strict'):\n"
      "    d = r['DATE']\n"
      "    print(r['REF'], d.isoformat() if d else None)\n";
  std::ofstream("read_dates.py") << script;
  FILE* p = popen("/usr/bin/python3 read_dates.py 2>&1", "r");
  if (p == nullptr) return {"popen failed"};
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {"python3 failed: " + out};
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The form's fields after the date, passed with Enter.
constexpr int kFieldsAfterDate = 7;

class LedgerDateEntry : public LedgerBooksTest {
 protected:
  void SetUp() override {
    LedgerBooksTest::SetUp();
    // The books of a user in January 2027 whose first transaction in
    // reference order (A00100, record 2) is dated 31/12/91.
    vp.set_clock({2027, 1, 5, 9, 0, 0});
    d4close_every();
    BookRecords r = sample_records();
    r.invest2[1][3] = "19911231";
    for (const TableDef& def : ledger_tables())
      for (const auto& index : def.indexes) std::remove((std::string(index.first) + ".NDX").c_str());
    write_books(r);
    ledger_open_books(books);
    d4release(-1);
  }

  // M on the shown record: the date retyped as `date` (six digits, which
  // move on by themselves) and the rest passed.
  static void modify_date(std::vector<Step>& keys, const std::string& date) {
    keys.push_back('M');
    for (int i = 0; i < 3; ++i) keys.push_back(k::kEnter);
    for (unsigned char c : date) keys.push_back(c);
    for (int i = 0; i < kFieldsAfterDate; ++i) keys.push_back(k::kEnter);
  }
  // A (Add Blank): a transaction with reference `ref` and date `date`, each
  // field typed and left with Enter unless typing its last position moved
  // on by itself.
  static void add_dated(std::vector<Step>& keys, const std::string& ref, const std::string& date) {
    keys.push_back('A');
    const std::vector<std::string> texts = {ref, "1", "0", date, "TEST", "0", "1.00",
                                            "0", "0.00", "10", "0"};
    const std::vector<dbfbytes::Field>& fields = ledger_tables()[1].fields;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string& t = texts[i];
      const dbfbytes::Field& f = fields[i];
      for (unsigned char c : t) keys.push_back(c);
      const std::size_t point = t.find('.');
      const bool full = f.type == 'D' ? t.size() >= 6
                        : point != std::string::npos
                            ? t.size() - point - 1 == static_cast<std::size_t>(f.decimals)
                            : t.size() >= static_cast<std::size_t>(f.width);
      if (!full) keys.push_back(k::kEnter);
    }
  }
};

// 26, 91 and 00, and the window's edges in 2027: 46 is its last year, 47
// its first.
struct YearCase {
  const char* yy;
  const char* year;  // as stored
};
const std::vector<YearCase> kYearCases = {
    {"26", "2026"}, {"91", "1991"}, {"00", "2000"}, {"46", "2046"}, {"47", "1947"}};

TEST_F(LedgerDateEntry, NewRecordsYearTakesTheWindowsCentury) {
  std::vector<Step> keys;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < kYearCases.size(); ++i) {
    const std::string ref = "Z0000" + std::to_string(i);
    add_dated(keys, ref, std::string("0101") + kYearCases[i].yy);
    expected.push_back(ref + " " + kYearCases[i].year + "-01-01");
  }
  keys.push_back('X');
  vp.script(keys);
  ledger_cashbook_screen(books);
  d4close_every();
  const std::vector<std::string> read = dates_read_by_dbfread();
  ASSERT_EQ(read.size(), 4u + kYearCases.size()) << ::testing::PrintToString(read);
  EXPECT_EQ(read[1], "A00100 1991-12-31");
  for (std::size_t i = 0; i < kYearCases.size(); ++i) EXPECT_EQ(read[4 + i], expected[i]);
  ledger_open_books(books);
}

// The held 31/12/91's year retyped: the same window, read back after each
// Modify.
TEST_F(LedgerDateEntry, RetypedYearTakesTheWindowsCentury) {
  for (const YearCase& c : kYearCases) {
    SCOPED_TRACE(c.yy);
    std::vector<Step> keys;
    modify_date(keys, std::string("3112") + c.yy);
    keys.push_back('X');
    vp.script(keys);
    ledger_cashbook_screen(books);
    d4close_every();
    const std::vector<std::string> read = dates_read_by_dbfread();
    ASSERT_EQ(read.size(), 4u) << ::testing::PrintToString(read);
    EXPECT_EQ(read[1], std::string("A00100 ") + c.year + "-12-31");
    ledger_open_books(books);
  }
}

// The date typed as the field's message shows it, "30 12 90", in an Add
// and in a Modify: the blanks pass to the next part.
TEST_F(LedgerDateEntry, DateTypedAsTheHintShowsIsStored) {
  std::vector<Step> keys;
  modify_date(keys, "01 02 91");
  add_dated(keys, "Z00001", "30 12 90");
  keys.push_back('X');
  vp.script(keys);
  ledger_cashbook_screen(books);
  d4close_every();
  const std::vector<std::string> read = dates_read_by_dbfread();
  ASSERT_EQ(read.size(), 5u) << ::testing::PrintToString(read);
  EXPECT_EQ(read[1], "A00100 1991-02-01");
  EXPECT_EQ(read[4], "Z00001 1990-12-30");
  ledger_open_books(books);
}

// 31/12/91 retyped as 01/02 and a blank year: the illegal-date box, the
// cursor kept in the date; Esc then drops the Modify and the file keeps
// 31/12/91.
TEST_F(LedgerDateEntry, DateTypedInPartIsRefusedAndNotStored) {
  std::vector<Step> keys{'M', k::kEnter, k::kEnter, k::kEnter, '0', '1', '0', '2', ' ', ' '};
  keys.push_back(vp.snap());
  keys.push_back(' ');  // the box's key
  keys.push_back(vp.snap());
  keys.push_back(k::kEsc);
  keys.push_back('X');
  vp.script(keys);
  ledger_cashbook_screen(books);
  ASSERT_EQ(vp.shots.size(), 2u);
  const std::string box = vp.shots[0].row(10) + vp.shots[0].row(11) + vp.shots[0].row(12);
  EXPECT_NE(box.find(" Illegal Date: "), std::string::npos) << box;
  EXPECT_NE(box.find("01/02/  "), std::string::npos) << box;
  // Back in the date field, at its first position, the partial text kept.
  const Shot& after = vp.shots[1];
  EXPECT_EQ(after.text(after.cursor_row, after.cursor_col, 8), "01/02/  ");
  d4close_every();
  const std::vector<std::string> read = dates_read_by_dbfread();
  ASSERT_EQ(read.size(), 4u) << ::testing::PrintToString(read);
  EXPECT_EQ(read[1], "A00100 1991-12-31");
  ledger_open_books(books);
}

}  // namespace
