// File services of the machine: opening, creating and removing data files,
// positioned reads and writes, length and truncation, open-file-description
// byte-range locks, the case-insensitive lookup of a name in its directory
// and whole-file reads for the tools. The only code that makes these system
// calls; the table storage and the index files reach the disk through here.
//
// Results that can fail are the system's error number negated (-errno), so a
// caller can tell a missing file from a refused one without touching errno.
//
// The process ignores SIGXFSZ from the first open on, so that a write past
// the file-size limit fails with -EFBIG like a full disk instead of ending
// the program.
//
// Fault injection, for tests of the failure paths: the layer counts its
// calls by kind, and an armed fault makes the Nth call of a kind (counted
// from the arming) fail with a chosen error number, or ends the process
// there with SIGKILL before the call is made, as a kill -9 would. See
// file_fault_arm below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dbkit::platform {

enum class OpenHow {
  existing,    // open an existing file for reading and writing
  create_new,  // create it; fail with -EEXIST when it exists (never follows a link)
  replace,     // remove it when it exists, then create it as create_new does
  read_only,   // open an existing file for reading only (writes fail)
};

// Opens `path` (for reading and writing unless read_only), without
// translation, close-on-exec.
// Created files get read and write permission for everybody (less the umask).
// Returns the descriptor or -errno.
int file_open(const std::string& path, OpenHow how);
// Returns 0 or -errno.
int file_close(int fd);
int file_remove(const std::string& path);
// True when something of that exact name exists (a dangling link counts).
bool file_exists(const std::string& path);

// The name to open for `path`: `path` itself when it exists; otherwise the
// one entry of its directory whose name differs from the last component only
// in the case of ASCII letters; otherwise `path` (none, or more than one
// such entry).
std::string file_resolve_case(const std::string& path);

// The names of the entries of directory `dir` ("." for the current one),
// without "." and "..", in no particular order; empty when it cannot be read.
std::vector<std::string> file_list_dir(const std::string& dir);

// True when both names reach the same file (each tried as given and by
// file_resolve_case).
bool file_same(const std::string& a, const std::string& b);

// Reads up to out.size() bytes at `offset` (one pread when the file has
// them; continues after a short read or EINTR). Returns the bytes read (less
// than asked only at the end of the file) or -errno.
long long file_read_at(int fd, std::span<unsigned char> out, long long offset);
// Writes all of `in` at `offset`; returns the bytes written or -errno.
long long file_write_at(int fd, std::span<const unsigned char> in,
                        long long offset);
// The file's length in bytes, or -errno.
long long file_length(int fd);
// Cuts or extends the file to `length` bytes; 0 or -errno.
int file_truncate(int fd, long long length);

// Byte-range locks on open file descriptions: a lock belongs to the
// descriptor that took it, so closing another descriptor of the same file
// never drops it, and two descriptors of one process exclude each other.
// Every lock is exclusive, except on a descriptor opened read_only: there
// it is a shared (read) lock, the only kind the system grants on it, which
// still waits for and keeps out every writer's lock.
enum class LockOutcome {
  granted,      // the system holds the lock now (or released it)
  busy,         // another descriptor holds a conflicting lock
  unsupported,  // the file system has no byte-range locking at all
  failed,       // any other refusal (including ENOLCK); see `error`
};
struct LockResult {
  LockOutcome outcome;
  int error;  // errno of the refusal, 0 when granted
};
// One non-blocking attempt; an interrupted call is retried.
LockResult file_lock(int fd, long long offset, long long length);
LockResult file_unlock(int fd, long long offset, long long length);
// The process that holds a lock conflicting with one over the range on
// `fd`, as the system tells it (for an open-file-description lock, the
// process whose open file carries it); 0 when none is held now or the
// holder cannot be told. Costs a look through the processes' open files:
// for notices about a refused lock, not for every attempt.
long file_lock_holder(int fd, long long offset, long long length);

// The reason a call failed, from its -errno result, as a short phrase for
// messages: "no such file", "permission denied", "is a directory", "file
// exists", "name too long", or the system's own wording otherwise.
std::string error_text(int negative_errno);

// System calls made so far by these file services (and by the batch
// platform's output), for measuring how many a walk costs.
long long file_calls();
// Adds n calls made elsewhere in the platform layer.
void file_count_calls(long long n);
// A number that moves whenever this process writes, truncates, creates or
// removes a file or takes or releases a region lock: data read ahead while
// it stays the same is what the file held, as far as this process's own
// doings go.
long long file_changes();

// Whole-file helpers for the command-line tools: 0 or -errno.
int file_read_all(const std::string& path, std::string& out);

// Pushes the file's data to the disk (fdatasync); 0 or -errno.
int file_sync(int fd);
// True when `path` names the very file open on `fd` (same device and inode),
// so a name is removed only while it still belongs to its creator.
bool file_is(int fd, const std::string& path);

// --- Fault injection --------------------------------------------------------
// The kinds of call counted: file_read_at, file_write_at, file_truncate,
// file_lock, file_unlock, file_sync, file_length and file_close (a failing
// close has still closed the descriptor, as close does).
enum class FileCall { read, write, truncate, lock, unlock, sync, length, close };
inline constexpr int kFileCallKinds = 8;
// `error` of file_fault_arm that ends the process instead of failing.
inline constexpr int kFileFaultKill = 0;
// Arms one fault for the kind: the `nth` call of that kind from now (1 =
// the next) fails with -error, or, for kFileFaultKill, the process ends with
// SIGKILL before making it. A failing write with ENOSPC or EFBIG first
// writes half of its bytes, as a disk that fills up does; other errors
// write nothing. A fault fires once; arming again replaces it.
void file_fault_arm(FileCall call, long long nth, int error);
// Disarms every fault and sets every count to 0.
void file_fault_clear();
// Calls of that kind since the last file_fault_clear.
long long file_fault_calls(FileCall call);

}  // namespace dbkit::platform
