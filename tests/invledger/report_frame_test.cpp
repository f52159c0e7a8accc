// The ledger report frame: heading bytes, settings read from the option
// record, page checks and report ends on each destination, the range walk's
// start, passes and stop, and the four name lookups with their found-rules.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/invledger/report_books_fixture.h"

using namespace ledgertest;

namespace {

class FrameTest : public LedgerBooksTest {};

void heading_only(LedgerBooks&, LedgerReport& r) { ledger_report_heading(r); }

}  // namespace

TEST_F(FrameTest, HeadingIsTitleDateTimeAndName) {
  make_books({Option{}}, {});
  std::vector<std::string> lines = run_lines(heading_only, settings(0, 99, 54, 0, 2, "Jo Bloggs"));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "",
                       " KESTROW  INVESTMENT LEDGER v6a  Cashbook and investment ledger",
                       " Date & Time 09/03/24    14:05:07",
                       " Jo Bloggs      "}));
}


// The settings are those of the record the seek of 1 stops on: the option
// record, else the next one up, else the blank end of the table.
TEST_F(FrameTest, SettingsComeFromTheRecordTheSeekOfOneStopsOn) {
  struct Case {
    const char* what;
    std::vector<Option> records;
    LedgerSettings expected;
  };
  Option second{2, "Second", 5, 6, 30, 0, 0};
  Option first{1, "Jo Bloggs", 3, 7, 20, 1, 1};
  const std::vector<Case> cases = {
      {"the option record", {second, first}, settings(3, 7, 20, 1, 1, "Jo Bloggs")},
      {"no option record: the next key up", {second}, settings(5, 6, 30, 0, 0, "Second")},
      {"an empty table: the blank record", {}, settings(0, 0, 0, 0, 0, "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d4close_every();
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f);
    Txn t;
    t.details = "Shop";
    make_books(c.records, {t});
    LedgerSettings s = ledger_read_settings(books);
    // The name outlives the field text buffer's next use.
    d4current(books.invest2);
    d4first();
    f4as_text(books.details);
    EXPECT_EQ(s.from_no, c.expected.from_no);
    EXPECT_EQ(s.to_no, c.expected.to_no);
    EXPECT_EQ(s.page, c.expected.page);
    EXPECT_EQ(s.pause, c.expected.pause);
    EXPECT_EQ(s.reptype, c.expected.reptype);
    EXPECT_EQ(s.yourn, c.expected.yourn);
  }
}

namespace {

// Four counted lines with a page check after each, then the report end.
void four_lines(LedgerBooks&, LedgerReport& r) {
  for (const char* t : {"L1", "L2", "L3", "L4"}) {
    ledger_counted_line(r, t);
    ledger_page_check(r);
  }
  ledger_report_end(r);
}

}  // namespace

TEST_F(FrameTest, PageChecksAndReportEndsFollowTheDestination) {
  struct Case {
    const char* what;
    LedgerSettings s;
    std::vector<std::string> lines;
    int keys;
    bool boxes;
  };
  const std::string stop = " Press a key to continue";
  const std::vector<Case> cases = {
      {"screen: a stop once the counter passes the page, and at the end",
       settings(0, 0, 2, 1, 0), {"", " L1", " L2", stop, " L3", " L4", stop, stop}, 3, false},
      {"printer with pause: the box before each form feed and the last",
       settings(0, 0, 2, 1, 1), {"", " L1", " L2\f", " L3", " L4\f\f"}, 3, true},
      {"printer without pause: only the form feeds",
       settings(0, 0, 2, 0, 1), {"", " L1", " L2\f", " L3", " L4\f\f"}, 0, false},
      {"page length 0 breaks after every line",
       settings(0, 0, 0, 0, 1), {"", " L1\f", " L2\f", " L3\f", " L4\f\f"}, 0, false},
      {"destination 2: the screen, never a stop or a break",
       settings(0, 0, 0, 1, 2), {"", " L1", " L2", " L3", " L4"}, 0, false},
  };
  make_books({Option{}}, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vp.screens_at_keys.clear();
    int reads = vp.key_reads();
    for (int i = 0; i < c.keys; ++i) vp.push_key(13);
    EXPECT_EQ(run_lines(four_lines, c.s), c.lines);
    EXPECT_EQ(vp.key_reads() - reads, c.keys);
    for (const std::string& screen : vp.screens_at_keys)
      EXPECT_EQ(screen.find("Press a key to continue..If printing change paper!") !=
                    std::string::npos,
                c.boxes)
          << screen;
    EXPECT_EQ(windows_in_use(), 0) << "the report window and any box are closed";
  }
}

// The option screen leaves the hardware cursor on its first field; a report
// on the screen then shows it where the user is asked for a key, just after
// the prompt, and not left over in the middle of the report's lines.
TEST_F(FrameTest, ScreenStopsShowTheCursorJustAfterThePrompt) {
  make_books({Option{}}, {});
  vp.set_cursor(4, 21);
  const std::string stop = " Press a key to continue";
  std::vector<std::string> before_cursor;
  vp.at_key = [&](int) {
    const int col = vp.cursor_col();
    const int from = std::max(col - static_cast<int>(stop.size()), 0);
    before_cursor.push_back(vp.cursor_visible() ? vp.row_text(vp.cursor_row(), from, col - from)
                                                : "(hidden)");
  };
  for (int i = 0; i < 3; ++i) vp.push_key(13);
  run_lines(four_lines, settings(0, 0, 2, 1, 0));
  EXPECT_EQ(before_cursor, std::vector<std::string>(3, stop));
  vp.at_key = nullptr;
}

namespace {

struct Visit {
  std::int32_t number, previous;
  bool operator==(const Visit&) const = default;
};

}  // namespace

TEST_F(FrameTest, RangeWalkPassesOverBelowTheStartAndStopsPastTheEnd) {
  std::vector<Txn> txns;
  for (int cb : {4, 1, 5, 3, 4, 7}) {
    Txn t;
    t.ref = "R" + std::to_string(cb);
    t.cashbook = cb;
    txns.push_back(t);
  }
  make_books({Option{}}, txns);
  struct Case {
    int from, to;
    std::vector<Visit> visits;
  };
  const std::vector<Case> cases = {
      {0, 99, {{1, 0}, {3, 1}, {4, 3}, {4, 4}, {5, 4}, {7, 5}}},
      {1, 99, {{1, 0}, {3, 1}, {4, 3}, {4, 4}, {5, 4}, {7, 5}}},
      // Seeks 4, reads both 4s and passes them over.
      {5, 99, {{5, 4}, {7, 5}}},
      // Seeks 2 and stops on the 3: the 1 is never read.
      {3, 4, {{3, 0}, {4, 3}, {4, 4}}},
      {5, 4, {}},
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
    LedgerWalk walk;
    ledger_walk_start(books, walk, books.inv3, books.cashbook, settings(c.from, c.to, 0, 0, 0));
    std::vector<Visit> got;
    while (ledger_walk_next(walk)) {
      EXPECT_EQ(f4as_int(books.cashbook), walk.number);
      got.push_back({walk.number, walk.previous});
    }
    EXPECT_EQ(got, c.visits);
    EXPECT_FALSE(ledger_walk_next(walk)) << "an ended walk stays ended";
  }
  EXPECT_TRUE(errors().empty());
}

namespace {

enum class Lookup { kCashbookName, kCashbookTitle, kDetailsOrStock, kNominal };

class LookupTest : public LedgerBooksTest {
 protected:
  // Runs one lookup for INVEST2 record `record` (after an "X" at column 1
  // for the lookups that write on the same row) and returns the line it
  // wrote and the line counter's gain.
  std::pair<std::string, int> look_up(Lookup which, std::int32_t record, std::int32_t number = 0) {
    vp.clear_output();
    LedgerReport r;
    EXPECT_EQ(ledger_report_open(r, {1, 0, 23, 120}, settings(0, 99, 54, 0, 2)), 0);
    d4current(books.invest2);
    i4current(books.inv3);
    d4move_to(record);
    int before = r.lines;
    switch (which) {
      case Lookup::kCashbookName: ledger_cashbook_name_line(books, r); break;
      case Lookup::kCashbookTitle: ledger_cashbook_title_line(books, r, number); break;
      case Lookup::kDetailsOrStock:
        r4text(r.out, 1, 1, "X");
        ledger_details_or_stock_name(books, r);
        break;
      case Lookup::kNominal:
        r4text(r.out, 1, 1, "X");
        ledger_nominal_name(books, r);
        break;
    }
    EXPECT_EQ(d4current(-1), books.invest2) << "INVEST2 current again";
    EXPECT_EQ(i4seek_index(), books.inv3) << "with its index unchanged";
    ledger_report_close(r);
    std::vector<std::string> lines = lines_of(vp.output(kR4Screen));
    EXPECT_EQ(lines.size(), 2u);
    return {lines.back(), r.lines - before};
  }
  std::int16_t index_of(std::int16_t table) {
    std::int16_t was = d4current(table);
    std::int16_t index = i4seek_index();
    d4current(was);
    return index;
  }
};

Txn txn(int cashbook, int nl_no, int stockno, const std::string& details) {
  Txn t;
  t.ref = "T";
  t.cashbook = cashbook;
  t.nl_no = nl_no;
  t.stockno = stockno;
  t.details = details;
  return t;
}

}  // namespace

TEST_F(LookupTest, EachLookupHasItsOwnFoundRuleAndNotFoundText) {
  make_books({Option{}},
             {txn(1, 10, 1, "Dividend"), txn(2, 15, 5, "Fee"), txn(3, 20, 0, "Shop goods")},
             {{"Main Bank", 1, 0}, {"Petty Cash", 3, 0}, {"Sales", 0, 10}, {"Rent", 0, 20}},
             {{"Alpha Mining Co Ltd", 1, 1, 1}});
  struct Case {
    const char* what;
    Lookup which;
    std::int32_t record, number;
    std::string line;
    int counted;
  };
  const std::vector<Case> cases = {
      {"cashbook name found", Lookup::kCashbookName, 1, 0,
       Row().at(1, " 1").at(7, text("Main Bank", 20)), 0},
      {"cashbook name: the next key up is no match", Lookup::kCashbookName, 2, 0,
       " Account not found", 0},
      {"cashbook title found", Lookup::kCashbookTitle, 1, 3,
       Row().at(1, "  No ").at(7, " 3").at(10, text("Petty Cash", 20)), 0},
      {"cashbook title not found counts its line", Lookup::kCashbookTitle, 1, 2,
       Row().at(1, "   2").at(6, "Account not found"), 1},
      {"stock name found", Lookup::kDetailsOrStock, 1, 0,
       Row().at(1, "X").at(3, "Alpha Mining Co"), 0},
      {"stock name not found writes nothing", Lookup::kDetailsOrStock, 2, 0, " X", 0},
      {"no stock: the details", Lookup::kDetailsOrStock, 3, 0,
       Row().at(1, "X").at(3, text("Shop goods", 15)), 0},
      {"nominal name found", Lookup::kNominal, 1, 0, Row().at(1, "X").at(2, " 10").at(6, text("Sales", 20)),
       0},
      {"nominal name: the seek stopped on another number", Lookup::kNominal, 2, 0,
       Row().at(1, "X").at(2, " Not found ????     "), 0},
      {"nominal name found at the last key", Lookup::kNominal, 3, 0,
       Row().at(1, "X").at(2, " 20").at(6, text("Rent", 20)), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [line, counted] = look_up(c.which, c.record, c.number);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(counted, c.counted);
    std::int16_t want = c.which == Lookup::kNominal ? books.inv7
                        : c.which == Lookup::kDetailsOrStock ? books.inv8 : books.inv6;
    if (c.which != Lookup::kDetailsOrStock || c.record != 3) {
      EXPECT_EQ(index_of(c.which == Lookup::kDetailsOrStock ? books.invest4 : books.invest3), want)
          << "the looked-up table keeps the lookup's index";
    }
  }
  EXPECT_TRUE(errors().empty());
}

// On a names table where the seek of 0 ends at the end of the table, the
// blank record there carries NL_NO 0: a blank name is found.
TEST_F(LookupTest, NominalZeroFindsTheBlankRecordAtTheEnd) {
  make_books({Option{}}, {txn(1, 0, 0, "")}, {}, {});
  const std::string expected = Row().at(1, "X").at(2, "  0").at(6, std::string(20, ' '));
  EXPECT_EQ(look_up(Lookup::kNominal, 1).first, expected);
}
