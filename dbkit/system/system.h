// The library as a whole: one reset that puts every subsystem back to its
// state before start-up, and the figures of what is in use, for the tests
// of a program (no growth from one menu to the next, two start-ups in one
// process) and for a host that embeds the library.
//
// Contract. Each subsystem owns its state and has one start (d4start for the
// storage and the window system; the other subsystems start at first use)
// and one reset; dbkit_reset runs the resets in the order that lets each
// close what it holds: the storage first (every table and index closed as
// d4close_every does, the files it opened closed), then the browse screen,
// the fields' flags, the program shell's windows and menu (forgotten, since
// the window system drops them), the menus' shared state and last the window system
// (every window, field and menu item dropped). The installed platform is
// the caller's and is left as it is. A program never calls it: its storage
// lives until the process ends.
#pragma once

// Resets every subsystem as above. 0, or -1 when a table could not be
// closed cleanly (the reset is complete all the same).
int dbkit_reset();

// Records and files in use now.
struct DbkitFigures {
  int windows = 0;   // the whole-screen window included
  int fields = 0;    // data-entry fields of every window
  int items = 0;     // menu items of every window
  int tables = 0;    // open tables
  int indexes = 0;   // open indexes
  int blocks = 0;    // index block buffers taken from the pool
  int files = 0;     // files the storage has open
  bool operator==(const DbkitFigures&) const = default;
};
DbkitFigures dbkit_figures();
