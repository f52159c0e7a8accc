// The browse/edit screen's dialogs: the Help box, the Record Number and Find
// dialogs, and the menu that chooses the index ordering the records, with
// the re-sync of the page after a new ordering.
#include <cstring>
#include <string>
#include <vector>

#include "dbkit/browse/browse_state.h"
#include "dbkit/get/get.h"
#include "dbkit/menu/menu.h"
#include "dbkit/platform/keys.h"
#include "dbkit/table/d4.h"
#include "dbkit/table/index/index.h"
#include "dbkit/table/u4.h"
#include "dbkit/window/error.h"
#include "dbkit/window/numtext.h"
#include "dbkit/window/window.h"

namespace dbkit::browse {

namespace {

using dbkit::keys::kEsc;
constexpr std::int32_t kTitleColour = 0x70;

// A framed pop-up that restores what it covers when it is closed.
std::int16_t open_dialog(std::int16_t r0, std::int16_t c0, std::int16_t r1,
                         std::int16_t c1, const char* title) {
  // The calls below that name no window act on the one just made, so nothing that changes the
  // current window may come between them.
  const std::int16_t w = w4new(r0, c0, r1, c1);
  w4set_border(kW4DoubleFrame, 7);
  w4save_under();
  w4set_title(0, -1, title, kTitleColour);
  w4show(-1);
  return w;
}

// `caller` is what w4current(-1) gave before the dialog was opened; when it is negative, no window
// is made current again.
void close_dialog(std::int16_t window, std::int16_t caller) {
  w4hide(window);
  w4close_window(window);
  if (caller >= 0) w4current(caller);
}

// Runs as the action of a menu item, whose tag is an index reference or -1 for record-number
// order. It selects the ordering and leaves a request; the page itself is brought into line by
// resync_after_ordering.
std::int16_t choose_ordering(std::int16_t item) {
  Screen& s = screen();
  d4current(s.table);
  i4current(n4item_tag_of(item));
  n4item_start(item);
  s.pending = kResyncRequest;
  s.close_request = true;
  return 0;
}

// The current table's indexes, first opened first.
std::vector<std::int16_t> indexes_of_current_table() {
  // The count of 1000 bounds the walk, so that it ends even if the chain of indexes does not.
  std::vector<std::int16_t> out;
  for (std::int16_t i = i4first_index(d4current(-1)); i >= 0 && out.size() < 1000;
       i = i4next_index(i))
    out.push_back(i);
  return out;
}

}  // namespace

void show_help() {
  w4message_box(" Help ",
                "You can use the menu to select an option or you can press",
                "one of the following command keys:",
                "",
                "A  Add a blank record.",
                "B  Move to the bottom database record.",
                "C  Add a record by copying the current record.",
                "D  Mark the current record for deletion.",
                "E  Switch to the edit screen if possible.",
                "F  Find a record.",
                "H  Display this help screen.",
                "M  Modify the current record.",
                "R  Enter a record to move to.",
                "S  Select a record ordering index.",
                "T  Move to the top database record.",
                "U  Remove the deletion mark from the current record.",
                "Z  Switch to the browse screen if possible.",
                "X  Exit.",
                "<PgUp>  or <PgDn>   Move up/down one screen of records.",
                "<Up or Down Arrow>  Move to the previous/next record.");
  // Makes the data window current again and puts the cursor back on the shown record's line.
  place_cursor();
}

void record_number_dialog() {
  Screen& s = screen();
  // The field edits the screen's own record_asked, offered with the shown record's number, or 0
  // when that is negative.
  s.record_asked = s.shown < 0 ? 0 : s.shown;
  const std::int16_t caller = w4current(-1);
  const std::int16_t w =
      open_dialog(9, 20, 14, 58, " Record Number Command ");
  w4put_text(1, 2, "Enter Record Number: ");
  g4add_long(1, 23, &s.record_asked);
  w4put_text(2, 2, "Records in Database:");
  w4put_long(2, 22, d4record_count(), 9);
  const int key = g4read_form();
  close_dialog(w, caller);
  d4current(s.table);
  // Esc or a number outside 1 to the record count leaves the page as it is, without a message.
  if (key != kEsc && s.record_asked >= 1 &&
      s.record_asked <= d4record_count()) {
    // no_record must be cleared by synchronise before the redraw: while it is set, reread does
    // nothing and fill_page moves to record 0. As synchronise also sets shown, the number asked
    // for is stored after it.
    if (s.no_record) {
      w4message_box(" Message ",
                    "To display a record, there will be an immediate",
                    "switch to record number ordering.");
      i4current(-1);
      synchronise();
    }
    s.shown = s.record_asked;
    s.current_line = 0;
    hide_open_box();
    redraw_around();
  }
  place_cursor();
  release_locks();
}

// Returns -1 only when the seek failed; no index to seek in, Esc and a search past the end all
// give 0.
int find_dialog() {
  Screen& s = screen();
  const std::int16_t index = i4seek_index();
  if (index < 0) return 0;
  const std::int16_t caller = w4current(-1);
  const std::int16_t w = open_dialog(9, 21, 16, 58, " Find ");
  w4put_text(1, 3, "Find Index: ");
  w4put_text(1, 15, i4name_of(index));
  std::memset(s.find_text, 0, sizeof s.find_text);
  w4put_text(3, 3, "Enter the Find Information:");
  const bool numeric = i4type_of(index) == 'N';
  g4add_text(4, 3, s.find_text);
  // A numeric key is limited to the 24 characters that are converted below.
  g4set_width(numeric ? 24 : 100, 24);
  const int key = g4read_form();
  close_dialog(w, caller);
  d4current(s.table);
  if (key == kEsc) {
    place_cursor();
    return 0;
  }
  int r;
  if (numeric) {
    r = d4seek_number(c4text_to_double(s.find_text, 24));
  } else {
    r = d4seek_text(s.find_text);
  }
  // The failure was reported; the cursor goes back to the shown record's
  // line, the only mark of it while browsing.
  if (r < 0) {
    place_cursor();
    return -1;
  }
  if (r == 3) {
    // The length is bounded by the buffer, and trailing blanks are dropped: "ABC  " is reported as
    // "ABC". The shown record and its line stay as they were.
    std::string text(s.find_text, strnlen(s.find_text, sizeof s.find_text));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    w4message_box(" The end of the file was reached finding data: ",
                  text.c_str());
    place_cursor();
  } else {
    // Cleared before the redraw, which would otherwise fill the page from record 0 instead of the
    // record found.
    s.no_record = false;
    s.shown = d4record_number();
    s.current_line = 0;
    hide_open_box();
    redraw_around();
  }
  release_locks();
  return 0;
}

// Action and tag go to the item added last, so each pair must follow its own n4item_add. The menu
// starts on the index now used for seeking, if there is one.
void build_index_menu() {
  Screen& s = screen();
  s.index_menu = w4new(-1, -1, -1, -1);
  n4item_add("Record Number Ordering");
  n4item_action(choose_ordering);
  n4item_tag(-1);
  const std::int16_t seek = i4seek_index();
  for (const std::int16_t i : indexes_of_current_table()) {
    const std::int16_t item = n4item_add(i4name_of(i));
    if (i == seek) n4item_start(item);
    n4item_action(choose_ordering);
    n4item_tag(i);
  }
}

// Carries out the request choose_ordering leaves. The shown record is read first, so that
// synchronise looks for its place in the new order and falls back to the first record when it has
// none.
void resync_after_ordering() {
  Screen& s = screen();
  hide_open_box();
  reread();
  synchronise();
  redraw_around();
  if (s.shown == -1) {
    s.shown = s.saved_record;
    s.current_line = 0;
  }
  release_locks();
}

}  // namespace dbkit::browse
