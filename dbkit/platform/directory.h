// The working directory of the process: where the table storage finds and
// makes its files by name. Tools that work on a folder named on their
// command line change to it for the command and back afterwards.
#pragma once

#include <string>

namespace dbkit::platform {

// The current directory's path ("" when it cannot be told).
std::string current_directory();
// Makes `path` the current directory: 0 or -errno.
int change_directory(const std::string& path);
// Makes the directory `path` (its parent must exist): 0, or -errno
// (-EEXIST when something of that name is there).
int make_directory(const std::string& path);

}  // namespace dbkit::platform
