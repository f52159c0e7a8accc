// The printer file: the name of the file that the printer device (handle 4)
// appends to in the current directory, and the check a program makes before
// it starts sending a report there.
#pragma once

namespace dbkit::platform {

inline constexpr const char* kPrinterFileName = "PRINTER.PRN";

// Whether the printer file can take a report now: opens it for appending
// (creating it when missing, as the first printed byte would) and closes it
// again. Returns 0, or the system's error number negated: the open's refusal
// (-EACCES, -EROFS, -EISDIR, ...) or -ENOSPC when its file system has no
// free block left for an ordinary writer.
int printer_file_check();

}  // namespace dbkit::platform
