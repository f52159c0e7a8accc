// Opening the cashbook's books at start-up (not connected yet).
#include "fxcashbook/books/fx_books.h"

void fx_open_books(FxBooks&) {}
