// The demo books of the two programs: fixed records (dates, amounts, names)
// chosen so that every screen and every report of the program shows each of
// its cases. Each table's rows hold one value per field in the order of the
// program's schema; an empty value leaves the field blank.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct DemoTable {
  std::string table;
  std::vector<std::vector<std::string>> rows;
};

std::vector<DemoTable> invledger_demo_books();
std::vector<DemoTable> fxcashbook_demo_books();
// The demo books of `program`; empty when it has none.
std::vector<DemoTable> books_demo(std::string_view program);
