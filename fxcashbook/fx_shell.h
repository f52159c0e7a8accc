// The cashbook shell's windows as other parts of the program see them: an
// action that needs the screen to itself (a data screen, pack, reindex, a
// report) closes the menu's windows through these, never by their handles
// directly, so that the shell knows what is still open.
#pragma once

#include "dbkit/shell/shell.h"

// Hide and close the menu window / the backdrop if still open.
inline void fx_close_menu_window() { shell_close_menu_window(); }
inline void fx_close_backdrop() { shell_close_backdrop(); }
