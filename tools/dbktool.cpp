// The dispatcher of dbktool: the command table, --help, and the messages on
// standard error.
#include "tools/dbktool.h"

#include <algorithm>
#include <cerrno>

#include "dbkit/platform/file_io.h"
#include "dbkit/platform/platform.h"

namespace {

// Keeps the table of commands, picks one by the first word of the command line, runs it, and
// carries results to standard output and messages to standard error. dbktool_run has the groups
// registered on first use, takes out --wait, and passes the status of help or a command through
// with_output_checked, so a failed write cannot end as success. The command table, the wait flag,
// the index opener and the output failure are state of the whole process. The table is a static
// inside a function, so it exists whenever the first registration comes.
std::vector<DbktoolCommand>& table() {
  static std::vector<DbktoolCommand> commands;
  return commands;
}

// Null until an opener is set, so whoever fetches it must test it before calling.
DbktoolIndexOpener g_index_opener = nullptr;

// Set when a write to standard output failed (a full disk, a closed pipe):
// the command's results did not all arrive, so it cannot end as done.
bool g_output_failed = false;
// The cause of the first failed write, or 0 when none was given.
int g_output_errno = 0;

// The status of a command whose output may have failed: such a command
// failed, with the reason on standard error.
int with_output_checked(int status) {
  if (!g_output_failed) return status;
  // Cleared so that another run in the same process does not inherit this failure.
  g_output_failed = false;
  std::string why = "cannot write the output";
  if (g_output_errno != 0) why += ": " + dbkit::platform::error_text(-g_output_errno);
  dbktool_fail(why);
  // Only a success is changed: 0 becomes 1, while 2 stays 2.
  return status == kDbktoolOk ? kDbktoolFailed : status;
}

void ensure_registered() {
  static bool done = false;
  if (!done) {
    // Set before the call, so a group that asks for the command list while registering does not
    // start the registration again.
    done = true;
    dbktool_register_groups();
  }
}

std::string help_text() {
  std::string s =
      "usage: dbktool COMMAND ARGUMENTS...\n"
      "Creates, inspects, fills and mends dBASE III tables (.DBF) and indexes\n"
      "(.NDX) for the bookkeeping programs, exports their books as ledger\n"
      "journals and prints their printer file. A TABLE name gets \".DBF\" when\n"
      "it has no extension; its last component is upper-cased, and a file\n"
      "whose name differs only in case is found too.\n\n"
      "Commands:\n";
  for (const DbktoolCommand& c : table()) {
    s += "  dbktool ";
    s += c.name;
    s += ' ';
    s += c.usage;
    s += '\n';
    std::string help = c.help;
    std::size_t at = 0;
    while (at < help.size()) {
      std::size_t end = help.find('\n', at);
      // A last line without a newline is taken up to the end of the text; `at` then passes the end
      // and the loop stops.
      if (end == std::string::npos) end = help.size();
      s += "      " + help.substr(at, end - at) + "\n";
      at = end + 1;
    }
  }
  s += "  dbktool --help\n      Shows this text.\n\n"
       "The programs' books and their indexes: a table whose name is one of a\n"
       "program's tables, in a folder that holds every table of that program, is a\n"
       "table of its books. Commands that write it (browse, import) keep every\n"
       "index the books pair with it up to date, as the programs do. For any other\n"
       "table --index names the indexes to keep; the table's other index files in\n"
       "its folder (those whose key fits its fields) are marked half-changed by the\n"
       "first change, so that nothing uses them until `dbktool reindex` rebuilds\n"
       "them, and are listed on standard error. reindex, check and dump --index\n"
       "refuse an index the books pair with another table, naming that table, and\n"
       "an index whose key does not evaluate on the table's fields.\n\n"
       "Options:\n"
       "  --index NAME...\n"
       "      browse, import: indexes of the table to keep up to date besides those\n"
       "      its books pair with it (the words after --index up to the next option).\n"
       "  --wait\n"
       "      info, dump, check: wait for a lock another process holds on the file,\n"
       "      saying which file and which process holds it (Ctrl-C gives up).\n"
       "      Without it they do not wait: they read without the lock when the file\n"
       "      is only held for writing, or fail at once naming the holder.\n"
       "  check --repair TABLE\n"
       "      A table cut short (its file holds fewer whole records than its header\n"
       "      counts): says how many records are lost, then sets the header's count\n"
       "      to the whole records there. Restoring a backup loses nothing.\n\n"
       "Exit status: 0 done, 1 the command failed (the reason on standard error),\n"
       "2 the command line was wrong.\n";
  return s;
}

}  // namespace

void dbktool_register(const DbktoolCommand& command) {
  auto& t = table();
  // Compared as text, since equal names may lie at different addresses. A replaced command keeps
  // its place in the help.
  auto it = std::find_if(t.begin(), t.end(), [&](const DbktoolCommand& c) {
    return std::string(c.name) == command.name;
  });
  if (it != t.end())
    *it = command;
  else
    t.push_back(command);
}

// The reference is to the live table: a later registration may move its entries, so do not keep
// pointers into it.
const std::vector<DbktoolCommand>& dbktool_commands() {
  ensure_registered();
  return table();
}

void dbktool_print(const std::string& text) {
  // Cleared first so that an old errno is not reported as the cause of this write's failure.
  // Nothing is returned: the failure is remembered, and the dispatcher reports it once when the
  // command ends.
  errno = 0;
  if (!dbkit::platform::platform().write_device(1, std::string_view(text)) && !g_output_failed) {
    g_output_failed = true;
    g_output_errno = errno;
  }
}

int dbktool_usage(const char* usage) {
  dbkit::platform::platform().error_line(std::string("usage: dbktool ") + usage);
  return kDbktoolUsage;
}

int dbktool_fail(const std::string& message) {
  dbkit::platform::platform().error_line("dbktool: " + message);
  return kDbktoolFailed;
}

void dbktool_set_index_opener(DbktoolIndexOpener opener) { g_index_opener = opener; }
DbktoolIndexOpener dbktool_index_opener() { return g_index_opener; }

namespace {
bool g_waits = false;
}  // namespace

bool dbktool_waits() { return g_waits; }

int dbktool_run(const std::vector<std::string>& given) {
  ensure_registered();
  // --wait may stand anywhere after the command's name.
  std::vector<std::string> args;
  // Reset on each run, or the --wait of an earlier one would still hold.
  g_waits = false;
  for (std::size_t i = 0; i < given.size(); ++i) {
    // The first word is kept even when it is --wait; it is then looked up as a command name and
    // reported as unknown.
    if (i > 0 && given[i] == "--wait")
      g_waits = true;
    else
      args.push_back(given[i]);
  }
  if (args.empty()) {
    // Without a command the help is an error message with status 2; help that was asked for goes
    // to standard output with status 0.
    dbkit::platform::platform().error_line(help_text());
    return kDbktoolUsage;
  }
  const std::string& name = args[0];
  if (name == "--help" || name == "-h" || name == "help") {
    dbktool_print(help_text());
    return with_output_checked(kDbktoolOk);
  }
  for (const DbktoolCommand& c : table()) {
    if (name == c.name) {
      std::vector<std::string> rest(args.begin() + 1, args.end());
      // --help anywhere among the arguments wins before they are checked or the command runs, so
      // no table is touched.
      if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
        dbktool_print(std::string("usage: dbktool ") + c.name + " " + c.usage + "\n" +
                      c.help);
        return with_output_checked(kDbktoolOk);
      }
      // No command takes an empty word: as a name it would make or open a
      // file called only by its extension (".DBF", ".NDX").
      for (std::size_t n = 0; n < rest.size(); ++n)
        if (rest[n].find_first_not_of(' ') == std::string::npos) {
          // The position counts from 1 after the command's name, with --wait already taken out.
          dbktool_fail("argument " + std::to_string(n + 1) + " of " + c.name +
                       " is empty");
          // The temporary string lives until the call returns, so its c_str() is valid throughout.
          return dbktool_usage((std::string(c.name) + " " + c.usage).c_str());
        }
      return with_output_checked(c.run(rest));
    }
  }
  dbktool_fail("unknown command \"" + name + "\" (dbktool --help lists them)");
  return kDbktoolUsage;
}

int dbktool_main(int argc, char** argv) {
  std::vector<std::string> args;
  // Skips argv[0], the program, so that the command's name comes first in `args`.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return dbktool_run(args);
}
