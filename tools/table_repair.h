// `dbktool check --repair TABLE [INDEX...]`, and the table's own line of
// `dbktool check`: a table whose file length does not fit the record count
// of its header is named, and the repair sets the count to the whole
// records the file holds after saying what is lost (or newly counted) and
// marks the table's indexes to be rebuilt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "" when the open table fits its header; otherwise the problem line of
// `check`, with the repair command.
std::string table_fit_problem(std::int16_t table, const std::string& as_named);
// The repair: args are those of `check`, with "--repair" among them.
int dbktool_repair(const std::vector<std::string>& args);
