// The screen stop, the three-figure row, and the cashbook heading and
// transaction line shared by the ledger's cashbook and nominal reports.
#include "invledger/reports/ledger_report_lines.h"

#include <string>

#include "dbkit/report/report.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/date.h"
#include "dbkit/window/numtext.h"

namespace {

// Builds the line pieces that the cashbook and nominal reports share and keeps the cashbook sums
// up to date. A transaction line needs two LedgerLineText buffers, because the details or stock
// name between them go straight to the output and the second buffer must start where they end. The
// heading has to run before a cashbook's first transaction, since it clears the totals from which
// the running balance is taken; the grand totals are left alone.
constexpr const char* kCashbookColumns =
    "Date   CBNO Ref    NL STNO Details         Rec   Debit     Credit   Balance";
constexpr const char* kCashbookRule =
    "------ ---- ------ -- ---- --------------- ---  --------- --------- ----------";

}  // namespace

void LedgerLineText::text(int col, std::string_view text) {
  // Blanks are added only when `col` lies ahead: with col() at 7, a piece for column 10 gets
  // three. A piece meant for an earlier column is appended, so an overlong piece pushes its
  // neighbour right.
  if (col > this->col()) text_.append(static_cast<std::size_t>(col - this->col()), ' ');
  text_.append(text);
}

void LedgerLineText::stored(int col, std::int32_t field) {
  const char* data = f4data_at(field);
  const int width = f4width_of(field);
  // A field without data still pads the line to `col`, so pieces placed relative to col() start
  // from there.
  if (data == nullptr || width <= 0) {
    text(col, "");
    return;
  }
  text(col, std::string_view(data, static_cast<std::size_t>(width)));
}

void LedgerLineText::date(int col, std::int32_t field, const char* picture, int width) {
  // Copied first: the field text buffer is shared with every field read.
  const char* stored = f4as_text(field);
  std::string ccyymmdd = stored ? std::string(stored) : std::string();
  // Pads or cuts to eight characters, so a null field text reaches the picture as eight blanks.
  ccyymmdd.resize(8, ' ');
  std::string shown = c4date_picture(ccyymmdd.c_str(), picture);
  shown.resize(static_cast<std::size_t>(width), ' ');
  text(col, shown);
}

void LedgerLineText::number(int col, double value, int width, int decimals) {
  text(col, c4double_to_text(value, static_cast<std::int16_t>(width),
                             static_cast<std::int16_t>(decimals)));
}

void LedgerLineText::write(R4Output& out, int row) {
  r4text(out, row, first_col_, text_);
  text_.clear();
}

void ledger_screen_stop(LedgerReport& report) {
  ledger_key_at_pause(report, r4screen_stop(report.out, "Press a key to continue"));
}

void ledger_three_figures(LedgerReport& report, int col, double a, double b) {
  R4Output& out = report.out;
  int row = r4col(out) > col ? r4next_row(out) : r4row(out);
  r4double(out, row, col, a, 10, 2);
  r4double(out, row, col + 10, b, 10, 2);
  r4double(out, row, col + 20, a - b, 10, 2);
}

void ledger_cashbook_heading(LedgerBooks& books, LedgerReport& report, std::int32_t cashbook,
                             LedgerCashTotals& cashbook_totals) {
  R4Output& out = report.out;
  if (report.settings.reptype == kLedgerScreen) {
    ledger_screen_stop(report);
    report.lines = 1;
  }
  ledger_cashbook_title_line(books, report, cashbook);
  r4text(out, r4row(out) + 2, 1, kCashbookColumns);
  r4text(out, r4next_row(out), 1, kCashbookRule);
  report.lines = 3;
  cashbook_totals = LedgerCashTotals{};
}

void ledger_cashbook_transaction_line(LedgerBooks& books, LedgerReport& report,
                                      int bank_rec_gap, LedgerCashTotals& cashbook_totals,
                                      LedgerCashTotals& grand_totals) {
  R4Output& out = report.out;
  const int row = r4next_row(out);
  LedgerLineText line(0);
  line.date(1, books.date, "DDMMYY", 6);
  line.stored(line.col() + 3, books.cashbook);
  line.stored(line.col() + 1, books.ref);
  line.stored(line.col() + 1, books.nl_no);
  line.stored(line.col() + 3, books.stockno);
  line.write(out, row);
  // Writes nothing for a stock without a name: BANK_REC then follows the
  // stock number at the same distance.
  ledger_details_or_stock_name(books, report);

  const double received = f4as_double(books.received);
  const double paid = f4as_double(books.paid);
  // Added before the balance is printed, so the balance includes this transaction: 100 received
  // earlier and 30 paid now show 70.00.
  cashbook_totals.received += received;
  cashbook_totals.paid += paid;
  grand_totals.received += received;
  grand_totals.paid += paid;

  LedgerLineText rest(r4col(out));
  rest.stored(rest.col() + bank_rec_gap, books.bank_rec);
  // Width 9 from column 49 ends at 57, leaving one blank before the next figure at 59.
  rest.number(49, received, 9, 2);
  rest.number(59, paid, 9, 2);
  rest.number(69, cashbook_totals.balance(), 10, 2);
  rest.write(out, row);
  ++report.lines;
}
