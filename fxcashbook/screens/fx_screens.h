// The cashbook's data screens on the browse/edit screen.
#pragma once

#include "fxcashbook/books/fx_books.h"

void fx_names_screen(FxBooks& books);
void fx_cashbook_entry_screen(FxBooks& books);   // form-only entry, names shown
void fx_cashbook_browse_screen(FxBooks& books);  // browse and entry
// Also run by every report before it reads the settings.
void fx_option_screen(FxBooks& books);
