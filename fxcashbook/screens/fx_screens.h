// The cashbook's data screens on the browse/edit screen.
#pragma once

#include "fxcashbook/books/fx_books.h"

void fx_names_screen(FxBooks& books);
void fx_cashbook_entry_screen(FxBooks& books);   // form-only entry, names shown
void fx_cashbook_browse_screen(FxBooks& books);  // browse and entry
// Also run by every report before it reads the settings.
void fx_option_screen(FxBooks& books);
// The option record with the form reports show before they run (the second
// option form). Runs the screen only: the caller has closed the menu window
// and closes the backdrop afterwards.
void fx_option_review_screen(FxBooks& books);
