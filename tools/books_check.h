// Checking books that are there as the programs' start-up checks them: each
// table and index of a program's schema, where its file is, opened for
// reading only and measured (the length against the header, the index
// blocks, the change marks, a stopped pack or import, the fields), with the
// lines that name each damaged file and the command that mends it.
#pragma once

#include <string>
#include <vector>

#include "tools/books_schema.h"

// The lines naming the damage found in the books of `program` in the
// current folder, each file with its mending command (no line removes a
// table); empty when every file there is sound. Files not there are passed
// over. Nothing is written to any file.
std::vector<std::string> books_damage_lines(const std::string& program, const BooksSchema& schema);
