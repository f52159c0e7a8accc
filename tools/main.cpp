// dbktool's entry: runs the command line on the batch platform (no screen;
// library errors become one line on standard error).
#include "dbkit/platform/batch.h"
#include "tools/dbktool.h"

int main(int argc, char** argv) {
  static dbkit::platform::BatchPlatform batch;
  dbkit::platform::set_platform(&batch);
  return dbktool_main(argc, argv);
}
