// The table commands of dbktool (create, info, dump, import), shared by
// their files, and the field layout helpers they use.
#pragma once

#include <string>
#include <vector>

int dbktool_create(const std::vector<std::string>& args);
int dbktool_info(const std::vector<std::string>& args);
int dbktool_dump(const std::vector<std::string>& args);
int dbktool_import(const std::vector<std::string>& args);

// The field name as stored (at most 10 characters, no zero bytes).
std::string dbktool_field_name(const char* stored);
