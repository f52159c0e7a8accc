// The investment ledger program on the real terminal.
#include "dbkit/platform/terminal.h"
#include "invledger/ledger.h"

int main() { return dbkit::platform::run_on_terminal(invledger_main); }
