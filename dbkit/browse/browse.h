// The browse/edit screen: one full-screen screen over the current table that
// lists a page of records one a line (browse mode) or shows one record as a
// form (edit mode), with a command bar of pull-down boxes along the top and
// single-key commands, and its dialogs (Help, Record Number, Find and the
// choice of the ordering index).
#pragma once

#include <cstdint>

// A routine that defines the data window of one mode, places one data-entry
// field per table field in it (g4from_field), keeps its fields for repeated
// reads (g4drop_all(0)) and returns the window's reference, leaving it
// current.
using B4Layout = std::int16_t (*)();

// A routine called with the data window and the row of that window where a
// line is drawn, before its fields are drawn, and in Modify and Add after the
// form is read and before the record is written.
using B4Hook = void (*)(std::int16_t window, std::int16_t row);

// Runs the screen over the current table in the order of its selected index
// (record-number order when none). The edit-form routine is required; without
// a browse-line routine the screen has no mode switch. Starts in edit mode.
// Returns 0 when the user leaves the screen. Not re-entrant.
int b4browse_edit(B4Layout browse_line, B4Layout edit_form);

// The records the last (or running) b4browse_edit wrote, added, marked or
// unmarked: 0 when it changed nothing in the table.
int b4changes();

// Sets the display hook (nullptr: none). It stays set after the screen ends.
void b4set_hook(B4Hook hook);
// The screen's state and the hook as at program start (for tests and
// embedding; not while the screen runs).
void b4reset();
