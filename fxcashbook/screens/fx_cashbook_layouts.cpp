// The cashbook screens' layouts over FCB2: the cashbook list and the
// cashbook form (shared by the entry-only and the browse-and-entry screens).
#include "fxcashbook/screens/fx_layouts.h"

#include "dbkit/window/window.h"
#include "fxcashbook/screens/fx_data_screen.h"

// Builds the two windows of the cashbook data screen, a browse list and an entry form, from tables
// of labels and FxBooks members. Each routine opens its window first, because the date line and
// the fields are then written into it, and returns that window. Both dereference
// fx_screen_books(), which is null except while fx_run_data_screen is running a screen, so they
// may run only from there.
std::int16_t fx_cashbook_list() {
  fx_open_layout(1, 0, 23, 79, " Browse Cashbook Data ", 7);
  fx_date_and_time_line();
  fx_memory_line();
  // Where the sixth value is above 0 it is the width shown, and the fifth the width held, 0
  // meaning the table's own. Detail thus holds 15 characters but shows 8, while Ref, with 0 for
  // both, keeps its table width.
  fx_place_columns(*fx_screen_books(),
                   {
                       {"Ref  ", 1, &FxBooks::reference, 1, 0, 0, nullptr},
                       {"CBNO", 7, &FxBooks::cb_no, 8, 0, 0, nullptr},
                       {" Date ", 11, &FxBooks::date, 11, 8, 9, "DD/MM/YY"},
                       {"Rec", 20, &FxBooks::bank_rec, 20, 0, 2, nullptr},
                       {"recdcurr", 24, &FxBooks::recdcurr, 24, 0, 10, nullptr},
                       {"recd", 35, &FxBooks::recd, 35, 0, 9, nullptr},
                       {"paidcurr", 45, &FxBooks::paidcurr, 45, 0, 10, nullptr},
                       {"paid", 56, &FxBooks::paid, 56, 0, 9, nullptr},
                       {"Nom ", 66, &FxBooks::nl_no, 66, 0, 3, nullptr},
                       {"Detail", 70, &FxBooks::details, 70, 15, 8, nullptr},
                   });
  return w4current(-1);
}

// Fields are created in the order of the table's lines. The last line has a null member, so only
// its label is written.
std::int16_t fx_cashbook_form() {
  fx_open_layout(1, 0, 23, 79, " Use this screen to enter data ", 7);
  fx_date_and_time_line();
  // "\234" is the pound sign of code page 437.
  fx_place_form(
      *fx_screen_books(),
      {
          {2, "Cash Reference", &FxBooks::reference, 20, nullptr,
           "Your cheque No or receipt no etc"},
          {3, "Cashbook Number", &FxBooks::cb_no, 20, nullptr, nullptr},
          {4, "Date ", &FxBooks::date, 20, "DD/MM/YY", nullptr},
          {5, "Period", &FxBooks::period, 20, nullptr, "This is used for period  analysis"},
          {6, "Details", &FxBooks::details, 20, nullptr, nullptr},
          {8, "Currency Amount Received", &FxBooks::recdcurr, 25, nullptr, nullptr},
          {9, "Amount Received \234", &FxBooks::recd, 25, nullptr, nullptr},
          {10, "Currency Amount Paid", &FxBooks::paidcurr, 30, nullptr, nullptr},
          {11, "Amount Paid \234", &FxBooks::paid, 30, nullptr, nullptr},
          {12, "Nominal Account No", &FxBooks::nl_no, 22, nullptr, nullptr},
          {13, "Bank reconciliation", &FxBooks::bank_rec, 22, nullptr,
           "When item has cleared through bank enter period details as above"},
          {15, "NB Press return to enter 0 defaults", nullptr, 0, nullptr, nullptr},
      });
  // Placing the lines selects no other window, so the current one is still the form's.
  return w4current(-1);
}
