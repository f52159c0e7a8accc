// The scripted session helpers of the browse/edit screen tests.
#include "browse_session.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "browse_fixture.h"
#include "dbkit/get/get.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/window/window.h"

namespace browse_test {

namespace {
// Set by open_people and read by both layout routines, so a table must be opened before a layout
// runs; until then all three hold -1.
std::int32_t g_name = -1, g_amount = -1, g_born = -1;
}

void ScriptPlatform::script(const std::vector<int>& keys) {
  script_.insert(script_.end(), keys.begin(), keys.end());
}

void ScriptPlatform::script_text(const std::string& text) {
  // Going through unsigned char keeps bytes above 127 positive: 0x82 is queued as 130, not as -126
  // where char is signed.
  for (unsigned char c : text) script_.push_back(c);
}

int ScriptPlatform::read_key() {
  // Markers are used up here and never returned as keys. Several in a row each add a snapshot, but
  // one at the end of a script is taken only when a further key is asked for, and that read then
  // throws.
  while (!script_.empty() && script_.front() == kSnap) {
    script_.pop_front();
    Snapshot s{screen_text(), cursor_row(), cursor_col(), cursor_visible(),
               {}};
    // Row by row, the order Snapshot::attr relies on: row 2, column 5 is element 165.
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c) s.attrs.push_back(attr(r, c));
    snaps.push_back(s);
  }
  // A script that is too short ends the test with the screen in the message, instead of leaving it
  // waiting for a key.
  if (script_.empty())
    throw std::runtime_error("script out of keys\n" + screen_text());
  const int k = script_.front();
  script_.pop_front();
  return k;
}

void write_people(const std::vector<People>& rows,
                  const std::vector<bool>& deleted) {
  std::vector<std::vector<std::string>> records;
  for (const auto& r : rows) records.push_back({r.name, r.amount, r.born});
  write_table("PEOPLE.DBF",
              {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8, 0}},
              records, deleted);
  // Both indexes start without keys, whatever rows were written; open_people fills those it is
  // given when rebuild is true.
  write_empty_index("NAMES.NDX", "NAME", 10, false);
  write_empty_index("AMTS.NDX", "AMOUNT", 8, true);
}

std::vector<People> ten_people() {
  const char* names[] = {"ANNA", "BEN",  "CARL", "DORA", "EMIL",
                         "FAY",  "GUS",  "HAL",  "IDA",  "JOHN"};
  std::vector<People> out;
  for (int i = 0; i < 10; ++i) {
    // Record 1 gets 100.00 and 19500101, record 10 gets 10.00 and 19590101.
    out.push_back({names[i], std::to_string(100 - 10 * i) + ".00",
                   "19" + std::to_string(50 + i) + "0101"});
  }
  return out;
}

std::int16_t open_people(const std::vector<std::string>& indexes,
                         bool rebuild) {
  const std::int16_t t = d4open_table("PEOPLE");
  for (const auto& name : indexes) {
    const std::int16_t i = i4open_file(name.c_str());
    if (rebuild) i4rebuild(i);
  }
  // Leave the whole-file lock of the open behind, as a program would after
  // its start-up.
  d4release(-1);
  g_name = f4ref("NAME");
  g_amount = f4ref("AMOUNT");
  g_born = f4ref("BORN");
  return t;
}

std::int16_t people_browse_line() {
  w4new(1, 0, 10, 79);
  w4set_border(kW4DoubleFrame, 7);
  w4set_title(0, -1, " Browse People ", 7);
  w4keep_image();
  w4show(-1);
  g4drop_all(0);
  w4put_text(1, 2, "NAME");
  w4put_text(1, 13, "AMOUNT");
  w4put_text(1, 23, "BORN");
  g4from_field(-1, 2, g_name);
  g4from_field(-1, 13, g_amount);
  g4from_field(-1, 23, g_born);
  return w4current(-1);
}

std::int16_t people_edit_form() {
  w4new(1, 0, 12, 50);
  w4set_border(kW4DoubleFrame, 7);
  w4set_title(0, -1, " Edit People ", 7);
  w4keep_image();
  w4show(-1);
  g4drop_all(0);
  w4put_text(0, 1, "Name");
  // The frame takes one cell on each side, so row 0, column 12 of the window at (1, 0) is screen
  // row 2, column 13: kFormRow and kFormCol.
  g4from_field(0, 12, g_name);
  w4put_text(1, 1, "Amount");
  g4from_field(1, 12, g_amount);
  w4put_text(2, 1, "Born");
  g4from_field(2, 12, g_born);
  return w4current(-1);
}

std::string row_of(const Snapshot& s, int row) {
  // Each screen row takes 81 characters, 80 cells and a separator, so row 5 starts at 405; the
  // separator is left out.
  return s.screen.substr(static_cast<std::size_t>(row) * 81, 80);
}

namespace {
std::string trimmed(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}
}  // namespace

std::string line_name(const Snapshot& s, int line) {
  return trimmed(row_of(s, kFirstLineRow + line).substr(kNameCol, 10));
}

std::string form_name(const Snapshot& s) {
  return trimmed(row_of(s, kFormRow).substr(kFormCol, 10));
}

Session::Session() {
  // The virtual platform is in place before d4start runs, and the one it replaces is kept for the
  // destructor.
  previous_ = dbkit::platform::set_platform(&vp);
  d4start();
}

Session::~Session() {
  // Tables are closed while the virtual platform is still set and the scratch folder still exists;
  // dir_ and vp are destroyed only after this body.
  d4close_every();
  dbkit::platform::set_platform(previous_);
}

}  // namespace browse_test
