// Pack and reindex (not connected yet: each returns at once).
#include "fxcashbook/maintenance/fx_maintenance.h"

void fx_pack(FxBooks&) {}
void fx_reindex(FxBooks&) {}
