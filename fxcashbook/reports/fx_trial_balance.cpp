// "8 Trial Balance": the balance of every nominal account and then of every
// cash book, each on its debit or credit side as its currency balance
// decides, with debit and credit totals in currency and in sterling.
#include "fxcashbook/reports/fx_report_lines.h"
#include "fxcashbook/reports/fx_report_bodies.h"
#include "fxcashbook/reports/fx_reports.h"

namespace {

// A balance within this of zero is written on neither side.
constexpr double kThreshold = 0.001;

struct TrialTotals {
  double curr_debit = 0, curr_credit = 0, debit = 0, credit = 0;
};

// The balance line of one account on its name row. `nominal` tells the
// side: for a nominal account payments are the debit, for a cash book
// receipts are. Returns true when the user chose Q at a page check.
bool balance_line(FxReport& r, TrialTotals& trial, bool nominal) {
  FxTotals& t = r.totals;
  auto debit_curr = [&] {
    return nominal ? t.group_curr_paid - t.group_curr_recd : t.group_curr_recd - t.group_curr_paid;
  };
  auto debit_sterling = [&] {
    return nominal ? t.group_paid - t.group_recd : t.group_recd - t.group_paid;
  };
  double c = debit_curr();
  if (c > kThreshold) {
    double s = debit_sterling();
    fx_amount(r, 22, c, 10);
    fx_amount(r, 43, s, 10);
    trial.curr_debit += c;
    trial.debit += s;
    t.clear_group();
    if (fx_page_check(r)) return true;
  }
  // With the group totals as they now are: a debit written above has set
  // them to 0, so at most one side is written.
  c = -debit_curr();
  if (c > kThreshold) {
    double s = -debit_sterling();
    fx_amount(r, 33, c, 10);
    fx_amount(r, 53, s, 10);
    trial.curr_credit += c;
    trial.credit += s;
    t.clear_group();
    if (fx_page_check(r)) return true;
  }
  t.clear_group();
  return false;
}

// An account's name written again on the next row when a page break came
// after its name line, so that its balance never stands alone at the top of
// a page or on the stop's line. Only an account with a balance to write
// needs it.
bool has_balance(const FxReport& r) {
  const FxTotals& t = r.totals;
  const double c = t.group_curr_paid - t.group_curr_recd;
  return c > kThreshold || -c > kThreshold;
}

// The nominal accounts in FCBIND4 order. True when the user quit.
bool nominal_part(FxBooks& books, FxReport& r, TrialTotals& trial) {
  FxWalk walk;
  fx_walk_every(books, walk, books.fcbind4, books.nl_no, r);
  bool first = true;
  int breaks_at_name = 0;
  const auto balance = [&](std::int32_t nl_no) {
    if (r.breaks != breaks_at_name && has_balance(r)) fx_nominal_name_line_of(books, r, nl_no);
    return balance_line(r, trial, true);
  };
  while (fx_walk_next(walk)) {
    if (first) {
      fx_nominal_name_line(books, r);
      breaks_at_name = r.breaks;
    } else if (walk.number != walk.previous) {
      ++r.lines;
      if (balance(walk.previous)) return true;
      fx_nominal_name_line(books, r);
      breaks_at_name = r.breaks;
    }
    first = false;
    fx_add_record(books, r);
    if (fx_page_check(r)) return true;
  }
  return balance(walk.number);
}

// The bank and cash accounts in FCBIND3 order. True when the user quit.
bool cash_part(FxBooks& books, FxReport& r, TrialTotals& trial) {
  FxWalk walk;
  fx_walk_every(books, walk, books.fcbind3, books.cb_no, r);
  bool first = true;
  int breaks_at_name = 0;
  const auto balance = [&](std::int32_t cb_no) {
    if (r.breaks != breaks_at_name && has_balance(r)) {
      r4text(r.out, r4next_row(r.out), 1, "");
      fx_cashbook_name_of(books, r, cb_no);
    }
    return balance_line(r, trial, false);
  };
  while (fx_walk_next(walk)) {
    if (first) {
      r4text(r.out, r4next_row(r.out), 1, "");
      fx_cashbook_name(books, r);
      breaks_at_name = r.breaks;
    } else if (walk.number != walk.previous) {
      if (balance(walk.previous)) return true;
      r4text(r.out, r4next_row(r.out), 1, "");
      fx_cashbook_name(books, r);
      breaks_at_name = r.breaks;
      ++r.lines;
      r.totals.clear_group();
    }
    first = false;
    fx_add_record(books, r);
    if (fx_page_check(r)) return true;
  }
  return balance(walk.number);
}

void body(FxBooks& books, FxReport& r) {
  r.totals.clear();
  TrialTotals trial;
  fx_report_heading(r);
  R4Output& out = r.out;
  for (const char* heading : {" Trial Balance ",
                              "NLNO DETAILS         Currency    Currency   Debit \x9C  Credit  \x9C",
                              "---- --------------- ---dr----- -----cr--- --------- ---------", ""}) {
    r4text(out, r4next_row(out), 1, heading);
    ++r.lines;
  }
  if (nominal_part(books, r, trial)) return;

  r.totals.clear();
  ++r.lines;
  if (fx_page_check(r)) return;
  r4text(out, r4row(out) + 2, 1, "Bank/Cash Accounts");
  if (cash_part(books, r, trial)) return;

  r4text(out, r4next_row(out), 22, "---------- ---------- --------- ---------");
  ++r.lines;
  r4text(out, r4next_row(out), 1, "Totals");
  ++r.lines;
  fx_amount(r, 22, trial.curr_debit, 10);
  fx_amount(r, 33, trial.curr_credit, 10);
  fx_amount(r, 43, trial.debit, 10);
  fx_amount(r, 53, trial.credit, 10);
  r4text(out, r4next_row(out), 22, "========== ========== ========= =========");
}

}  // namespace

FxReportBody fx_trial_balance_body() { return body; }

void fx_trial_balance_report(FxBooks& books) { fx_run_report(books, {1, 0, 24, 120}, body); }
