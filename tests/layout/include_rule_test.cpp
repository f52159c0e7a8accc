// The include rules of the source tree, read from the files themselves: the
// programs and the tool include only the library's public headers; inside
// the library a module reaches another one only through its public headers
// or the seams declared for it; indexes build on expressions and tables,
// never the other way round; and the library reports errors only through
// the type-safe forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kPublic = {
#include "public_headers.inc"
};

// Internal headers another module may include, and who may.
const std::map<std::string, std::set<std::string>> kSeams = {
    // Menus, fields and the browse screen keep their chains in window records.
    {"dbkit/window/window_record.h", {"dbkit/menu", "dbkit/get", "dbkit/browse"}},
    // The table layer calls the index layer at fixed steps.
    {"dbkit/table/index/index_seams.h", {"dbkit/table"}},
    // Indexes and expressions read tables' records and fields.
    {"dbkit/table/d4_internal.h", {"dbkit/table/index", "dbkit/table/expr"}},
};

struct Include {
  std::string file;  // relative to the source root
  std::string header;
};

std::vector<Include> dbkit_includes_under(const std::string& dir) {
  static const std::regex kLine(R"re(^\s*#\s*include\s*"(dbkit/[^"]+)")re");
  std::vector<Include> out;
  const fs::path root = DBKIT_SOURCE_DIR;
  if (!fs::exists(root / dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(e.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, kLine))
        out.push_back({fs::relative(e.path(), root).string(), m[1]});
  }
  return out;
}

std::string folder_of(const std::string& path) { return fs::path(path).parent_path().string(); }

}  // namespace

TEST(IncludeRule, TheListedPublicHeadersExist) {
  for (const std::string& h : kPublic)
    EXPECT_TRUE(fs::exists(fs::path(DBKIT_SOURCE_DIR) / h)) << h;
}

TEST(IncludeRule, ProgramsAndTheToolIncludeOnlyPublicHeaders) {
  int seen = 0;
  for (const char* dir : {"invledger", "fxcashbook", "tools"})
    for (const Include& i : dbkit_includes_under(dir)) {
      ++seen;
      EXPECT_TRUE(kPublic.count(i.header)) << i.file << " includes " << i.header;
    }
  EXPECT_GT(seen, 0) << "no program source was read";
}

TEST(IncludeRule, ModulesMeetOnlyThroughPublicHeadersAndDeclaredSeams) {
  int seen = 0;
  for (const Include& i : dbkit_includes_under("dbkit")) {
    ++seen;
    const std::string from = folder_of(i.file), to = folder_of(i.header);
    if (from == to || kPublic.count(i.header)) continue;
    auto seam = kSeams.find(i.header);
    EXPECT_TRUE(seam != kSeams.end() && seam->second.count(from))
        << i.file << " includes " << i.header << ", internal to " << to;
  }
  EXPECT_GT(seen, 0);
}

TEST(IncludeRule, IndexesBuildOnExpressionsAndTablesNotTheOtherWayRound) {
  for (const Include& i : dbkit_includes_under("dbkit/table/expr"))
    EXPECT_NE(folder_of(i.header), "dbkit/table/index") << i.file << " includes " << i.header;
  for (const Include& i : dbkit_includes_under("dbkit/table")) {
    if (folder_of(i.file) != "dbkit/table") continue;
    if (folder_of(i.header) == "dbkit/table/index") {
      EXPECT_EQ(i.header, "dbkit/table/index/index_seams.h") << i.file;
    }
    if (folder_of(i.header) == "dbkit/table/expr") {
      EXPECT_EQ(i.header, "dbkit/table/expr/expr.h") << i.file;
    }
  }
}

// Inside the library every error report and message box goes through the
// type-safe forms (w4report, w4message_box, or the counted *_list calls):
// the variadic calls, whose lists end with a terminator written by hand,
// are only defined there, for outside callers.
TEST(IncludeRule, LibraryReportsGoThroughTheTypeSafeForms) {
  static const std::regex kVariadic(R"re(\bw4(report_error|message)\s*\()re");
  const fs::path root = DBKIT_SOURCE_DIR;
  int read = 0;
  for (const auto& e : fs::recursive_directory_iterator(root / "dbkit")) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const std::string file = fs::relative(e.path(), root).string();
    if (file == "dbkit/window/error.h" || file == "dbkit/window/error.cpp" ||
        file == "dbkit/window/message_box.cpp")
      continue;
    ++read;
    std::ifstream in(e.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      const std::string code = line.substr(0, line.find("//"));
      EXPECT_FALSE(std::regex_search(code, kVariadic)) << file << ":" << n << ": " << line;
    }
  }
  EXPECT_GT(read, 0);
}
