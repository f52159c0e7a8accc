// The ledger's books for report tests: the four tables written from records
// given as plain values, their eight indexes made on them, everything opened
// in the program's start-up order into a LedgerBooks, all in a scratch
// folder that is current for the test, on the virtual platform (error
// reports collected as lines). Also runs a report body on given settings
// and splits the bytes it sent to its device into lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "invledger/books/ledger_books.h"
#include "invledger/reports/ledger_report_frame.h"
#include "tests/support/dbf_bytes.h"
#include "tests/support/device_lines.h"
#include "tests/support/file_bytes.h"
#include "tests/support/key_shots.h"
#include "tests/support/report_line.h"
#include "tests/support/resource_levels.h"
#include "tests/support/scratch_dir.h"

namespace ledgertest {

struct Option {
  int option = 1;
  std::string yourn = "A N Other";
  int from_no = 0, to_no = 99, page = 54, pause = 0, reptype = 0;
};

struct Txn {
  std::string ref;
  int cashbook = 0;
  int stockno = 0;
  std::string date = "20240115";  // CCYYMMDD
  std::string details;
  double stockout = 0, received = 0, stockin = 0, paid = 0;
  int nl_no = 0;
  int bank_rec = 0;
};

struct Name {
  std::string allnames;
  int cashbook = 0;
  int nl_no = 0;
};

struct Stock {
  std::string stname;
  int stockno = 0;
  double pricea = 0, priceb = 0;
};

// A number as a numeric field stores it: right-aligned in `width`.
inline std::string num(double v, int width, int decimals = 0) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  return buf;
}

inline std::string text(const std::string& s, int width) {
  std::string t = s.substr(0, static_cast<std::size_t>(width));
  t.resize(static_cast<std::size_t>(width), ' ');
  return t;
}

inline const std::vector<dbfbytes::Field> kInvest1 = {
    {"OPTION", 'N', 1}, {"YOURN", 'C', 15}, {"FROM_NO", 'N', 2}, {"TO_NO", 'N', 2},
    {"PAGE", 'N', 2},   {"PAUSE", 'N', 1},  {"REPTYPE", 'N', 1}};
inline const std::vector<dbfbytes::Field> kInvest2 = {
    {"REF", 'C', 6},       {"CASHBOOK", 'N', 2}, {"STOCKNO", 'N', 2},  {"DATE", 'D', 8},
    {"DETAILS", 'C', 15},  {"STOCKOUT", 'N', 6}, {"RECEIVED", 'N', 8, 2}, {"STOCKIN", 'N', 6},
    {"PAID", 'N', 8, 2},   {"NL_NO", 'N', 2},    {"BANK_REC", 'N', 2}};
inline const std::vector<dbfbytes::Field> kInvest3 = {
    {"ALLNAMES", 'C', 20}, {"CASHBOOK", 'N', 2}, {"NL_NO", 'N', 2}};
inline const std::vector<dbfbytes::Field> kInvest4 = {
    {"STNAME", 'C', 20}, {"STOCKNO", 'N', 2}, {"PRICEA", 'N', 9, 4}, {"PRICEB", 'N', 9, 4}};

inline std::string record(const Option& o) {
  return num(o.option, 1) + text(o.yourn, 15) + num(o.from_no, 2) + num(o.to_no, 2) +
         num(o.page, 2) + num(o.pause, 1) + num(o.reptype, 1);
}
inline std::string record(const Txn& t) {
  return text(t.ref, 6) + num(t.cashbook, 2) + num(t.stockno, 2) + text(t.date, 8) +
         text(t.details, 15) + num(t.stockout, 6) + num(t.received, 8, 2) + num(t.stockin, 6) +
         num(t.paid, 8, 2) + num(t.nl_no, 2) + num(t.bank_rec, 2);
}
inline std::string record(const Name& n) {
  return text(n.allnames, 20) + num(n.cashbook, 2) + num(n.nl_no, 2);
}
inline std::string record(const Stock& s) {
  return text(s.stname, 20) + num(s.stockno, 2) + num(s.pricea, 9, 4) + num(s.priceb, 9, 4);
}

// The bytes of a table file holding `records` (each without its deletion flag).
inline std::string table_file(const std::vector<dbfbytes::Field>& fields,
                              const std::vector<std::string>& records) {
  const int length = dbfbytes::record_length(fields);
  std::string bytes = dbfbytes::head(fields, static_cast<std::uint32_t>(records.size()), 124, 1, 15);
  for (const std::string& r : records) {
    std::string rec = " " + r;
    rec.resize(static_cast<std::size_t>(length), ' ');
    bytes += rec;
  }
  return bytes + '\x1A';
}

template <typename T>
std::vector<std::string> records_of(const std::vector<T>& values) {
  std::vector<std::string> out;
  for (const T& v : values) out.push_back(record(v));
  return out;
}

using devicelines::lines_of;
using keyshots::KeyShotPlatform;

// One output line built from texts placed at absolute columns (blanks in
// between), to write expected report lines from the columns a layout gives.
class Row {
 public:
  Row& at(int col, const std::string& text) {
    if (static_cast<int>(s_.size()) < col) s_.resize(static_cast<std::size_t>(col), ' ');
    s_ += text;
    return *this;
  }
  operator std::string() const { return s_; }

 private:
  std::string s_;
};

using testlevels::windows_in_use;

class LedgerBooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.make("invledger-books"));
    dir_ = scratch_.path();
    w4reset_system();
    vp.set_errors_as_lines(true);
    vp.set_clock({2024, 3, 9, 14, 5, 7});
    previous_ = dbkit::platform::set_platform(&vp);
    d4start();
  }
  void TearDown() override {
    d4close_every();
    dbkit::platform::set_platform(previous_);
    w4reset_system();
    scratch_.remove();
  }

  // Writes the four tables, makes the eight indexes and opens everything in
  // the program's order, filling `books`.
  void make_books(const std::vector<Option>& options, const std::vector<Txn>& txns,
                  const std::vector<Name>& names = {}, const std::vector<Stock>& stocks = {}) {
    testfiles::write_file("INVEST1.DBF", table_file(kInvest1, records_of(options)));
    testfiles::write_file("INVEST2.DBF", table_file(kInvest2, records_of(txns)));
    testfiles::write_file("INVEST3.DBF", table_file(kInvest3, records_of(names)));
    testfiles::write_file("INVEST4.DBF", table_file(kInvest4, records_of(stocks)));
    struct Ix {
      const char* table;
      const char* index;
      const char* key;
    };
    for (const Ix& ix : {Ix{"INVEST1", "INV1", "OPTION"}, Ix{"INVEST2", "INV2", "REF"},
                         Ix{"INVEST2", "INV3", "CASHBOOK"}, Ix{"INVEST2", "INV4", "NL_NO"},
                         Ix{"INVEST2", "INV5", "STOCKNO"}, Ix{"INVEST3", "INV6", "CASHBOOK"},
                         Ix{"INVEST3", "INV7", "NL_NO"}, Ix{"INVEST4", "INV8", "STOCKNO"}}) {
      ASSERT_GE(d4open_table(ix.table), 0) << ix.table;
      ASSERT_GE(i4create_file(ix.index, ix.key, 0), 0) << ix.index;
    }
    d4close_every();
    open_books();
  }

  // Opens the books as the program's start-up does.
  void open_books() {
    const std::size_t errors_before = errors().size();
    books = LedgerBooks{};
    ledger_open_books(books);
    ASSERT_EQ(errors().size(), errors_before) << errors().back();
  }

  static LedgerSettings settings(int from_no, int to_no, int page, int pause, int reptype,
                                 const std::string& yourn = "A N Other") {
    LedgerSettings s;
    s.from_no = from_no;
    s.to_no = to_no;
    s.page = page;
    s.pause = pause;
    s.reptype = reptype;
    s.yourn = text(yourn, 15);
    return s;
  }

  // Runs `body` on `s` as the frame would after the settings step and
  // returns the bytes it sent to its device (handle 4 for destination 1,
  // else 1). Keys for its pauses come from vp's queue.
  std::string run_body(LedgerReportBody body, const LedgerSettings& s,
                       LedgerWindow window = {1, 0, 23, 120}) {
    vp.clear_output();
    LedgerReport report;
    if (ledger_report_open(report, window, s) < 0) return {};
    body(books, report);
    ledger_report_close(report);
    return vp.output(s.reptype == kLedgerPrinter ? kR4Printer : kR4Screen);
  }
  std::vector<std::string> run_lines(LedgerReportBody body, const LedgerSettings& s) {
    return lines_of(run_body(body, s));
  }

  const std::vector<std::string>& errors() const { return vp.error_lines(); }

  KeyShotPlatform vp;
  LedgerBooks books;
  std::filesystem::path dir_;

 private:
  testfiles::ScratchDir scratch_;
  dbkit::platform::Platform* previous_ = nullptr;
};

}  // namespace ledgertest
