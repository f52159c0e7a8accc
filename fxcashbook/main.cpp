// The currency cashbook program on the real terminal.
#include "dbkit/platform/terminal.h"
#include "fxcashbook/fxcashbook.h"

int main() { return dbkit::platform::run_on_terminal(fxcashbook_main); }
