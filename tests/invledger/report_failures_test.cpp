// Reports meeting broken surroundings: a walk over an index that a pack
// done elsewhere left stale ends and the report reaches its end; a printer
// file that cannot be written is refused at the settings step with its
// reason, before anything is printed, and one that fails after the report
// started is reported once.
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "invledger/reports/stock_reports.h"
#include "tests/invledger/report_books_fixture.h"
#include "tests/support/books_outside.h"
#include "tests/support/printer_refusals.h"

using namespace ledgertest;

namespace {

class ReportFailureTest : public LedgerBooksTest {};

Txn stock_txn(const std::string& ref, double in, double paid) {
  Txn t;
  t.ref = ref;
  t.cashbook = 1;
  t.stockno = 1;
  t.stockin = in;
  t.paid = paid;
  return t;
}


}  // namespace

// An index whose blocks cannot be read (cut short, as a pack or a rebuild
// done elsewhere can leave it while this program has it open): the moves
// fail without moving, and the walk must end at the first failure rather
// than read the same record for ever. The report stops there, its totals
// not written, and its end says it is incomplete before the last prompt.
TEST_F(ReportFailureTest, WalkEndsAtAMoveThatFails) {
  std::vector<Txn> txns;
  for (int i = 0; i < 120; ++i) txns.push_back(stock_txn("A" + std::to_string(i), 1, 10));
  make_books({Option{}}, txns, {}, {{"Alpha", 1, 0, 0}});
  struct Case {
    const char* what;
    std::uintmax_t keep;  // bytes of INV5.NDX left
    int transactions;     // lines before the failure
  };
  const std::uintmax_t size = std::filesystem::file_size("INV5.NDX");
  d4close_every();
  const std::string inv5 = testfiles::read_file("INV5.NDX");
  for (const Case& c : {Case{"the first move fails", 512, 0}, Case{"a later step fails", 1024, -1}}) {
    SCOPED_TRACE(c.what);
    d4close_every();
    testfiles::write_file("INVEST2.DBF", table_file(kInvest2, records_of(txns)));
    // Whole at start-up, which names an index cut short before any report.
    testfiles::write_file("INV5.NDX", inv5);
    open_books();
    std::filesystem::resize_file("INV5.NDX", std::min(c.keep, size));
    const std::size_t errors_before = errors().size();
    vp.push_key(13);  // the report end

    std::vector<std::string> lines = run_lines(ledger_stock_analysis_body, settings(0, 99, 1000, 0, 0));
    ASSERT_EQ(errors().size(), errors_before + 1)
        << "the failed move is reported once, where it happens";
    EXPECT_NE(errors().back().find("INV5.NDX"), std::string::npos) << errors().back();
    int shown = 0;
    for (const std::string& l : lines) shown += l.size() > 2 && l[1] == 'A' && std::isdigit(l[2]);
    if (c.transactions >= 0) {
      EXPECT_EQ(shown, c.transactions);
    }
    EXPECT_LT(shown, 120);
    for (const std::string& l : lines) {
      EXPECT_EQ(l.find("From Stock No"), std::string::npos) << "no totals: " << l;
      EXPECT_EQ(l.find("Average Cost"), std::string::npos) << "no stock closed: " << l;
    }
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], " *** Report incomplete: " + errors().back() + " ***");
    EXPECT_EQ(lines.back(), " Press a key to continue") << "the report end's prompt follows";
    EXPECT_EQ(vp.keys_left(), 0u);
  }
}

// A pack done by another program: the table on disk keeps its first four
// records while INV5 still lists all ten. The walk reaches a record past the
// table's end, reported once where it is read, and the report stops there:
// it shows what it read before, no totals, and its end says it is
// incomplete.
TEST_F(ReportFailureTest, WalkOverAnIndexLeftStaleByAPackElsewhereEnds) {
  std::vector<Txn> txns;
  for (int i = 0; i < 10; ++i) {
    Txn t = stock_txn("A" + std::to_string(i), 1, 10);
    t.stockno = 1 + i % 3;  // stock 1: records 1, 4, 7, 10
    txns.push_back(t);
  }
  make_books({Option{}}, txns, {}, {{"Alpha", 1, 0, 0}});
  const std::vector<Txn> kept(txns.begin(), txns.begin() + 4);
  testfiles::write_file("INVEST2.DBF", table_file(kInvest2, records_of(kept)));
  vp.push_keys({13, 13});  // the stop before stock 1 and the report end

  const std::vector<std::string> lines =
      run_lines(ledger_stock_analysis_body, settings(0, 99, 1000, 0, 0));
  ASSERT_EQ(errors().size(), 1u) << "reported once, not again and again";
  EXPECT_NE(errors()[0].find("INVEST2.DBF"), std::string::npos) << errors()[0];
  std::vector<std::string> refs;
  for (const std::string& l : lines)
    if (l.size() > 2 && l[1] == 'A' && std::isdigit(static_cast<unsigned char>(l[2])))
      refs.push_back(l.substr(1, 2));
  EXPECT_EQ(refs, (std::vector<std::string>{"A0", "A3"}));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2],
            " *** Report incomplete: error 140 Reading from File: INVEST2.DBF Record: 7 ***");
  for (const std::string& l : lines) EXPECT_EQ(l.find("From Stock No"), std::string::npos) << l;
  EXPECT_EQ(lines.back(), " Press a key to continue");
  EXPECT_EQ(vp.keys_left(), 0u);
}

namespace {

void stock_summary(LedgerBooks& books, LedgerReport& r) { ledger_stock_summary_body(books, r); }

using printertest::as_ordinary_user;

}  // namespace

TEST_F(ReportFailureTest, PrinterFileThatCannotBeWrittenIsRefusedWithItsReason) {
  make_books({Option{}}, {stock_txn("A1", 1, 10)});
  for (const printertest::PrinterRefusal& c : printertest::printer_refusals()) {
    SCOPED_TRACE(c.what);
    c.spoil(dir_);
    vp.printer_file(true);
    int opened = 0;
    LedgerReport r;
    auto open = [&] { opened = ledger_report_open(r, {1, 0, 23, 120}, settings(0, 99, 54, 0, 1)); };
    if (c.ordinary_user)
      as_ordinary_user(open);
    else
      open();
    EXPECT_EQ(opened, -1);
    ASSERT_FALSE(errors().empty());
    EXPECT_EQ(errors().back(), testreport::report_line(160, {"PRINTER.PRN", c.reason}));
    EXPECT_EQ(windows_in_use(), 0) << "no report window is left behind";
    EXPECT_TRUE(vp.output(kR4Printer).empty()) << "nothing was printed";
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
  }
  d4close_every();
  testoutside::expect_books(dir_, "invledger", testoutside::Want::sound);
}

// A printer file that takes the check but not the report (here one that
// cannot grow past a few bytes, as a disk that fills during the report):
// the report runs to its end and then says the file did not take it,
// rather than return as if it had printed.
TEST_F(ReportFailureTest, PrinterFileThatFillsDuringTheReportIsReportedAtItsEnd) {
  make_books({Option{}}, {stock_txn("A1", 1, 10)});
  vp.printer_file(true);
  LedgerReport r;
  {
    printertest::FileSizeLimit full(16);
    ASSERT_EQ(ledger_report_open(r, {1, 0, 23, 120}, settings(0, 99, 54, 0, 1)), 0);
    EXPECT_TRUE(errors().empty()) << "the check finds nothing wrong";
    ledger_stock_summary_body(books, r);
    EXPECT_TRUE(errors().empty()) << "nothing is said while the report runs";
    ledger_report_close(r);
  }
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors().back(), testreport::report_line(160, {"PRINTER.PRN", "File too large"}));
  EXPECT_EQ(windows_in_use(), 0);

  // The next printed report starts afresh: with the file writable again,
  // nothing is reported.
  std::filesystem::remove("PRINTER.PRN");
  run_body(stock_summary, settings(0, 99, 54, 0, 1));
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_FALSE(testfiles::read_file("PRINTER.PRN").empty());
}

// The printer file could be written when the report started but not at its
// first line (here: gone from a folder turned read-only): the failure is
// reported once with the file and the reason, the rest of the report is
// dropped and the report still comes to its end.
TEST_F(ReportFailureTest, PrinterWriteThatFailsMidReportIsReportedOnce) {
  make_books({Option{}}, {stock_txn("A1", 1, 10), stock_txn("A2", 2, 20)});
  vp.printer_file(true);
  LedgerReport r;
  ASSERT_EQ(ledger_report_open(r, {1, 0, 23, 120}, settings(0, 99, 54, 0, 1)), 0);
  const std::size_t errors_before = errors().size();
  std::filesystem::remove("PRINTER.PRN");
  namespace fs = std::filesystem;
  printertest::make_read_only(dir_);
  as_ordinary_user([&] {
    stock_summary(books, r);
    ledger_report_close(r);
  });
  fs::permissions(dir_, fs::perms::owner_all);
  ASSERT_EQ(errors().size(), errors_before + 1);
  EXPECT_EQ(errors().back(), testreport::report_line(160, {"PRINTER.PRN", "Permission denied"}));
  EXPECT_FALSE(fs::exists("PRINTER.PRN"));
  EXPECT_EQ(windows_in_use(), 0);
}

TEST_F(ReportFailureTest, PrintedReportIsAppendedToThePrinterFile) {
  make_books({Option{}}, {stock_txn("A1", 1, 10)});
  testfiles::write_file("PRINTER.PRN", "earlier report\f");
  vp.printer_file(true);
  std::string bytes = run_body(stock_summary, settings(0, 99, 54, 0, 1));
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(testfiles::read_file("PRINTER.PRN"), "earlier report\f" + bytes);
  EXPECT_EQ(bytes.back(), '\f');
  EXPECT_TRUE(errors().empty());
}
