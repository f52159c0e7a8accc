// Where the browse/edit screen puts things, cell by cell: the command bar
// and its colours, the pull-down boxes under their bar items, the index
// menu under its box item, the Record Number and Find dialogs, the
// end-of-file box and the Help box. The positions follow from the bar
// layout (items from column 1, three columns apart), the box sizing (frame
// on the row below the bar, under the item's first character) and the
// fixed dialog rectangles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browse_session.h"
#include "dbkit/browse/browse.h"
#include "dbkit/platform/keys.h"

using namespace browse_test;
namespace k = dbkit::keys;

namespace {

constexpr int kBarColour = 0x1E;
constexpr int kItemColour = 0x0E;
constexpr int kHighlight = 0x70;

std::string text_at(const Snapshot& s, int row, int col, std::size_t len) {
  return row_of(s, row).substr(static_cast<std::size_t>(col), len);
}

unsigned char cell(const Snapshot& s, int row, int col) {
  return static_cast<unsigned char>(row_of(s, row)[col]);
}

// Every cell of a run in one colour.
void expect_colour(const Snapshot& s, int row, int col, int len, int colour,
                   const char* what) {
  for (int c = col; c < col + len; ++c)
    EXPECT_EQ(s.attr(row, c), colour) << what << " at " << row << "," << c;
}

// A frame's four corners.
void expect_corners(const Snapshot& s, int r0, int c0, int r1, int c1,
                    const unsigned char (&corners)[4], const char* what) {
  EXPECT_EQ(cell(s, r0, c0), corners[0]) << what;
  EXPECT_EQ(cell(s, r0, c1), corners[1]) << what;
  EXPECT_EQ(cell(s, r1, c0), corners[2]) << what;
  EXPECT_EQ(cell(s, r1, c1), corners[3]) << what;
}

constexpr unsigned char kSingle[4] = {0xDA, 0xBF, 0xC0, 0xD9};
constexpr unsigned char kDouble[4] = {0xC9, 0xBB, 0xC8, 0xBC};

}  // namespace

TEST(BrowseGeometry, BarBoxesAndIndexMenuCellByCell) {
  Session s;
  write_people(ten_people());
  open_people({"NAMES"});
  s.vp.script({kSnap, k::kRight, k::kEnter, kSnap, k::kEsc});
  s.vp.script({k::kRight, k::kRight, k::kRight, k::kEnter, 'S', kSnap});
  s.vp.script({k::kEsc, k::kEsc, 'X'});
  b4browse_edit(people_browse_line, people_edit_form);
  ASSERT_EQ(s.vp.snaps.size(), 3u);

  const Snapshot& bar = s.vp.snaps[0];
  EXPECT_EQ(text_at(bar, 0, 0, 55),
            " Help   Modify   Add   Position   Find   Browse   Exit ");
  // The bar's own colour between the items, the first item highlighted,
  // the others in the item colour without a bright character.
  struct Item {
    int col;
    int len;
  };
  const std::vector<Item> items = {{1, 4},  {8, 6},  {17, 3}, {23, 8},
                                   {34, 4}, {41, 6}, {50, 4}};
  for (std::size_t i = 0; i < items.size(); ++i)
    expect_colour(bar, 0, items[i].col, items[i].len,
                  i == 0 ? kHighlight : kItemColour, "bar item");
  for (int c : {0, 5, 6, 7, 14, 15, 16, 20, 21, 22, 31, 32, 33, 38, 39, 40, 47,
                48, 49, 54})
    EXPECT_EQ(bar.attr(0, c), kBarColour) << "bar gap at column " << c;

  // The Modify box: frame from row 1, column 8 (under the "M" of Modify),
  // as wide as its longest item plus two, one item a row from column 10.
  const Snapshot& modify = s.vp.snaps[1];
  expect_colour(modify, 0, 8, 6, kHighlight, "Modify on the bar");
  expect_colour(modify, 0, 1, 4, kItemColour, "Help on the bar");
  expect_corners(modify, 1, 8, 5, 26, kSingle, "Modify box");
  EXPECT_EQ(text_at(modify, 2, 9, 17), " Modify Record   ");
  EXPECT_EQ(text_at(modify, 3, 9, 17), " Delete Record   ");
  EXPECT_EQ(text_at(modify, 4, 9, 17), " Undelete Record ");
  expect_colour(modify, 2, 10, 13, kHighlight, "Modify Record");
  expect_colour(modify, 3, 10, 13, kItemColour, "Delete Record");
  EXPECT_EQ(modify.attr(2, 23), kBarColour);

  // The Find box under the "F" of Find; the index menu below its second
  // item, one column right of the box's first usable column, starting at
  // the selected index.
  const Snapshot& find = s.vp.snaps[2];
  expect_corners(find, 1, 34, 4, 65, kSingle, "Find box");
  EXPECT_EQ(text_at(find, 2, 36, 4), "Find");
  EXPECT_EQ(text_at(find, 3, 36, 28), "Select Record Ordering Index");
  expect_colour(find, 3, 36, 28, kHighlight, "Select Record Ordering Index");
  expect_corners(find, 4, 36, 7, 61, kSingle, "index menu");
  EXPECT_EQ(text_at(find, 5, 38, 22), "Record Number Ordering");
  expect_colour(find, 5, 38, 22, kItemColour, "Record Number Ordering");
  EXPECT_EQ(text_at(find, 6, 38, 5), "NAMES");
  expect_colour(find, 6, 38, 5, kHighlight, "the selected index");
}

TEST(BrowseGeometry, DialogsAndMessageBoxesCellByCell) {
  Session s;
  write_people(ten_people());
  open_people({"NAMES"});
  s.vp.script({'R', kSnap, k::kEsc, 'F', kSnap});
  s.vp.script_text("ZZZ");
  s.vp.script({k::kEnter, kSnap, ' ', 'H', kSnap, ' ', 'X'});
  b4browse_edit(people_browse_line, people_edit_form);
  ASSERT_EQ(s.vp.snaps.size(), 4u);

  // Record Number: rows 9 to 14, columns 20 to 58, double frame in colour 7,
  // the title centred on the top line in 0x70; texts from column 2 of the
  // usable area; the number field just after its text, in the field colour;
  // the count right-aligned in nine characters after its text.
  const Snapshot& rec = s.vp.snaps[0];
  expect_corners(rec, 9, 20, 14, 58, kDouble, "Record Number frame");
  EXPECT_EQ(rec.attr(9, 20), 7);
  EXPECT_EQ(rec.attr(14, 40), 7);
  EXPECT_EQ(text_at(rec, 9, 28, 23), " Record Number Command ");
  expect_colour(rec, 9, 28, 23, kHighlight, "Record Number title");
  EXPECT_EQ(rec.attr(9, 27), 7);
  EXPECT_EQ(text_at(rec, 11, 21, 31), "  Enter Record Number:        1");
  expect_colour(rec, 11, 23, 21, kBarColour, "Enter Record Number text");
  expect_colour(rec, 11, 44, 8, kHighlight, "record number field");
  EXPECT_EQ(text_at(rec, 12, 21, 31), "  Records in Database:       10");
  EXPECT_EQ(rec.cursor_row, 11);
  EXPECT_EQ(rec.cursor_col, 44);

  // Find: rows 9 to 16, columns 21 to 58; the index name after "Find
  // Index: "; a 24-character field at row 4, column 3 of the usable area.
  const Snapshot& find = s.vp.snaps[1];
  expect_corners(find, 9, 21, 16, 58, kDouble, "Find frame");
  EXPECT_EQ(text_at(find, 9, 37, 6), " Find ");
  expect_colour(find, 9, 37, 6, kHighlight, "Find title");
  EXPECT_EQ(text_at(find, 11, 22, 20), "   Find Index: NAMES");
  EXPECT_EQ(text_at(find, 13, 22, 30), "   Enter the Find Information:");
  expect_colour(find, 14, 25, 24, kHighlight, "find field");
  EXPECT_EQ(find.attr(14, 24), kBarColour);
  EXPECT_EQ(find.attr(14, 49), kBarColour);
  EXPECT_EQ(find.cursor_row, 14);
  EXPECT_EQ(find.cursor_col, 25);

  // The end-of-file box: a message box of one line under a 47-character
  // title, so rows 10 to 14 and columns 14 to 66.
  const Snapshot& eof = s.vp.snaps[2];
  expect_corners(eof, 10, 14, 14, 66, kDouble, "end-of-file box");
  EXPECT_EQ(text_at(eof, 10, 17, 47),
            " The end of the file was reached finding data: ");
  EXPECT_EQ(text_at(eof, 12, 15, 6), "  ZZZ ");

  // Help: twenty texts with the title, the longest 57 characters: rows 1
  // to 23, columns 9 to 71, the lines from row 3, column 12.
  const Snapshot& help = s.vp.snaps[3];
  expect_corners(help, 1, 9, 23, 71, kDouble, "Help box");
  EXPECT_EQ(text_at(help, 1, 37, 6), " Help ");
  const std::vector<std::string> lines = {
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
      "<Up or Down Arrow>  Move to the previous/next record."};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = 3 + static_cast<int>(i);
    std::string want = lines[i];
    want.resize(57, ' ');
    EXPECT_EQ(text_at(help, row, 12, 57), want) << "Help line " << i + 1;
    EXPECT_EQ(text_at(help, row, 10, 2), "  ");
  }
  EXPECT_EQ(text_at(help, 2, 10, 61), std::string(61, ' '));
  EXPECT_EQ(text_at(help, 22, 10, 61), std::string(61, ' '));
}
