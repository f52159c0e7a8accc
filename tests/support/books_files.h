// Books for the program tests: `dbktool init` run in-process in the current
// folder (on a platform of its own that turns error reports into lines),
// every index of a program's books checked against its table, a table's
// file without its date of last update, and a snapshot of every file of a
// folder to show that nothing changed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dbkit/platform/virtual.h"
#include "dbkit/table/d4.h"
#include "tests/support/file_bytes.h"
#include "tools/books_schema.h"
#include "tools/dbktool.h"

namespace testbooks {

struct InitResult {
  int status;
  std::string out;
  std::vector<std::string> errors;
};

// Runs `dbktool ARGS` here; the current platform is put back afterwards.
inline InitResult dbktool(const std::vector<std::string>& args) {
  dbkit::platform::VirtualPlatform quiet;
  quiet.set_errors_as_lines(true);
  quiet.set_clock({2026, 3, 9, 12, 0, 0});
  dbkit::platform::Platform* before = dbkit::platform::set_platform(&quiet);
  InitResult r{dbktool_run(args), "", {}};
  d4close_every();
  dbkit::platform::set_platform(before);
  r.out = quiet.output(1);
  r.errors = quiet.error_lines();
  return r;
}

// `dbktool init PROGRAM [--demo]` here, which must succeed.
inline void make_books(const std::string& program, bool demo = false) {
  std::vector<std::string> args = {"init", program};
  if (demo) args.push_back("--demo");
  InitResult r = dbktool(args);
  ASSERT_EQ(r.status, 0) << r.out << (r.errors.empty() ? "" : r.errors[0]);
}

// `dbktool check` here on each table of the program's books with every
// index its schema gives it: each must be sound.
inline void expect_books_sound(const std::string& program) {
  const char* text = books_schema_text(program);
  ASSERT_NE(text, nullptr) << program;
  BooksSchema schema;
  ASSERT_EQ(books_schema_read(text, schema), "") << program;
  ASSERT_FALSE(schema.tables.empty()) << program;
  for (const SchemaTable& table : schema.tables) {
    std::vector<std::string> args = {"check", table.name};
    for (const SchemaIndex& index : table.indexes) args.push_back(index.name);
    InitResult r = dbktool(args);
    EXPECT_EQ(r.status, 0) << table.name << ": " << r.out;
  }
}

// A table's file without its header's date of last update.
inline std::string undated(const std::string& file) {
  std::string bytes = testfiles::read_file(file);
  if (bytes.size() > 4) bytes.replace(1, 3, "---");
  return bytes;
}

// Every file of the folder by name, with its bytes.
inline std::map<std::string, std::string> folder_files(const std::filesystem::path& dir = ".") {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file())
      files[e.path().filename().string()] = testfiles::read_file(e.path().string());
  return files;
}

}  // namespace testbooks
