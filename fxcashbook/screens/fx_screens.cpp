// The cashbook's data-screen actions: which table, indexes, layouts and
// display hook each screen runs with.
#include "fxcashbook/screens/fx_screens.h"

#include "fxcashbook/screens/fx_data_screen.h"
#include "fxcashbook/screens/fx_layouts.h"

namespace {

const FxDataScreen kNames{"FCB3", {"FCBIND6", "FCBIND7", "FCBIND5"}, fx_names_list,
                          fx_names_form, fx_no_display};
// A null list layout makes this screen form-only. Its hook, fx_name_display, moves to FCB3 for the
// names and ends by making FCB2 current, so it fits only a screen that runs on FCB2.
const FxDataScreen kEntry{"FCB2", {"FCBIND3", "FCBIND4", "FCBIND2"}, nullptr,
                          fx_cashbook_form, fx_name_display};
const FxDataScreen kBrowse{"FCB2", {"FCBIND3", "FCBIND4", "FCBIND2"}, fx_cashbook_list,
                           fx_cashbook_form, fx_no_display};
// FCB1 runs with a single index here, and the unused places in the index list are null.
const FxDataScreen kOption{"FCB1", {"FCBIND1", nullptr, nullptr}, fx_option_list,
                           fx_option_form_main, fx_no_display};
const FxDataScreen kOptionReview{"FCB1", {"FCBIND1", nullptr, nullptr}, fx_option_list,
                                 fx_option_form_review, fx_no_display};

}  // namespace

void fx_names_screen(FxBooks& books) { fx_run_data_screen(books, kNames, true); }
void fx_cashbook_entry_screen(FxBooks& books) { fx_run_data_screen(books, kEntry, true); }
void fx_cashbook_browse_screen(FxBooks& books) { fx_run_data_screen(books, kBrowse, true); }
void fx_option_screen(FxBooks& books) { fx_run_data_screen(books, kOption, true); }
// Passes false where the other four pass true; its screen differs from that of fx_option_screen
// only in the form layout.
void fx_option_review_screen(FxBooks& books) {
  fx_run_data_screen(books, kOptionReview, false);
}
