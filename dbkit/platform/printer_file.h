// The printer file: the name of the file that the printer device (handle 4)
// appends to in the current directory, its opening (which never waits and
// takes only a regular file, a link to one followed), and the check a
// program makes before it starts sending a report there.
#pragma once

#include <string>

namespace dbkit::platform {

inline constexpr const char* kPrinterFileName = "PRINTER.PRN";

// Opens the printer file for appending, creating it when missing. The open
// does not block (a FIFO with no reader would hold it for good), and the
// file opened must be a regular file: a FIFO, a device or a socket in its
// place (or behind a symbolic link of that name) is refused. Returns the
// descriptor, or the system's error number negated: the open's refusal
// (-EACCES, -EROFS, -EISDIR, ...), -ESPIPE for a FIFO, -ENODEV for a
// device or anything else that is not a regular file.
int printer_file_open();

// Whether the printer file can take a report now: printer_file_open, then
// closed again. Returns 0, or the system's error number negated: the open's
// refusal or -ENOSPC when its file system has no free block left for an
// ordinary writer.
int printer_file_check();

// The reason a printer file result gives, for messages: "Is a FIFO, not a
// regular file", "Is a device, not a regular file", or the system's text of
// the error number (strerror).
std::string printer_file_reason(int negative_errno);

}  // namespace dbkit::platform
