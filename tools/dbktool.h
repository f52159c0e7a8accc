// dbktool, the command-line utility of the suite: the command table, the
// dispatcher and the helpers every command file uses for its messages.
//
// Adding a command group: write tools/cmd_<group>.cpp with a function
//   void dbktool_register_<group>();
// that calls dbktool_register() once per command, declare it below, and add
// its call to dbktool_register_groups() in tools/dbktool_groups.cpp (one
// line). Command files are linked from a static library, so a group is
// reached through that call rather than through a static object of its own.
//
// Output: a command's results go to standard output (device handle 1 of the
// platform), its messages to standard error (the platform's error line).
// Exit statuses: 0 done, 1 the command failed, 2 the command line was wrong.
#pragma once

#include <string>
#include <vector>

struct DbktoolCommand {
  const char* name;   // the word after "dbktool"
  const char* usage;  // the arguments, e.g. "TABLE [--csv]"
  const char* help;   // what it does, one or more lines ending in '\n'
  int (*run)(const std::vector<std::string>& args);  // args after the name
};

inline constexpr int kDbktoolOk = 0;
inline constexpr int kDbktoolFailed = 1;
inline constexpr int kDbktoolUsage = 2;

// Adds a command (a later one of the same name replaces the earlier).
void dbktool_register(const DbktoolCommand& command);
const std::vector<DbktoolCommand>& dbktool_commands();

// Registers every group once (tools/dbktool_groups.cpp).
void dbktool_register_groups();
void dbktool_register_table();  // create, info, dump, import (cmd_table.cpp)
void dbktool_register_index();  // index, reindex, check, dump --index (cmd_index.cpp)
void dbktool_register_browse();  // browse (cmd_browse.cpp)
void dbktool_register_books();  // init (cmd_init.cpp)
void dbktool_register_export();  // export (cmd_export.cpp)
void dbktool_register_print();  // print (cmd_print.cpp)

// Runs the command line (argv[0] is the program) and returns the status.
int dbktool_main(int argc, char** argv);
int dbktool_run(const std::vector<std::string>& args);

// "usage: dbktool USAGE" on standard error; returns kDbktoolUsage.
int dbktool_usage(const char* usage);
// "dbktool: MESSAGE" on standard error; returns kDbktoolFailed.
int dbktool_fail(const std::string& message);
// Text to standard output.
void dbktool_print(const std::string& text);

// True when the command line holds --wait (taken out of the command's
// arguments): the commands that only read then wait, as the others always
// do, for a lock another program holds, instead of reading past it or
// failing at once.
bool dbktool_waits();

// `dump --index NAME`: the index commands set this to a routine that opens
// the index NAME on the current table and selects it (0, or negative after
// reporting). Without it, dump refuses --index.
using DbktoolIndexOpener = int (*)(const char* name);
void dbktool_set_index_opener(DbktoolIndexOpener opener);
DbktoolIndexOpener dbktool_index_opener();
