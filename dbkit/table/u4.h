// File services of the table storage: completing file names with a default
// extension, opening files in the storage's open modes (with error reports),
// and byte-region locks with the wait for a lock another program holds.
#pragma once

#include <cstdint>
#include <string>

// The longest file name the storage opens or creates: the system's path
// limit less its zero byte. Names are used whole up to it and refused, never
// cut, beyond it.
inline constexpr int kU4NameMax = 4095;
// Room a destination of u4default_ext needs: the longest name and the zero
// byte.
inline constexpr int kU4NameBuffer = kU4NameMax + 1;

// Lock regions, as offsets and lengths in the file concerned.
inline constexpr std::int64_t kU4LockBase = 1000000000;
inline constexpr std::int64_t kU4LockWholeLength = 1000000000;

// Takes the whole of `name`, drops trailing blanks and upper-cases the last
// path component (after the last "/" or "\"); when that component has no
// "." it appends `ext` ("." first when `ext` lacks one).
std::string u4complete_name(const char* name, const char* ext);
// The same into `dest`, which must hold kU4NameBuffer bytes. Returns dest,
// or nullptr (with dest empty) when the completed name is longer than
// kU4NameMax.
char* u4default_ext(char* dest, const char* name, const char* ext);

// Opens `name` in a mode: 0 and 4 open an existing file (error 120), 3 opens
// an existing file (error 100), 1 creates a new one and fails when it exists
// (error 100), 2 removes it first and then creates it (error 100); mode + 8
// is the same without any report. Where the name does not exist, the one
// file of its directory whose name differs only in case is used. A name
// longer than kU4NameMax characters is refused with the mode's error.
// Returns the file handle or -1; after -1, u4open_reason() says why.
// Mode 5 opens an existing file for reading only (error 120): such a
// handle takes no region locks and refuses writes.
int u4file_open(const char* name, int mode);
// Why the last u4file_open failed ("no such file", "permission denied",
// "is a directory", "file exists", "name too long", ...); "" when it
// succeeded.
const char* u4open_reason();
// Closes a handle opened by u4file_open; 0 or -1.
int u4file_close(int handle);
// The name a handle was opened by ("" when unknown).
const char* u4file_name(int handle);

// Locks the region: 0 granted (also where the file system has no region
// locking); -2 held by another program and `wait` is 0; -1 any other
// refusal (error 400 reported with "errno" and the number). With `wait` set
// a busy region is asked for again once a second for as long as it takes,
// with a notice on the screen (the platform's line for a tool) naming the
// file and the process that holds it, and the keyboard read meanwhile: the
// user's Esc (Ctrl-C for a tool) gives the wait up, which reports error 400
// with the file and "in use by process N: the wait was given up" and
// returns -1 with nothing locked. Other keys typed meanwhile are dropped.
int u4lock_region(int handle, std::int64_t offset, std::int64_t length,
                  int wait);
// The last lock found held by another program: its file's name and the
// process holding it (looked up now while the file is open, else as found
// when the wait for it began; 0 when free again or not to be told).
struct U4Busy {
  std::string file;
  long holder = 0;
};
U4Busy u4last_busy();
// "in use by process N", or "in use by another program" for 0.
std::string u4holder_text(long holder);
// True when the user gave up the last lock wait (until the next begins).
bool u4lock_given_up();
// 0 unlocked (or no region locking); -1 with error 450.
int u4unlock_region(int handle, std::int64_t offset, std::int64_t length);

// Files opened through u4file_open and not closed yet (tables, indexes and
// spool files), for tests that check nothing is left open.
int u4files_open();
// Closes every file still open through u4file_open and puts the lock wait
// setting back to on (for d4reset). 0, or -1 when a close failed.
int u4reset();

// The lock wait setting: on (1) unless changed; the previous value. A
// negative argument only asks.
int u4lock_wait(int on);
