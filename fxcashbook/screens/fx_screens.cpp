// The cashbook's data screens (not connected yet: each returns at once).
#include "fxcashbook/screens/fx_screens.h"

void fx_names_screen(FxBooks&) {}
void fx_cashbook_entry_screen(FxBooks&) {}
void fx_cashbook_browse_screen(FxBooks&) {}
void fx_option_screen(FxBooks&) {}
