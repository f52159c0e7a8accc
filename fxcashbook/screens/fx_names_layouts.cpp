// The names screen's layouts over FCB3: the names list at the right of the
// screen and the names form at its left.
#include "fxcashbook/screens/fx_layouts.h"

#include "dbkit/window/window.h"
#include "fxcashbook/screens/fx_data_screen.h"

std::int16_t fx_names_list() {
  // A last column left of the first reaches the right edge of the screen.
  fx_open_layout(1, 51, 23, 26, " Browse names  ", 7);
  fx_place_columns(*fx_screen_books(),
                   {
                       {"Allnames ", 1, &FxBooks::allnames, 1, 15, 15, nullptr},
                       {"CB ", 20, &FxBooks::cashb_no, 20, 0, 0, nullptr},
                       {"Nom", 23, &FxBooks::nominal_no, 23, 0, 0, nullptr},
                   });
  return w4current(-1);
}

std::int16_t fx_names_form() {
  fx_open_layout(1, 0, 23, 50, "Enter or modify data", 7);
  fx_date_line();
  fx_place_form(*fx_screen_books(),
                {
                    {5, "Allnames ", &FxBooks::allnames, 20, nullptr, nullptr},
                    {7, "Cashbook No", &FxBooks::cashb_no, 20, nullptr, nullptr},
                    {9, "Nominal No", &FxBooks::nominal_no, 20, nullptr, nullptr},
                    {12, "Select index to browse through different order", nullptr, 0, nullptr,
                     nullptr},
                });
  return w4current(-1);
}
