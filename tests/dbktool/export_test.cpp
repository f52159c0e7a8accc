// dbktool export: the journal of the demo books and of random books of a
// few thousand records (records marked deleted among them) balances in the
// real ledger and in hledger exactly as dbfread adds up the tables; the
// text of a record reaches ledger whole (code, payee, tags, the pound sign,
// the characters the journal syntax would misread); a faulty record fails
// the export with its number and nothing written; and the command line's
// refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "dbkit/table/d4.h"
#include "tests/support/books_files.h"
#include "tests/support/file_bytes.h"
#include "tests/support/journal_tools.h"
#include "tests/support/scratch_dir.h"

namespace {

using journaltools::Balances;
using testbooks::dbktool;

bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// The tests name files without a folder and empty "." before making new books, so they rely on
// scratch_.make leaving the new directory as the current one.
class ExportTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps gtest from running the test body, so the loops that delete
  // everything in "." do not run when the scratch directory could not be made.
  void SetUp() override { ASSERT_TRUE(scratch_.make("dbktool-export")); }
  void TearDown() override { scratch_.remove(); }

  // Exports the books here into books.journal; the export must succeed.
  void export_books(const std::vector<std::string>& args) {
    testbooks::InitResult r = dbktool(args);
    ASSERT_EQ(r.status, 0) << joined(r.errors);
    ASSERT_TRUE(r.errors.empty()) << joined(r.errors);
    // Written after the checks above, so a failed export leaves no fresh journal. A failed ASSERT
    // returns from this helper alone; the calling test goes on.
    testfiles::write_file("books.journal", r.out);
  }

  // ledger's and hledger's balances of books.journal against dbfread's sums
  // of the tables here.
  void expect_balanced(const std::string& program, const std::string& currency) {
    // The skip also returns from this helper alone: the caller's own checks of the journal text
    // still run where a tool is absent, and the test counts as skipped unless one of them fails.
    for (const std::string& why : {journaltools::ledger_missing(), journaltools::hledger_missing(),
                                   journaltools::dbfread_missing()})
      if (!why.empty()) GTEST_SKIP() << why;
    // dbfread reads the tables without dbkit, so a mistake shared by the library's reading and the
    // export cannot make both sides agree.
    Balances want, ledger, hledger;
    std::string problem;
    ASSERT_TRUE(journaltools::dbfread_balances(program, ".", currency, want, problem)) << problem;
    ASSERT_TRUE(journaltools::ledger_balances("books.journal", ledger, problem)) << problem;
    ASSERT_TRUE(journaltools::hledger_balances("books.journal", hledger, problem)) << problem;
    // Two empty sets of balances would compare equal, so this keeps the comparisons below from
    // passing on nothing.
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(ledger, want);
    EXPECT_EQ(hledger, want);
  }

  testfiles::ScratchDir scratch_;
};

TEST_F(ExportTest, DemoBooksBalanceInLedgerAsTheTablesAddUp) {
  testbooks::make_books("invledger", true);
  export_books({"export", "invledger"});
  expect_balanced("invledger", "GBP");
  // Cashbook 3 has no name; a journal line keeps its own fields.
  const std::string journal = testfiles::read_file("books.journal");
  EXPECT_TRUE(has(journal, "account Cashbook:01\n    ; Current Account\naccount Cashbook:02\n"));
  // The line of account 98 follows that of 03 directly, so a name comment for cashbook 3, even an
  // empty one, would break the match.
  EXPECT_TRUE(has(journal, "account Cashbook:03\naccount Cashbook:98\n"));
  // One amount of 2150.00 appears on both postings with opposite signs, so the entry sums to zero.
  // BANK_REC 1 gives the "*" of a cleared entry.
  EXPECT_TRUE(has(journal,
                  "2021-02-03 * (CHQ102) Buy N Water\n"
                  "    ; stock: 01\n"
                  "    ; bought: 1000\n"
                  "    ; bank_rec: 1\n"
                  "    Cashbook:01             -2150.00 GBP\n"
                  "    Nominal:04               2150.00 GBP\n\n"))
      << journal;
  // With BANK_REC -1 the code follows the date directly, without the "*" that 1 gives above.
  EXPECT_TRUE(has(journal, "2023-12-05 (CHQ111) Stopped cheque\n    ; bank_rec: -1\n"));

  // The first program's tables and journal go before the second's are made, so a failed export
  // cannot leave the old books.journal to be compared.
  for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
  testbooks::make_books("fxcashbook", true);
  export_books({"export", "fxcashbook", "--currency", "USD"});
  expect_balanced("fxcashbook", "USD");
}

// Random books: every numeric field from its most negative to its largest
// value, names of some accounts, one record in twenty marked deleted.
void write_random_books(const std::string& program, int records, unsigned seed, int& live) {
  // The count leaves through a reference because gtest's ASSERT macros return without a value and
  // so need a void function.
  live = 0;
  std::mt19937 rng(seed);
  // Both bounds are included, and equal bounds give that one value, which the account records
  // below use for fixed numbers.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto cents = [&](int width) {
    // Right-aligned, two decimals, within the field's width.
    long long top = 1;
    for (int i = 0; i < width - 1; ++i) top *= 10;  // one place for the point
    // The minus sign costs one digit. For width 8, top is 10000000, so most is 9999999 (99999.99)
    // and least is -999999 (-9999.99), both eight characters long.
    const long long most = top - 1, least = -(top / 10 - 1);
    long long v = std::uniform_int_distribution<long long>(least, most)(rng);
    if (pick(0, 3) == 0) v = 0;
    // Integer division drops the last three digits of the cents and rounds towards zero, so the
    // value stays within its range: -123456 becomes -123000, printed as -1230.00.
    if (pick(0, 9) == 0) v = v / 1000 * 1000;  // whole pounds
    char text[32];
    const long long a = v < 0 ? -v : v;
    // The sign is printed apart from the digits because -5 / 100 is 0 and would lose it; this way
    // -5 comes out as -0.05.
    std::snprintf(text, sizeof text, "%s%lld.%02lld", v < 0 ? "-" : "", a / 100, a % 100);
    char field[32];
    // A printf width pads but never cuts, so it is the limits on v that keep the text within the
    // field.
    std::snprintf(field, sizeof field, "%*s", width, text);
    return std::string(field);
  };
  auto number = [&](int lo, int hi, int width) {
    char field[16];
    std::snprintf(field, sizeof field, "%*d", width, pick(lo, hi));
    return std::string(field);
  };
  auto date = [&] {
    char d[16];
    // Days stop at 28, so whatever month is drawn the date exists, February included.
    std::snprintf(d, sizeof d, "%04d%02d%02d", pick(1980, 2030), pick(1, 12), pick(1, 28));
    return std::string(d);
  };
  // An octal escape takes at most three digits, so \2343 is the pound byte followed by a 3.
  // Several of the others begin with or contain what a journal line would read as a code, a
  // cleared mark or a comment.
  const char* details[] = {"Salary", "Caf\202 bill \2343", "Rent; March", "(odd) item",
                           "* starred", "", "Tax (2021)"};
  const bool ledger = program == "invledger";
  ASSERT_GE(d4open_table(ledger ? "INVEST3" : "FCB3"), 0);
  // Odd n names a cashbook and even n a nominal account, the other number being 0: in INVEST3
  // record 3 names cashbook 3 and record 4 nominal 4, in FCB3 record 4 names nominal 40. The
  // transactions below thus meet accounts with and without a name.
  for (int n = 1; n <= 30; ++n) {
    f4put_text(f4ref("ALLNAMES"), ("Account " + std::to_string(n) + " \x9C").c_str());
    if (ledger) {
      f4put_text(f4ref("CASHBOOK"), number(n % 2 ? n : 0, n % 2 ? n : 0, 2).c_str());
      f4put_text(f4ref("NL_NO"), number(n % 2 ? 0 : n, n % 2 ? 0 : n, 2).c_str());
    } else {
      f4put_text(f4ref("CASHB_NO"), number(n % 2 ? n : 0, n % 2 ? n : 0, 2).c_str());
      f4put_text(f4ref("NOMINAL_NO"), number(n % 2 ? 0 : n * 10, n % 2 ? 0 : n * 10, 3).c_str());
    }
    ASSERT_EQ(d4add_record(), 0);
  }
  ASSERT_EQ(d4close_current(), 0);
  const std::int16_t table = d4open_table(ledger ? "INVEST2" : "FCB2");
  ASSERT_GE(table, 0);
  for (int n = 1; n <= records; ++n) {
    // Left in the buffer, the mark would go out with the next record appended, which would then be
    // deleted in the table yet counted in live.
    d4record_buffer(table)[0] = ' ';  // the mark of a record deleted before
    auto put = [&](const char* field, const std::string& value) {
      ASSERT_EQ(f4put_text(f4ref(field), value.c_str()), 0) << field;
    };
    put(ledger ? "REF" : "REFERENCE", "R" + std::to_string(n));
    put("DATE", date());
    put("DETAILS", details[pick(0, 6)]);
    put("BANK_REC", number(-1, 3, 2));
    if (ledger) {
      put("CASHBOOK", number(1, 12, 2));
      put("STOCKNO", number(0, 9, 2));
      put("STOCKIN", number(0, 999999, 6));
      put("STOCKOUT", number(0, 999999, 6));
      put("RECEIVED", cents(8));
      put("PAID", cents(8));
      put("NL_NO", number(0, 40, 2));
    } else {
      put("CB_NO", number(1, 9, 2));
      put("PERIOD", number(1, 12, 2));
      // The amounts with and without CURR are drawn independently, so an export that took one
      // column for the other would not reach the expected sums.
      put("RECDCURR", cents(10));
      put("RECD", cents(9));
      put("PAIDCURR", cents(10));
      put("PAID", cents(9));
      put("NL_NO", number(1, 60, 3) + "");
    }
    ASSERT_EQ(d4add_record(), 0);
    if (pick(0, 19) == 0) {
      // This counts on d4add_record leaving the record just appended as the current one.
      ASSERT_EQ(d4mark_deleted(d4record_number()), 0);
    } else {
      ++live;
    }
  }
  ASSERT_EQ(d4close_current(), 0);
}

TEST_F(ExportTest, RandomBooksBalanceInLedgerAsTheTablesAddUp) {
  for (const char* program : {"invledger", "fxcashbook"}) {
    SCOPED_TRACE(program);
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
    // The transaction count expected below is live alone, so the books made here must start
    // without transactions.
    testbooks::make_books(program);
    int live = 0;
    write_random_books(program, 3000, 23, live);
    const bool ledger = std::string(program) == "invledger";
    if (ledger)
      export_books({"export", program});
    else
      export_books({"export", program, "--currency", "EUR"});
    expect_balanced(program, ledger ? "GBP" : "EUR");
    // At least one record must have been marked deleted, or the run would not show that the export
    // leaves such records out.
    EXPECT_LT(live, 3000);
    // The newline and "; " before the number make it match whole, not as the tail of a longer one.
    EXPECT_TRUE(has(testfiles::read_file("books.journal"),
                    "\n; " + std::to_string(live) + " transactions.\n"));
  }
}

// The text ledger reads back from the journal: code, payee and tags as
// stored, the pound sign in UTF-8, a ")" in the reference and a ";" in the
// details in their full-width forms, a deleted record left out.
TEST_F(ExportTest, RecordTextReachesLedgerWhole) {
  if (std::string why = journaltools::ledger_missing(); !why.empty()) GTEST_SKIP() << why;
  testbooks::make_books("invledger");
  ASSERT_GE(d4open_table("INVEST2"), 0);
  // The first row has one amount that is not zero and the second has two, 10.00 in and 2.50 out,
  // which should post 7.50. The third is deleted later, and its 100.00 would stand out if it were
  // exported.
  struct Row {
    const char *ref, *details, *received, *paid, *stockno, *stockin, *bank;
  } rows[] = {
      {"A)B", "Caf\202; \2345", "    5.00", "    0.00", " 3", "    10", " 2"},
      {"", "* not a mark", "   10.00", "    2.50", " 0", "     0", " 0"},
      {"GONE", "deleted", "  100.00", "", " 0", "", " 0"},
  };
  for (const Row& r : rows) {
    f4put_text(f4ref("REF"), r.ref);
    f4put_text(f4ref("DETAILS"), r.details);
    f4put_text(f4ref("RECEIVED"), r.received);
    f4put_text(f4ref("PAID"), r.paid);
    f4put_text(f4ref("STOCKNO"), r.stockno);
    f4put_text(f4ref("STOCKIN"), r.stockin);
    f4put_text(f4ref("BANK_REC"), r.bank);
    // 2024 is a leap year, so this 29 February must be accepted, while the faulty-record test has
    // 20230229 refused.
    f4put_text(f4ref("DATE"), "20240229");
    f4put_text(f4ref("CASHBOOK"), " 1");
    f4put_text(f4ref("NL_NO"), " 7");
    ASSERT_EQ(d4add_record(), 0);
  }
  ASSERT_EQ(d4mark_deleted(3), 0);
  ASSERT_EQ(d4close_current(), 0);
  export_books({"export", "invledger"});
  std::string out;
  // The query keeps the cashbook posting of an entry and drops the nominal one, so an entry gives
  // one line.
  ASSERT_TRUE(journaltools::run_command(
      "ledger -f books.journal reg Cashbook --format "
      "'%(date)|%(cleared)|%(code)|%(payee)|%(tag(\"stock\"))|%(tag(\"bought\"))|"
      "%(tag(\"received\"))|%(tag(\"paid\"))|%(tag(\"bank_rec\"))|%(amount)\\n'",
      out))
      << out;
  // The literals are split before B and 5 because a hex escape takes in every hex digit that
  // follows. In the first line the received and paid tags are empty, as one amount alone is
  // posted; the second line carries both, and its stock number 0 gives no stock tag.
  EXPECT_EQ(out,
            "2024/02/29|true|A\xEF\xBC\x89" "B|Caf\xC3\xA9\xEF\xBC\x9B \xC2\xA3" "5|03|10|||2|5.00 GBP\n"
            "2024/02/29|false||* not a mark|||10.00|2.50|0|7.50 GBP\n");
  if (journaltools::hledger_missing().empty()) {
    ASSERT_TRUE(journaltools::run_command("hledger -f books.journal print -O csv", out)) << out;
    EXPECT_TRUE(has(out, "\"1\",\"2024-02-29\",\"\",\"*\",\"A\xEF\xBC\x89" "B\",\"Caf\xC3\xA9\xEF\xBC\x9B \xC2\xA3" "5\""))
        << out;
    EXPECT_TRUE(has(out, "\"2\",\"2024-02-29\",\"\",\"\",\"\",\"* not a mark\"")) << out;
  }
}

// A record that cannot be written exactly fails the export with its number
// and the reason; nothing reaches standard output.
TEST_F(ExportTest, AFaultyRecordFailsWithItsNumberWritingNothing) {
  struct Case {
    const char* program;
    const char* field;
    const char* value;
    const char* message;
  } cases[] = {
      {"invledger", "DATE", "        ", "INVEST2.DBF record 3: DATE: the date is blank"},
      {"invledger", "DATE", "20230229", "INVEST2.DBF record 3: DATE: the date 20230229 does not exist"},
      {"invledger", "DATE", "2023-1-5", "INVEST2.DBF record 3: DATE: the date \"2023-1-5\" is not CCYYMMDD"},
      {"invledger", "RECEIVED", "   1.005", "INVEST2.DBF record 3: RECEIVED: 1.005 has more than two decimals"},
      {"invledger", "PAID", "********", "INVEST2.DBF record 3: PAID: \"********\" is not a number"},
      {"invledger", "CASHBOOK", "1x", "INVEST2.DBF record 3: CASHBOOK: \"1x\" is not a number"},
      {"invledger", "RECEIVED", "    1.x5", "INVEST2.DBF record 3: RECEIVED: \"1.x5\" is not a number"},
      {"fxcashbook", "DATE", "13990101", "FCB2.DBF record 3: DATE: the date 13990101 lies outside"},
      {"fxcashbook", "RECDCURR", "  12,50", "FCB2.DBF record 3: RECDCURR: \"12,50\" is not a number"},
      {"fxcashbook", "BANK_REC", " -", "FCB2.DBF record 3: BANK_REC: \"-\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.field + "=" + c.value);
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
    testbooks::make_books(c.program, true);
    ASSERT_GE(d4open_table(std::string(c.program) == "invledger" ? "INVEST2" : "FCB2"), 0);
    // The move loads record 3 before one field is overwritten and the record is written back, so
    // its other fields keep their values and the fault reported can only come from c.field.
    ASSERT_EQ(d4move_to(3), 0);
    ASSERT_EQ(f4put_text(f4ref(c.field), c.value), 0);
    ASSERT_EQ(d4write_record(3), 0);
    ASSERT_EQ(d4close_current(), 0);
    testbooks::InitResult r = dbktool({"export", c.program});
    EXPECT_EQ(r.status, 1);
    // Records 1 and 2 come before the faulty one, so an export that printed entries as it went
    // would fail here.
    EXPECT_EQ(r.out, "");
    const std::string errors = joined(r.errors);
    EXPECT_TRUE(has(errors, std::string("dbktool: ") + c.message)) << errors;
    EXPECT_TRUE(has(errors, "dbktool: nothing was exported")) << errors;
  }
}

TEST_F(ExportTest, CommandLineRefusals) {
  // No invledger tables are made, which is what the last case needs to fail on opening
  // INVEST3.DBF. Status 2 marks a command line refused as such, status 1 a folder or table that
  // could not be used.
  testbooks::make_books("fxcashbook", true);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{"export"}, 2, "usage: dbktool export"},
      {{"export", "ledger"}, 2, "no books are known for \"ledger\""},
      {{"export", "fxcashbook", "--currency", "GBP"}, 2, "would add the foreign amounts"},
      {{"export", "fxcashbook", "--currency", "US1"}, 2, "1 to 10 letters"},
      {{"export", "fxcashbook", "--currency"}, 2, "usage: dbktool export"},
      {{"export", "invledger", "--currency", "USD"}, 2, "--currency is for the cashbook"},
      {{"export", "fxcashbook", "no-such-folder"}, 1, "cannot work in no-such-folder"},
      {{"export", "invledger"}, 1, "cannot open INVEST3.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    testbooks::InitResult r = dbktool(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(has(joined(r.errors), c.message)) << joined(r.errors);
  }
}

}  // namespace
