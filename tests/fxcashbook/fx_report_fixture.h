// The cashbook's books for report tests: the three tables written from
// records given as field texts, their seven indexes made on them, everything
// opened in the program's start-up order into an FxBooks, in a scratch
// folder that is current for the test, on the virtual platform (error
// reports collected as lines, a fixed clock). Runs a report body on given
// settings and returns the bytes it sent to its device, split into lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "dbkit/window/window.h"
#include "fx_fixture.h"
#include "fxcashbook/books/fx_books.h"
#include "fxcashbook/reports/fx_report_bodies.h"
#include "fxcashbook/reports/fx_report_frame.h"
#include "tests/support/device_lines.h"
#include "tests/support/key_shots.h"
#include "tests/support/scratch_dir.h"
#include "tools/books_demo.h"

namespace fxtest {

// One FCB2 record in table order: REFERENCE, CB_NO, DATE, PERIOD, DETAILS,
// RECDCURR, RECD, PAIDCURR, PAID, NL_NO, BANK_REC.
struct Txn {
  std::string ref;
  int cb = 0;
  std::string date;
  int period = 0;
  std::string details;
  std::string recdcurr, recd, paidcurr, paid;  // as stored (blank for none)
  int nl = 0;
  int bank = 0;
  Record record() const {
    return {ref,      std::to_string(cb), date, std::to_string(period), details, recdcurr,
            recd,     paidcurr,           paid, std::to_string(nl),     std::to_string(bank)};
  }
};

using keyshots::KeyShotPlatform;

class FxReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.make("fxcashbook-reports"));
    dir_ = scratch_.path();
    w4reset_system();
    vp.set_errors_as_lines(true);
    vp.set_clock({2026, 3, 9, 14, 5, 7});
    previous_ = dbkit::platform::set_platform(&vp);
  }
  void TearDown() override {
    d4close_every();
    dbkit::platform::set_platform(previous_);
    w4reset_system();
    scratch_.remove();
  }

  // Names: {ALLNAMES, CASHB_NO, NOMINAL_NO}.
  void make_books(const std::vector<Txn>& txns, const std::vector<Record>& names,
                  Record option = {"1", "A N Other", "1", "999", "1", "12", "54", "0", "0"}) {
    Books b;
    b.option = option;
    for (const Txn& t : txns) b.transactions.push_back(t.record());
    b.names = names;
    make_books(b);
  }
  void make_books(const Books& b) {
    const std::size_t errors = vp.error_lines().size();
    write_books(b);  // starts the storage
    fx_open_books(books);
    ASSERT_EQ(vp.error_lines().size(), errors) << vp.error_lines().back();
  }

  // The demo books dbktool init --demo makes.
  void make_demo_books() {
    Books b;
    for (const DemoTable& t : books_demo("fxcashbook")) {
      if (t.table == "FCB1") b.option = t.rows.at(0);
      if (t.table == "FCB2") b.transactions = t.rows;
      if (t.table == "FCB3") b.names = t.rows;
    }
    make_books(b);
  }

  static FxSettings settings(int from_acc, int to_acc, int page, int pause, int reptype,
                             int from_per = 1, int to_per = 12) {
    FxSettings s;
    s.from_acc = from_acc;
    s.to_acc = to_acc;
    s.from_per = from_per;
    s.to_per = to_per;
    s.page = page;
    s.pause = pause;
    s.reptype = reptype;
    s.yourn = "A N Other      ";
    return s;
  }

  // Runs `body` as the frame does after the settings step, with its report
  // end, and returns the bytes sent to its device (handle 4 for destination
  // 1, else 1). Keys for its pauses come from vp's queue.
  std::string run_body(FxReportBody body, const FxSettings& s, FxWindow window = {1, 0, 24, 120}) {
    vp.clear_output();
    FxReport report;
    if (fx_report_open(report, window, s) < 0) return {};
    body(books, report);
    fx_report_end(report);
    return vp.output(s.reptype == kFxPrinter ? kR4Printer : kR4Screen);
  }
  std::vector<std::string> run_lines(FxReportBody body, const FxSettings& s,
                                     FxWindow window = {1, 0, 24, 120}) {
    return devicelines::lines_of(run_body(body, s, window));
  }

  // The three heading lines every report starts with.
  static std::vector<std::string> heading() {
    return {"", " Date & Time 09/03/26    14:05:07", " A N Other      "};
  }

  KeyShotPlatform vp;
  FxBooks books;
  std::filesystem::path dir_;  // the scratch folder, current for the test

 private:
  testfiles::ScratchDir scratch_;
  dbkit::platform::Platform* previous_ = nullptr;
};

}  // namespace fxtest
