// A browse/edit screen session for tests: a virtual platform whose keyboard
// takes a script in which snapshot markers record the screen and cursor at
// that point, a temporary working directory, a fixture table with its field
// references, and layout routines over that table.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "dbkit/platform/virtual.h"
#include "tests/support/scratch_dir.h"

namespace browse_test {

// A key value no keyboard gives: records a snapshot when it is read.
inline constexpr int kSnap = -1000000;

struct Snapshot {
  std::string screen;
  int cursor_row, cursor_col;
  bool cursor_visible;
  std::vector<int> attrs;  // 25 x 80, row-major
  int attr(int row, int col) const { return attrs[row * 80 + col]; }
};

class ScriptPlatform : public dbkit::platform::VirtualPlatform {
 public:
  void script(const std::vector<int>& keys);
  void script_text(const std::string& text);
  int read_key() override;
  std::vector<Snapshot> snaps;
  std::size_t script_left() const { return script_.size(); }

 private:
  std::deque<int> script_;
};

// The folder the test works in: a scratch folder made current for it.
struct TempDir : testfiles::ScratchDir {
  TempDir() : ScratchDir("browse_test") {}
};

// The fixture table PEOPLE: NAME C10, AMOUNT N8.2, BORN D.
struct People {
  std::string name;
  std::string amount;
  std::string born;
};
void write_people(const std::vector<People>& rows,
                  const std::vector<bool>& deleted = {});
// Ten people ANNA..JOHN (record order = name order), amounts descending
// from 100.00 in tens, births in 19xx.
std::vector<People> ten_people();

// Opens PEOPLE (and the indexes named, each rebuilt when `rebuild`), looks
// up the field references the layouts use.
std::int16_t open_people(const std::vector<std::string>& indexes,
                         bool rebuild = true);

// Layouts: a browse window of 4 page lines (screen rows 5 to 8, NAME at
// screen column 3, AMOUNT at 14, BORN at 24, the marker at 2) and an edit
// form (NAME at screen row 2 column 13, AMOUNT row 3, BORN row 4).
std::int16_t people_browse_line();
std::int16_t people_edit_form();
inline constexpr int kFirstLineRow = 5;
inline constexpr int kNameCol = 3;
inline constexpr int kFormRow = 2;
inline constexpr int kFormCol = 13;

// The NAME shown on browse line i of a snapshot (trailing blanks dropped).
std::string line_name(const Snapshot& s, int line);
// The NAME shown in the edit form.
std::string form_name(const Snapshot& s);
std::string row_of(const Snapshot& s, int row);

// Sets up the platform and storage for one test, closes every table and
// puts the previous platform back at the end.
class Session {
 public:
  Session();
  ~Session();
  ScriptPlatform vp;

 private:
  TempDir dir_;
  dbkit::platform::Platform* previous_;
};

}  // namespace browse_test
