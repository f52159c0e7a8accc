// The ledger's figures after `dbktool import` into its transactions: the
// Cashbook Balances report, which walks INVEST2 through INV3, gives for
// each cashbook the totals summed straight from the table's bytes, before
// the import, after it, and after the same file is offered again (refused,
// so nothing is counted twice).
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "invledger/reports/ledger_account_bodies.h"
#include "tests/invledger/report_columns.h"
#include "tests/support/books_files.h"
#include "tests/support/file_bytes.h"

using namespace ledgertest;

namespace {

struct Totals {
  double received = 0, paid = 0;
};

// Received and paid of each cashbook over the live records, read from the
// file's bytes without the storage: the header's lengths, the field
// descriptors, then every record.
std::map<int, Totals> table_totals(const std::string& file) {
  const std::string b = testfiles::read_file(file);
  std::map<int, Totals> out;
  if (b.size() < 32) return out;
  auto u16 = [&](std::size_t at) {
    return std::size_t(static_cast<unsigned char>(b[at])) |
           std::size_t(static_cast<unsigned char>(b[at + 1])) << 8;
  };
  const std::size_t header = u16(8), length = u16(10);
  std::map<std::string, std::pair<std::size_t, std::size_t>> fields;  // offset, width
  std::size_t offset = 1;
  for (std::size_t d = 32; d + 32 <= header && b[d] != '\x0D'; d += 32) {
    const std::string name = b.substr(d, b.find('\0', d) - d);
    const std::size_t width = static_cast<unsigned char>(b[d + 16]);
    fields[name] = {offset, width};
    offset += width;
  }
  auto number = [&](const std::string& rec, const char* name) {
    const auto [at, width] = fields.at(name);
    return std::atof(rec.substr(at, width).c_str());
  };
  for (std::size_t r = header; r + length <= b.size(); r += length) {
    const std::string rec = b.substr(r, length);
    if (rec[0] != ' ') continue;
    Totals& t = out[static_cast<int>(number(rec, "CASHBOOK"))];
    t.received += number(rec, "RECEIVED");
    t.paid += number(rec, "PAID");
  }
  return out;
}

std::string money(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%10.2f", v);
  return s;
}

class ImportFiguresTest : public LedgerBooksTest {
 protected:
  // The balances report's received, paid and balance of each cashbook line
  // (the lines that begin with a cashbook number).
  std::map<int, std::vector<std::string>> report_figures() {
    open_books();
    std::map<int, std::vector<std::string>> out;
    for (const std::string& line :
         lines_of(run_body(ledger_cashbook_balances_body, settings(0, 99, 54, 0, kLedgerPrinter),
                           kLedgerBalancesWindow))) {
      if (line.size() < 60 || line[0] != ' ' || line.substr(1, 2) == "  ") continue;
      const int number = std::atoi(line.substr(1, 2).c_str());
      if (number <= 0 && line.substr(1, 2) != " 0") continue;
      out[number] = {line.substr(30, 10), line.substr(40, 10), line.substr(50, 10)};
    }
    d4close_every();
    return out;
  }
  void expect_report_matches_table() {
    const auto report = report_figures();
    const auto table = table_totals("INVEST2.DBF");
    ASSERT_FALSE(table.empty());
    for (const auto& [cashbook, t] : table) {
      SCOPED_TRACE("cashbook " + std::to_string(cashbook));
      if (report.count(cashbook) == 0) continue;  // a cashbook without a name line
      EXPECT_EQ(report.at(cashbook),
                (std::vector<std::string>{money(t.received), money(t.paid),
                                          money(t.received - t.paid)}));
    }
    EXPECT_GE(report.count(1), 1u) << "no line for cashbook 1";
  }
};

}  // namespace

TEST_F(ImportFiguresTest, CashbookBalancesCountTheImportedRecordsOnce) {
  testbooks::make_books("invledger", true);
  expect_report_matches_table();
  const auto before = table_totals("INVEST2.DBF");

  std::string csv = "REF,CASHBOOK,STOCKNO,DATE,DETAILS,RECEIVED,PAID,NL_NO,BANK_REC\n";
  for (int i = 0; i < 120; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "BK%04d,%d,0,2024%02d%02d,Bank line %d,%d.%02d,%d.%02d,%d,0\n",
                  i, 1 + i % 2, 1 + i % 12, 1 + i % 28, i, i % 3 ? 0 : i * 3, i % 100,
                  i % 3 ? i * 7 : 0, (i * 7) % 100, 1 + i % 9);
    csv += line;
  }
  testfiles::write_file("bank.csv", csv);
  ASSERT_EQ(testbooks::dbktool({"import", "INVEST2", "bank.csv"}).status, 0);
  expect_report_matches_table();
  EXPECT_NE(table_totals("INVEST2.DBF").at(1).paid, before.at(1).paid) << "nothing imported";

  const auto once = table_totals("INVEST2.DBF");
  EXPECT_EQ(testbooks::dbktool({"import", "INVEST2", "bank.csv"}).status, 1);
  EXPECT_EQ(table_totals("INVEST2.DBF").at(1).paid, once.at(1).paid);
  expect_report_matches_table();
  testbooks::expect_books_sound("invledger");
}
