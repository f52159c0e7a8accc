// The cashbook shell's windows as other parts of the program see them: an
// action that needs the screen to itself (a data screen, pack, reindex, a
// report) closes the menu's windows through these, never by their handles
// directly, so that the shell knows what is still open.
#pragma once

// Hide and close the menu window / the backdrop if still open.
void fx_close_menu_window();
void fx_close_backdrop();
