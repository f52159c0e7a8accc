// The working directory: made, entered, told, and the refusals of each.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "dbkit/platform/directory.h"
#include "tests/support/scratch_dir.h"

namespace dp = dbkit::platform;

// The steps build on each other in one scratch directory, and relative names resolve against
// whichever directory is current at that point.
TEST(Directory, MadeEnteredAndTold) {
  testfiles::ScratchDir dir("dbkit-dir");
  const std::string here = dp::current_directory();
  EXPECT_EQ(std::filesystem::path(here), std::filesystem::current_path());
  struct Case {
    std::string path;
    int made;
  };
  // Order matters: the first BOOKS must exist for the second to give -EEXIST and for BOOKS/2024 to
  // have a parent. NONE/SUB gives -ENOENT because missing parents are not made.
  for (const Case& c : {Case{"BOOKS", 0}, Case{"BOOKS", -EEXIST}, Case{"NONE/SUB", -ENOENT},
                        Case{"BOOKS/2024", 0}})
    EXPECT_EQ(dp::make_directory(c.path), c.made) << c.path;
  EXPECT_TRUE(std::filesystem::is_directory("BOOKS/2024"));

  EXPECT_EQ(dp::change_directory("BOOKS/2024"), 0);
  EXPECT_EQ(dp::current_directory(), here + "/BOOKS/2024");
  EXPECT_EQ(dp::change_directory("NONE"), -ENOENT);
  EXPECT_EQ(dp::current_directory(), here + "/BOOKS/2024") << "a refused change stays put";
  EXPECT_EQ(dp::change_directory(here), 0);
  EXPECT_EQ(dp::current_directory(), here);
}
