// The entry-only cashbook screen's display hook: looks up the names of the
// cash book and nominal numbers in the record buffer and writes them into
// the cashbook form beside "Cashbook Number" and "Nominal Account No".
#include <cstdint>
#include <string>

#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window.h"
#include "fxcashbook/screens/fx_data_screen.h"
#include "fxcashbook/screens/fx_layouts.h"

namespace {

constexpr const char* kNotFound = " Not found ????     ";
constexpr std::int16_t kNameCol = 50;
constexpr std::size_t kNameWidth = 20;

// The name of the record the seek stopped on, in 20 characters.
void put_name(const FxBooks& b, std::int16_t row) {
  const char* name = f4as_text(b.allnames);
  std::string shown = name ? name : "";
  shown.resize(kNameWidth, ' ');
  w4put_field(row, kNameCol, shown.c_str(), static_cast<int>(kNameWidth));
}

}  // namespace

// The window and row are those of the line drawn; the names always go to
// the form in the current window.
void fx_name_display(std::int16_t, std::int16_t) {
  const FxBooks* books = fx_screen_books();
  if (!books) return;
  const FxBooks& b = *books;
  const double cash_book = f4as_double(b.cb_no);
  const double nominal = static_cast<double>(static_cast<std::int64_t>(f4as_double(b.nl_no)));

  // Compared with whatever record the seek stopped on: the one sought, the
  // next greater, or the blank record at the end (numbers read as 0).
  d4current(b.fcb3);
  i4current(b.fcbind6);
  d4seek_number(cash_book);
  if (cash_book != f4as_double(b.cashb_no))
    w4put_text(3, kNameCol, kNotFound);
  else
    put_name(b, 3);

  d4current(b.fcb3);
  i4current(b.fcbind7);
  d4seek_number(nominal);
  if (f4as_double(b.nominal_no) == nominal)
    put_name(b, 12);
  else
    w4put_text(12, kNameCol, kNotFound);

  // FCB3 keeps FCBIND7 selected.
  d4current(b.fcb2);
}
