// The outside check of every index of a folder's books at the end of a
// test: each index file read against its table by the independent reader
// of ndx_outside.h (python3-dbfread and a tree walk of its own), all of
// them in one run of the reader, and each found sound, or marked where a
// stopped writer may rightly have left it so. The pairs come from a
// program's schema (the tables and indexes dbktool init makes) or are
// given. Header-only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ndx_outside.h"
#include "tools/books_schema.h"

namespace testoutside {

// An index file and its table, by their file names in the folder.
struct Pair {
  std::string table;
  std::string index;
};

// What every index checked must be found.
enum class Want {
  sound,            // nothing was left half-done, or the mend has run
  sound_or_marked,  // a writer was stopped: an index it left marked is right too
};

// Runs each pair's check in turn in one process; a check the reader cannot
// finish (a file missing, a table it cannot read) is a problem too.
inline constexpr const char* kDriverScript = R"PY(
import sys
check = sys.argv[1]
code = compile(open(check).read(), check, 'exec')
pairs = sys.argv[2:]
for i in range(0, len(pairs), 2):
    sys.argv = [check, pairs[i], pairs[i + 1]]
    try:
        exec(code, {'__name__': '__main__'})
    except Exception as e:
        print('problem: the reader stopped: %s' % str(e).replace('\n', ' '))
    sys.stdout.flush()
)PY";

inline std::string shell_quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The verdict on each pair's index ("sound", "marked" or "problem: ..."),
// by index name. The scripts are written outside `dir`, which is left as
// it was.
inline std::map<std::string, std::string> verdicts(const std::filesystem::path& dir,
                                                   const std::vector<Pair>& pairs) {
  namespace fs = std::filesystem;
  const std::string stem = "ndx_outside_" + std::to_string(::getpid());
  const fs::path check = fs::temp_directory_path() / (stem + "_check.py");
  const fs::path driver = fs::temp_directory_path() / (stem + "_driver.py");
  std::ofstream(check) << testndx::kCheckScript;
  std::ofstream(driver) << kDriverScript;
  std::string cmd = std::string(testndx::kPython) + " " + shell_quoted(driver.string()) + " " +
                    shell_quoted(check.string());
  for (const Pair& p : pairs)
    cmd += " " + shell_quoted((dir / p.table).string()) + " " + shell_quoted((dir / p.index).string());
  cmd += " 2>&1";
  std::string out;
  if (FILE* f = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    ::pclose(f);
  }
  fs::remove(check);
  fs::remove(driver);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    lines.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? out.size() : end + 1;
  }
  std::map<std::string, std::string> v;
  for (std::size_t i = 0; i < pairs.size(); ++i)
    v[pairs[i].index] = lines.size() == pairs.size() ? lines[i] : "problem: the reader said: " + out;
  return v;
}

// Each table of the program's schema with each index the schema gives it,
// named as dbktool init makes them.
inline std::vector<Pair> book_pairs(const std::string& program) {
  std::vector<Pair> pairs;
  const char* text = books_schema_text(program);
  BooksSchema schema;
  if (text == nullptr || !books_schema_read(text, schema).empty()) return pairs;
  for (const SchemaTable& t : schema.tables)
    for (const SchemaIndex& i : t.indexes) pairs.push_back({t.name + ".DBF", i.name + ".NDX"});
  return pairs;
}

// Every pair's index in `dir` but those named in `spoiled` (damaged by the
// test itself, and so no verdict on what was done to the books) must be
// found as `want` says. Skips the test when python3 with dbfread is not
// there.
inline void expect_indexes(const std::filesystem::path& dir, const std::vector<Pair>& pairs,
                           Want want, const std::vector<std::string>& spoiled = {}) {
  if (!testndx::outside_check_available())
    GTEST_SKIP() << "python3 with dbfread is not installed: the outside index check cannot run";
  std::vector<Pair> checked;
  for (const Pair& p : pairs) {
    bool left = false;
    for (const std::string& s : spoiled) left = left || s == p.index;
    if (!left) checked.push_back(p);
  }
  const std::map<std::string, std::string> v = verdicts(dir, checked);
  for (const auto& [index, verdict] : v) {
    if (want == Want::sound_or_marked && verdict == "marked") continue;
    EXPECT_EQ(verdict, "sound") << index << " in " << dir.string() << ", read from outside";
  }
}

// The same for every index the program's schema gives its books.
inline void expect_books(const std::filesystem::path& dir, const std::string& program, Want want,
                         const std::vector<std::string>& spoiled = {}) {
  const std::vector<Pair> pairs = book_pairs(program);
  ASSERT_FALSE(pairs.empty()) << "no schema for " << program;
  expect_indexes(dir, pairs, want, spoiled);
}

}  // namespace testoutside
