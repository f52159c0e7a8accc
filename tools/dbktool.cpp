// The dispatcher of dbktool: the command table, --help, and the messages on
// standard error.
#include "tools/dbktool.h"

#include <algorithm>

#include "dbkit/platform/platform.h"

namespace {

std::vector<DbktoolCommand>& table() {
  static std::vector<DbktoolCommand> commands;
  return commands;
}

DbktoolIndexOpener g_index_opener = nullptr;

void ensure_registered() {
  static bool done = false;
  if (!done) {
    done = true;
    dbktool_register_groups();
  }
}

std::string help_text() {
  std::string s =
      "usage: dbktool COMMAND ARGUMENTS...\n"
      "Creates, inspects and fills dBASE III tables (.DBF) for the bookkeeping\n"
      "programs. A TABLE name gets \".DBF\" when it has no extension; its last\n"
      "component is upper-cased, and a file whose name differs only in case is\n"
      "found too.\n\n"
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
      if (end == std::string::npos) end = help.size();
      s += "      " + help.substr(at, end - at) + "\n";
      at = end + 1;
    }
  }
  s += "  dbktool --help\n      Shows this text.\n\n"
       "Exit status: 0 done, 1 the command failed (the reason on standard error),\n"
       "2 the command line was wrong.\n";
  return s;
}

}  // namespace

void dbktool_register(const DbktoolCommand& command) {
  auto& t = table();
  auto it = std::find_if(t.begin(), t.end(), [&](const DbktoolCommand& c) {
    return std::string(c.name) == command.name;
  });
  if (it != t.end())
    *it = command;
  else
    t.push_back(command);
}

const std::vector<DbktoolCommand>& dbktool_commands() {
  ensure_registered();
  return table();
}

void dbktool_print(const std::string& text) {
  dbkit::platform::platform().write_device(1, std::string_view(text));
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
  g_waits = false;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (i > 0 && given[i] == "--wait")
      g_waits = true;
    else
      args.push_back(given[i]);
  }
  if (args.empty()) {
    dbkit::platform::platform().error_line(help_text());
    return kDbktoolUsage;
  }
  const std::string& name = args[0];
  if (name == "--help" || name == "-h" || name == "help") {
    dbktool_print(help_text());
    return kDbktoolOk;
  }
  for (const DbktoolCommand& c : table()) {
    if (name == c.name) {
      std::vector<std::string> rest(args.begin() + 1, args.end());
      if (std::find(rest.begin(), rest.end(), "--help") != rest.end()) {
        dbktool_print(std::string("usage: dbktool ") + c.name + " " + c.usage + "\n" +
                      c.help);
        return kDbktoolOk;
      }
      return c.run(rest);
    }
  }
  dbktool_fail("unknown command \"" + name + "\" (dbktool --help lists them)");
  return kDbktoolUsage;
}

int dbktool_main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return dbktool_run(args);
}
