// Internal to the cashbook shell: the cashbook as the library's program
// shell runs it (its menus, their places and its start-up routine).
#pragma once

#include "dbkit/shell/shell.h"

extern const ShellProgram kFxShell;
