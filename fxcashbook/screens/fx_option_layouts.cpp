// The option screen's layouts over FCB1: the option list and the two option
// forms (the one of the main menu and the one shown before every report).
#include "fxcashbook/screens/fx_layouts.h"

#include "dbkit/window/window.h"
#include "fxcashbook/screens/fx_data_screen.h"

namespace {

// These two messages differ by one space: kToPerReview has two blanks after "Transaction". Each
// form shows its own text, so folding them into one constant would change a screen.
constexpr const char* kToPerMain = "Transaction Analysis reports only.";
constexpr const char* kToPerReview = "Transaction  Analysis reports only.";

// The two forms differ only in TO_PER's message and the rows of the two
// closing lines.
std::int16_t option_form(const char* to_per_message, std::int16_t first_note_row,
                         std::int16_t second_note_row) {
  // The layout is opened first because the calls that follow take no window argument, and the
  // window current at the end is what the function returns.
  fx_open_layout(1, 0, 23, 78, " Use this screen to enter or modify data ", 7);
  fx_date_and_time_line();
  fx_memory_line();
  // The pointer is used unchecked, so the books must be set before a layout runs; fx_name_display
  // instead returns early on null.
  const FxBooks& b = *fx_screen_books();
  // Fields are given as members of FxBooks and looked up in b; an entry with a null member is text
  // alone. Fields fill rows 2 to 10, so both note rows must be greater than 10 or they would land
  // on a field line.
  fx_place_form(
      b, {
             {2, "Option ", &FxBooks::option, 20, nullptr, "Enter 1 here -ONLY one record needed"},
             {3, "Your Name", &FxBooks::yourn, 20, nullptr, nullptr},
             {4, "From Account No", &FxBooks::from_acc, 20, nullptr, "For Analysis reports only."},
             {5, "To Account No", &FxBooks::to_acc, 20, nullptr, "For Analysis reports only."},
             {6, "From Period No", &FxBooks::from_per, 20, nullptr,
              "Transaction Analysis reports only."},
             {7, "To Period No", &FxBooks::to_per, 20, nullptr, to_per_message},
             {8, "Break  at line no", &FxBooks::page, 20, nullptr,
              "Try 23 for screen, 54 or 60 for printer"},
             {9, "Pause at line ", &FxBooks::pause, 25, nullptr,
              "Enter 1 if you wish to pause at page break"},
             {10, "Report type ", &FxBooks::reptype, 20, nullptr,
              "Enter 0 for screen or 1 for printer"},
             {first_note_row, "NB  Use this entry form for your reporting requirements", nullptr,
              0, nullptr, nullptr},
             {second_note_row, "  Modify From Account No & To Account No,Type of report etc",
              nullptr, 0, nullptr, nullptr},
         });
  return w4current(-1);
}

}  // namespace

std::int16_t fx_option_list() {
  fx_open_layout(1, 0, 14, 78, " There should be only one option entry ", 135);
  fx_date_and_time_line();
  fx_memory_line();
  // Headings are spaced by their length: "From Acc " starts at column 4 and fills nine columns to
  // 12, so "To Acc " can start at 14. Lengthening a heading means moving those to its right.
  fx_place_columns(*fx_screen_books(), {
                                           {"Opt ", 0, &FxBooks::option, 1, 0, 1, nullptr},
                                           {"From Acc ", 4, &FxBooks::from_acc, 4, 0, 3, nullptr},
                                           {"To Acc ", 14, &FxBooks::to_acc, 14, 0, 3, nullptr},
                                           {"From Per ", 22, &FxBooks::from_per, 22, 0, 2, nullptr},
                                           {"To Per ", 32, &FxBooks::to_per, 32, 0, 2, nullptr},
                                           {"Page ", 40, &FxBooks::page, 40, 0, 2, nullptr},
                                           {"Pause ", 46, &FxBooks::pause, 46, 0, 1, nullptr},
                                           {"Reptype", 53, &FxBooks::reptype, 53, 0, 1, nullptr},
                                           {"Name ", 63, &FxBooks::yourn, 62, 0, 15, nullptr},
                                       });
  return w4current(-1);
}

std::int16_t fx_option_form_main() { return option_form(kToPerMain, 18, 19); }
// Notes on rows 12 and 14 leave row 11 blank after the last field and row 13 blank between them.
std::int16_t fx_option_form_review() { return option_form(kToPerReview, 12, 14); }
