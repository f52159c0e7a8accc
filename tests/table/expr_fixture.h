// Shared by the expression tests: the virtual platform with error reports
// collected as lines, and helpers that evaluate a text and read the result.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dbkit/platform/virtual.h"
#include "dbkit/table/expr/expr.h"
#include "dbkit/window/error.h"
#include "tests/support/report_line.h"

class ExprTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.set_errors_as_lines(true);
    previous_ = dbkit::platform::set_platform(&screen);
  }
  void TearDown() override { dbkit::platform::set_platform(previous_); }

  // The report line the error routine makes of a number and extra lines.
  static std::string report(int number, const std::vector<std::string>& extras) {
    return testreport::report_line(number, extras);
  }

  const std::vector<std::string>& errors() const { return screen.error_lines(); }

  // The result's bytes as the last result's length says.
  static std::string bytes(const char* r) {
    return std::string(r, static_cast<std::size_t>(e4result_length()));
  }
  static double real(const char* r) {
    double v;
    std::memcpy(&v, r, sizeof v);
    return v;
  }
  static int logical(const char* r) {
    std::int16_t v;
    std::memcpy(&v, r, sizeof v);
    return v;
  }

  // Compiles `text`, runs `form` on it and frees the block; nullptr when the
  // compile failed.
  static char* with_code(const char* text, char* (*form)(const char*)) {
    char* code = nullptr;
    if (e4make_code(text, &code) < 0) return nullptr;
    char* r = form(code);
    std::free(code);
    return r;
  }

  dbkit::platform::VirtualPlatform screen;

 private:
  dbkit::platform::Platform* previous_ = nullptr;
};
