// Failures of compiling and evaluating: every error number the expression
// module raises with its extra lines, and what a failure leaves behind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"
#include "tests/table/expr_fixture.h"

namespace {

struct ErrorCase {
  std::string text;
  int number;
  std::vector<std::string> extras;  // empty: the expression text alone
};

std::string nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "(";
  s += "1";
  for (int i = 0; i < depth; ++i) s += ")";
  return s;
}

// 1+(1+(1+ ... )) keeps one more value waiting at each level.
std::string right_leaning(int values) {
  std::string s = "1";
  for (int i = 1; i < values; ++i) s = "1+(" + s + ")";
  return s;
}

std::vector<ErrorCase> cases() {
  return {
      {"da()", 570, {}},
      {"NOSUCH(1)", 570, {}},
      {"DATE( )", 580, {}},
      {"1 +", 580, {}},
      {"", 580, {}},
      {"1 + )", 580, {}},
      {"(1+2", 560, {}},
      {"(1+2,3)", 560, {}},
      {"STR(1, 2", 560, {}},
      {"'abc", 590, {}},
      {"1 + \"abc'", 590, {}},
      {"1 ? 2", 575, {}},
      {"STR(1 2)", 575, {}},
      // The sign alone reads as 0; then a name stands where an operator is due.
      {"-A", 575, {}},
      // A ")" or "," left over after the whole expression.
      {"1)", 575, {}},
      {"1, 2", 575, {}},
      {"STR()", 595, {"Expression", "STR()", "Function", "STR"}},
      {"SUBSTR('A')", 595, {"Expression", "SUBSTR('A')", "Function", "SUBSTR"}},
      {"DATE(1)", 595, {"Expression", "DATE(1)", "Function", "DATE"}},
      {"IIF(.T., 1)", 595, {"Expression", "IIF(.T., 1)", "Function", "IIF"}},
      {"1 + 'A'", 550, {"Expression:", "1 + 'A'", "", "Function:", "+"}},
      // 5.AND. reads 5 and then .AND.
      {"5.AND..T.", 550, {"Expression:", "5.AND..T.", "", "Function:", ".AND."}},
      {"UPPER(1)", 550, {"Expression:", "UPPER(1)", "", "Function:", "UPPER"}},
      {"IIF(1, 2, 3)", 550, {"Expression:", "IIF(1, 2, 3)", "", "Function:", "IIF"}},
      {"'A' ^ 2", 550, {"Expression:", "'A' ^ 2", "", "Function:", "^"}},
      {"STOD('20000101') + STOD('20000101')", 550,
       {"Expression:", "STOD('20000101') + STOD('20000101')", "", "Function:", "+"}},
      {"STOD('2000')", 515, {"2000"}},
      {"STOD('20001301')", 515, {"20001301"}},
      {"STOD('        ')", 515, {"        "}},
      {"CTOD('02/30/91')", 515, {"02/30/91"}},
      {"CTOD('')", 515, {""}},
      {"NOSUCH->X", 500, {}},
      // Limits: 64 entries of the operator stack, 18 values waiting, the
      // room for compiled code.
      {nested(65), 540, {}},
      {right_leaning(19), 540, {}},
      {"'" + std::string(1500, 'x') + "' + '" + std::string(1400, 'y') + "'", 540, {}},
  };
}

}  // namespace

TEST_F(ExprTest, EveryErrorWithItsLines) {
  for (const ErrorCase& c : cases()) {
    SCOPED_TRACE(c.text.substr(0, 60));
    screen.set_errors_as_lines(true);
    std::size_t before = errors().size();
    char* code = reinterpret_cast<char*>(1);
    if (c.number == 515) {
      // Dates fail while evaluating.
      EXPECT_EQ(e4evaluate(c.text.c_str()), nullptr);
    } else {
      EXPECT_EQ(e4make_code(c.text.c_str(), &code), -1);
      EXPECT_EQ(code, nullptr);
    }
    ASSERT_EQ(errors().size(), before + 1);
    EXPECT_EQ(errors().back(), report(c.number, c.extras.empty()
                                                    ? std::vector<std::string>{c.text}
                                                    : c.extras));
  }
}

TEST_F(ExprTest, LimitsThemselvesAreAccepted) {
  EXPECT_NE(e4evaluate(nested(64).c_str()), nullptr);
  ASSERT_NE(e4evaluate(right_leaning(18).c_str()), nullptr);
  EXPECT_DOUBLE_EQ(real(e4area()), 18.0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(ExprTest, FailureLeavesTheLastResult) {
  ASSERT_NE(e4evaluate("'ABCDE'"), nullptr);
  EXPECT_EQ(e4result_type(), 'C');
  EXPECT_EQ(e4result_length(), 5);
  EXPECT_EQ(e4evaluate("da()"), nullptr);
  EXPECT_EQ(e4evaluate("STOD('x')"), nullptr);
  EXPECT_EQ(with_code("STOD('x')", e4index_key), nullptr);
  EXPECT_EQ(e4result_type(), 'C');
  EXPECT_EQ(e4result_length(), 5);
  EXPECT_EQ(errors().size(), 3u);
}

// The report on screen: the error window with the number, the description
// and the lines, looked at while it waits for its key.
namespace {
class WatchedScreen : public dbkit::platform::VirtualPlatform {
 public:
  std::string shown;
  int read_key() override {
    shown = screen_text();
    return VirtualPlatform::read_key();
  }
};
}  // namespace

TEST_F(ExprTest, WrongTypeReportOnTheScreen) {
  WatchedScreen watched;
  dbkit::platform::Platform* before = dbkit::platform::set_platform(&watched);
  w4reset_system();
  ASSERT_EQ(w4reserve(5, 0, 0), 0);
  watched.push_key(13);
  char* code = nullptr;
  EXPECT_EQ(e4make_code("1 + 'A'", &code), -1);
  EXPECT_EQ(watched.keys_left(), 0u);
  EXPECT_EQ(w4last_error(), 550);
  std::vector<std::string> rows;
  std::size_t at = 0;
  while (at < watched.shown.size()) {
    std::size_t nl = watched.shown.find('\n', at);
    rows.push_back(watched.shown.substr(at, nl - at));
    at = nl + 1;
  }
  ASSERT_EQ(rows.size(), 25u);
  auto cell_text = [&](int row) {
    std::string r = rows[static_cast<std::size_t>(row)].substr(10);
    return r.substr(0, r.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(cell_text(1).substr(0, 13), "Error Number:");
  EXPECT_NE(cell_text(1).find("550"), std::string::npos);
  EXPECT_EQ(cell_text(3), "Parameter or Operator has the Wrong Type");
  EXPECT_EQ(cell_text(4), "Expression:");
  EXPECT_EQ(cell_text(5), "1 + 'A'");
  EXPECT_EQ(cell_text(6), "");
  EXPECT_EQ(cell_text(7), "Function:");
  EXPECT_EQ(cell_text(8), "+");
  dbkit::platform::set_platform(before);
  w4reset_system();
}

// Blocks damaged after compiling are refused with a report (one that ends
// the program when the damage can only be overwritten memory), never run
// past their code: a header that is not one, an unknown code, an operator
// without its values, a text constant whose length runs past the code room.
namespace {

// The bytes of the block compiled from `text`.
std::string block_of(const char* text) {
  char* code = nullptr;
  const int size = e4make_code(text, &code);
  if (size < 0) return {};
  std::string bytes(code, static_cast<std::size_t>(size));
  std::free(code);
  return bytes;
}

std::int16_t int16_at(const std::string& b, std::size_t at) {
  std::int16_t v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}
void put16(std::string& b, std::size_t at, std::int16_t v) { std::memcpy(b.data() + at, &v, sizeof v); }

// Where the code of a block begins: after the text constant of its source
// and the table reference.
std::size_t code_start(const std::string& b) { return 4 + static_cast<std::size_t>(int16_at(b, 2)) + 2; }

}  // namespace

TEST_F(ExprTest, DamagedBlocksAreRefusedNotRun) {
  const std::string plus_texts = block_of("'A'+'B'");
  const std::string one = block_of("1");
  ASSERT_FALSE(plus_texts.empty());
  ASSERT_FALSE(one.empty());
  const std::int16_t text_code = int16_at(one, 0);   // every block starts with its source text
  const std::int16_t end_code = int16_at(one, one.size() - 2);
  const std::size_t start = code_start(plus_texts);
  // 'A' (2 + 2 + 1 bytes), 'B' (5 bytes), then the concatenation.
  const std::int16_t concat = int16_at(plus_texts, start + 10);

  struct Damage {
    const char* what;
    std::string block;
    int number;
    std::vector<std::string> extras;
  };
  std::vector<Damage> cases;
  {
    std::string b = one;
    put16(b, 0, 99);
    cases.push_back({"not a block", b, 510, {}});
  }
  {
    std::string b = one;
    b[4 + static_cast<std::size_t>(int16_at(b, 2)) - 1] = 'x';  // the source's zero byte
    cases.push_back({"source not ended", b, 510, {}});
  }
  {
    std::string b = one;
    put16(b, code_start(b), 0x7ff0);
    cases.push_back({"unknown code", b, 950, {"e4vary"}});
  }
  {
    std::string b = plus_texts;
    b.erase(code_start(b), 10);  // the two texts gone, the operator left
    cases.push_back({"operator without its values", b, 950, {"e4vary"}});
  }
  {
    std::string b = one;
    put16(b, code_start(b), text_code);
    put16(b, code_start(b) + 2, -1);
    cases.push_back({"negative text length", b, 950, {"e4vary"}});
  }
  // 'A', a text of n bytes, the concatenation and the end: with n =
  // kE4CodeRoom - 13 the code takes the whole code room, one more byte and
  // its end lies past it, which no block may use.
  auto long_text = [&](int n) {
    std::string b = plus_texts.substr(0, start + 5);
    b.resize(b.size() + 4);
    put16(b, start + 5, text_code);
    put16(b, start + 7, static_cast<std::int16_t>(n));
    b += std::string(static_cast<std::size_t>(n), 'x');
    b.resize(b.size() + 4);
    put16(b, b.size() - 4, concat);
    put16(b, b.size() - 2, end_code);
    return b;
  };
  cases.push_back({"code past the code room", long_text(kE4CodeRoom - 12), 950, {"e4vary"}});
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    const std::size_t before = errors().size();
    std::string copy = d.block;
    // 950 (memory overwritten) ends the program; 510 returns the failure.
    try {
      EXPECT_EQ(e4vary(copy.data()), nullptr);
      EXPECT_NE(d.number, 950) << "the program went on";
    } catch (const dbkit::platform::ProcessExit& e) {
      EXPECT_EQ(d.number, 950);
      EXPECT_EQ(e.status, 1);
    }
    ASSERT_EQ(errors().size(), before + 1);
    EXPECT_EQ(errors().back(), report(d.number, d.extras));
  }
  // One byte shorter, the code fills the room to its last byte and is run.
  std::string fits = long_text(kE4CodeRoom - 13);
  ASSERT_EQ(fits.size() - start, static_cast<std::size_t>(kE4CodeRoom));
  const char* r = e4vary(fits.data());
  ASSERT_NE(r, nullptr) << errors().back();
  EXPECT_EQ(bytes(r), "A" + std::string(kE4CodeRoom - 13, 'x'));
}
