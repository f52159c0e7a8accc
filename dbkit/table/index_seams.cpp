// Bodies of the table layer's calls into the index layer, for tables without
// indexes: nothing to lock, update, position, rebuild or close.
#include "dbkit/table/index_seams.h"

int i4seam_start() { return 0; }
int i4seam_release_all(std::int16_t) { return 0; }
int i4seam_hold_all(std::int16_t, int) { return 0; }
int i4seam_update_keys(std::int16_t, std::int32_t) { return 0; }
int i4seam_add_keys(std::int16_t, std::int32_t) { return 0; }
int i4seam_to_end(std::int16_t, int, std::int32_t* record) {
  if (record) *record = 0;
  return 3;
}
int i4seam_sync(std::int16_t) { return 0; }
int i4seam_skip(std::int16_t, std::int32_t, std::int32_t* moved,
                std::int32_t* record) {
  if (moved) *moved = 0;
  if (record) *record = 0;
  return 0;
}
int i4seam_rebuild_all(std::int16_t) { return 0; }
int i4seam_close_all(std::int16_t) { return 0; }
