// Index files left out of a table's key upkeep: a tool that writes a table
// without keeping one of its indexes up to date registers that index here,
// and the table's first record change in this process sets the index's
// change mark (under its header lock, before anything of the change reaches
// a file), so that every program refuses the index until it is rebuilt
// instead of reading keys that no longer match the table. The mark is never
// taken back here: only a rebuild clears it.
#include <cstdint>
#include <string>
#include <vector>

#include "dbkit/platform/file_io.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/index/index_internal.h"
#include "dbkit/table/index/index_seams.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"

namespace fio = dbkit::platform;
using namespace dbkit::ndx;

namespace {

// The header lock region of an index file.
constexpr std::int64_t kHeaderLockAt = 1000000000;

struct LeftOut {
  std::int16_t table;
  int handle;        // the index file, open for writing until the table closes
  std::string name;  // as completed
  bool marked;       // its mark was set by this process
};

std::vector<LeftOut>& left_out() {
  static std::vector<LeftOut> list;
  return list;
}

// Sets the mark of one left-out index: under the header lock, so that no
// writer of the index is between its own mark and its clearing. 0 or -1.
int mark_one(LeftOut& x) {
  if (x.marked) return 0;
  const int locked = u4lock_region(x.handle, kHeaderLockAt, 1, u4lock_wait(-1));
  if (locked < 0) return -1;
  const std::uint8_t mark = kChangeMark;
  const long long wrote =
      fio::file_write_at(x.handle, std::span<const unsigned char>(&mark, 1), kMarkOffset);
  const int unlocked = u4unlock_region(x.handle, kHeaderLockAt, 1);
  if (wrote != 1) {
    w4report(160, x.name.c_str());
    return -1;
  }
  if (unlocked < 0) return -1;
  x.marked = true;
  return 0;
}

}  // namespace

int i4leave_out(const char* name) {
  const std::int16_t table = d4current(-1);
  if (table < 0) {
    w4report(240);
    return -1;
  }
  const std::string completed = u4complete_name(name, ".NDX");
  for (const LeftOut& x : left_out())
    if (x.table == table && fio::file_same(x.name, completed)) return 0;
  const int handle = u4file_open(completed.c_str(), 0);
  if (handle < 0) return -1;
  left_out().push_back({table, handle, completed, false});
  return 0;
}

int i4mark_left_out(std::int16_t table) {
  int rc = 0;
  for (LeftOut& x : left_out())
    if (x.table == table && mark_one(x) < 0) rc = -1;
  return rc;
}

int i4seam_mark_left_out(std::int16_t table) { return i4mark_left_out(table); }

void i4seam_forget_left_out(std::int16_t table) {
  std::vector<LeftOut>& list = left_out();
  for (std::size_t n = 0; n < list.size();) {
    if (list[n].table == table) {
      u4file_close(list[n].handle);
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(n));
    } else {
      ++n;
    }
  }
}

void i4seam_reset_left_out() {
  // The files themselves are closed by the reset of the file services.
  left_out().clear();
}
