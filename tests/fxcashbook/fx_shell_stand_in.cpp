// Stand-ins for the cashbook shell's window closing, for test programs
// linked without the shell: weak, so the shell's own routines take their
// place wherever the shell is linked in.
#include "fxcashbook/fx_shell.h"

__attribute__((weak)) void fx_close_menu_window() {}
__attribute__((weak)) void fx_close_backdrop() {}
