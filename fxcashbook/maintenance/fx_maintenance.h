// The cashbook's maintenance actions of the main menu: pack and reindex.
#pragma once

#include "fxcashbook/books/fx_books.h"

void fx_pack(FxBooks& books);
void fx_reindex(FxBooks& books);
