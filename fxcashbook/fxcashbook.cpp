// The cashbook program from start to end: the books it holds for the whole
// run, handed to the library's program shell with the cashbook's menus.
#include "fxcashbook/fxcashbook.h"

#include "fxcashbook/fx_internal.h"

int fxcashbook_main() {
  FxBooks books;
  shell_run(kFxShell, &books);
  return 0;
}
