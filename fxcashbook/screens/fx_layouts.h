// The layout routines of the cashbook's data screens, each called by the
// browse/edit screen without arguments and returning the window it defined.
// They read their field references from the books of the screen running.
#pragma once

#include <cstdint>

std::int16_t fx_option_list();
std::int16_t fx_option_form_main();    // "4 Options & Setup  etc"
std::int16_t fx_option_form_review();  // before every report
std::int16_t fx_cashbook_list();
std::int16_t fx_cashbook_form();
std::int16_t fx_names_list();
std::int16_t fx_names_form();

// The display hook of the entry-only screen: the names of the cash book and
// the nominal account of the record in the buffer, beside their numbers.
void fx_name_display(std::int16_t window, std::int16_t row);
