// The ledger's four data screens on the virtual platform: each screen's
// form and list cell by cell against their layouts, the help messages of
// every form field in order, a record modified and one added through each
// form and read back from the file, the order each screen opens in, and the
// memory figure drawn afresh at every layout.
#include <string>
#include <vector>

#include "invledger/screens/ledger_screens.h"
#include "ledger_books_fixture.h"

namespace k = dbkit::keys;
using namespace ledger_test;

namespace {

using ScreenRoutine = void (*)(LedgerBooks&);

// A text at a row and column of a window's usable area (inside its frame).
struct Text {
  int row, col;
  std::string text;
};

struct WindowSpec {
  int first_row, first_col, last_row, last_col;  // screen, frame included
  std::string title;
  int title_attr;
  bool date_line, memory_line;
};

// What a window should show, painted independently of the program: the
// double frame, the title centred on the top line, the top-row lines and
// the texts; blanks everywhere else inside.
struct Expected {
  WindowSpec w;
  std::vector<std::string> rows;  // the window's rows, frame included

  explicit Expected(const WindowSpec& spec, long memory = 400000) : w(spec) {
    const int width = w.last_col - w.first_col + 1;
    const int height = w.last_row - w.first_row + 1;
    rows.assign(static_cast<std::size_t>(height), "\272" + std::string(width - 2, ' ') + "\272");
    rows.front() = "\311" + std::string(width - 2, '\315') + "\273";
    rows.back() = "\310" + std::string(width - 2, '\315') + "\274";
    rows.front().replace(static_cast<std::size_t>((width - static_cast<int>(w.title.size())) / 2),
                         w.title.size(), w.title);
    if (w.date_line) {
      put({0, 1, "Date & Time"});
      put({0, 13, "24/12/26"});
      put({0, 22, "08:05:09"});
    }
    if (w.memory_line) {
      std::string figure = std::to_string(memory);
      if (figure.size() > 6) figure = "******";
      put({0, 40, "Unused Memory left "});
      put({0, 60, std::string(6 - figure.size(), ' ') + figure});
    }
  }
  void put(const Text& t) {
    rows.at(static_cast<std::size_t>(t.row + 1))
        .replace(static_cast<std::size_t>(t.col + 1), t.text.size(), t.text);
  }
  // Compares the window's rows of the shot; `skip_from` leaves the window
  // rows from that one (usable-area numbering) up to the bottom frame out.
  void compare(const Shot& s, int skip_from = 1 << 20) const {
    const int width = w.last_col - w.first_col + 1;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      if (r - 1 >= skip_from && r + 1 < static_cast<int>(rows.size())) continue;
      EXPECT_EQ(s.text(w.first_row + r, w.first_col, width), rows[static_cast<std::size_t>(r)])
          << "screen row " << w.first_row + r << " of \"" << w.title << "\"";
    }
    // The title in its attribute, the frame in 7.
    const int title_col = w.first_col + (width - static_cast<int>(w.title.size())) / 2;
    EXPECT_EQ(s.attr(w.first_row, title_col), w.title_attr) << w.title;
    EXPECT_EQ(s.attr(w.first_row, w.first_col), 7) << w.title;
    EXPECT_EQ(s.attr(w.last_row, w.last_col), 7) << w.title;
  }
};

// A list column: its field's column and its record field with the number of
// characters shown (0: the whole stored width).
struct Column {
  int col;
  std::size_t field;
  std::size_t shows = 0;
};

// The list line of a record: the deletion marker left of the first field,
// each field's stored characters (cut to what is shown) at its column.
std::vector<Text> list_line(int line, const TableDef& def, const Record& r,
                            const std::vector<Column>& columns) {
  std::vector<Text> out{{3 + line, columns.front().col - 1, " "}};
  for (const Column& c : columns) {
    std::string v = stored(def.fields[c.field], r[c.field]);
    if (c.shows > 0) v.resize(c.shows);
    out.push_back({3 + line, c.col, v});
  }
  if (out.front().col < 0) out.erase(out.begin());  // the marker is under the frame
  return out;
}

const BookRecords kRecords = sample_records();
const TableDef& table(int n) { return ledger_tables()[static_cast<std::size_t>(n - 1)]; }

struct ScreenCase {
  const char* name;
  ScreenRoutine run;
  WindowSpec form_window;
  std::vector<Text> form;  // labels and the first record's values
  WindowSpec list_window;
  std::vector<Text> headings;
  int table_no;
  std::vector<Column> columns;
  std::vector<std::size_t> list_order;  // records (from 0) as listed
  bool list_has_decimals;
  std::vector<std::string> messages;  // of the form's fields, in order
};

const std::vector<ScreenCase>& screen_cases() {
  static const std::vector<ScreenCase> cases = {
      {"option",
       ledger_option_screen,
       {1, 0, 23, 78, " Use this screen to enter or modify data ", 7, true, true},
       {{2, 1, "Option "},
        {2, 20, "1"},
        {3, 1, "Your Name"},
        {3, 20, "A N OTHER      "},
        {4, 1, "From Account No"},
        {4, 20, " 1"},
        {5, 1, "To Account No"},
        {5, 20, "99"},
        {6, 1, "Break  at line no"},
        {6, 20, "23"},
        {7, 1, "Pause at line "},
        {7, 30, "0"},
        {8, 1, "Report type "},
        {8, 30, "0"},
        {10, 1, "NB MODIFY THIS RECORD to change your reporting requirements"},
        {11, 1, "ie Report type 0 for screen or 1 for printer"}},
       {1, 0, 14, 78, " There should be only one option entry ", 135, true, true},
       {{1, 0, "Opt "},
        {1, 4, "From Acc "},
        {1, 15, "To Acc "},
        {1, 23, "Page "},
        {1, 29, "Pause "},
        {1, 36, "Reptype"},
        {1, 44, "Yourname"}},
       1,
       {{1, 0}, {4, 2}, {15, 3}, {23, 4}, {29, 5}, {36, 6}, {44, 1}},
       {0},
       false,
       {"Enter 1 here -ONLY one record needed", "",
        "For Analysis & Account Summary reports only.",
        "For Analysis & Account Summary reports only.",
        "Try 23 for screen, 54 or 60 for printer . ",
        "Enter 1 if you wish to pause at page break", "Enter 0 for screen or 1 for printer"}},
      {"cashbook",
       ledger_cashbook_screen,
       {1, 0, 23, 50, " Ue this screen to enter data ", 7, true, false},
       {{2, 1, "Reference"},
        {2, 20, "A00100"},
        {3, 1, "Cashbook Number"},
        {3, 20, " 2"},
        {4, 1, "INVESTMENT/STOCK ACCOUNT NO"},
        {4, 30, " 3"},
        {5, 1, "Date "},
        {5, 20, "10/02/24"},
        {6, 1, "Details"},
        {6, 20, "BUY ALPHA      "},
        {8, 1, "No of units sold"},
        {8, 30, "     0"},
        {10, 1, "DR Net Amount Receivable"},
        {10, 30, "    0.00"},
        {12, 1, "No of units bought"},
        {12, 35, "   100"},
        {14, 1, "CR  Amount Payable"},
        {14, 35, "  512.25"},
        {16, 1, "Nominal Account No"},
        {16, 32, "10"},
        {17, 1, "Bank  reconciliation"},
        {17, 32, " 0"},
        {18, 1, "NB Press return to enter 0 defaults"},
        {19, 1, "NB Single entry transactions only."}},
       {1, 0, 23, 79, " Browse Cashbook Data ", 7, true, true},
       {{1, 0, "Ref  "},
        {1, 7, "CBNO"},
        {1, 12, "STNO"},
        {1, 17, "Details"},
        {1, 33, " Sold"},
        {1, 40, "Recd"},
        {1, 50, " Bought"},
        {1, 57, " Paid"},
        {1, 67, "NL"},
        {1, 72, "Rec"}},
       2,
       {{0, 0}, {7, 1}, {12, 2}, {17, 4}, {33, 5}, {40, 6}, {50, 7}, {57, 8}, {67, 9}, {72, 10}},
       {1, 2, 0, 3},  // INV2: by reference
       true,
       {"", "Enter from 1 to 99>>use 98 for journals,99 for opening balances ",
        "Enter from 1 to 99 for investments or 0 for non investment transactions.",
        "DD/MM/YY format ie 30 12 90 (30 Dec 90)", "", "", "Usage:-Cashbook Receipts, jnls etc",
        "", "Usage:-Cashbook Payments,journal etc", "", ""}},
      {"names",
       ledger_names_screen,
       {1, 0, 23, 50, "Enter or modify data", 7, true, false},
       {{2, 1, "Cashbook Number"},
        {2, 20, " 1"},
        {4, 1, "Nominal Account No"},
        {4, 20, " 0"},
        {6, 1, "Allnames "},
        {6, 20, "BANK CURRENT ACCOUNT"},
        {8, 1, "NB. Use Select to change between nominal"},
        {9, 1, "& cashbook names."}},
       {1, 51, 23, 79, " Browse names  ", 7, false, false},
       {{1, 1, "Allnames "}, {1, 18, "CB"}, {1, 23, "Nom"}},
       3,
       {{1, 0, 15}, {18, 1}, {23, 2}},
       {0, 2, 3, 1},  // INV7: by nominal number, ties in record order
       false,
       {"Use the INV6 Index to browse cashbook names", "Use the INV7 Index to browse nominal names",
        "This is used for Cashbook and Nominal Names"}},
      {"stock names",
       ledger_stock_names_screen,
       {1, 0, 23, 37, "Enter or modify data", 7, true, false},
       {{2, 1, "Stock Name"},
        {2, 15, "ALPHA MINES         "},
        {4, 1, "Stock No"},
        {4, 15, " 1"},
        {6, 1, "Cost Value "},
        {6, 15, "   0.7500"},
        {8, 1, "Sales Value"},
        {8, 15, "   0.8125"},
        {12, 1, "Stock is valued at average cost."}},
       {1, 38, 23, 79, " Browse Stock Names  ", 7, false, false},
       {{1, 0, " Names "}, {1, 16, "No"}, {1, 21, "CostVal"}, {1, 30, "SalesVal"}},
       4,
       {{1, 0, 15}, {16, 1}, {21, 2}, {31, 3}},
       {1, 0, 2},  // INV8: by stock number
       true,
       {"", "", "This is used for revaluing stocks to lower of cost or market value.",
        "This is for Valuing stocks at sales prices."}},
  };
  return cases;
}

class LedgerScreens : public LedgerBooksTest {};

// Each screen opens on its form showing the first record of its order;
// Z shows the list over it, the page starting at that record.
TEST_F(LedgerScreens, FormAndListAsLaidOut) {
  for (const ScreenCase& c : screen_cases()) {
    SCOPED_TRACE(c.name);
    vp.shots.clear();
    vp.script({vp.snap(), 'Z', vp.snap(), 'X'});
    c.run(books);
    ASSERT_EQ(vp.shots.size(), 2u);

    Expected form(c.form_window);
    for (const Text& t : c.form) form.put(t);
    form.compare(vp.shots[0]);
    // Nothing else on the screen but the bar on row 0.
    for (int r = 1; r < 25; ++r) {
      const int right = c.form_window.last_col + 1;
      if (r > c.form_window.last_row) {
        EXPECT_EQ(vp.shots[0].row(r), std::string(80, ' ')) << "row " << r;
      } else if (right < 80) {
        EXPECT_EQ(vp.shots[0].text(r, right, 80 - right), std::string(80 - right, ' '))
            << "row " << r;
      }
    }

    Expected list(c.list_window);
    for (const Text& t : c.headings) list.put(t);
    for (std::size_t i = 0; i < c.list_order.size(); ++i) {
      const Record& r = (&kRecords.invest1)[c.table_no - 1][c.list_order[i]];
      for (const Text& t : list_line(static_cast<int>(i), table(c.table_no), r, c.columns))
        list.put(t);
    }
    // The empty lines below the records are the browse screen's (blank
    // fields); they are left out where numbers with decimals are shown.
    list.compare(vp.shots[1],
                 c.list_has_decimals ? 3 + static_cast<int>(c.list_order.size()) : 1 << 20);
    // The cursor stands on the first field of the first line.
    EXPECT_EQ(vp.shots[1].cursor_row, c.list_window.first_row + 1 + 3);
    EXPECT_EQ(vp.shots[1].cursor_col, c.list_window.first_col + 1 + c.columns.front().col);
  }
}

// Modify walks the form's fields in their order, each showing its own help
// message (or none) on the bottom line.
TEST_F(LedgerScreens, FormFieldsShowTheirMessagesInOrder) {
  for (const ScreenCase& c : screen_cases()) {
    SCOPED_TRACE(c.name);
    vp.shots.clear();
    std::vector<Step> keys{'M'};
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      keys.push_back(vp.snap());
      keys.push_back(i + 1 < c.messages.size() ? k::kEnter : k::kEsc);
    }
    keys.push_back('X');
    vp.script(keys);
    c.run(books);
    ASSERT_EQ(vp.shots.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      const std::string& m = c.messages[i];
      EXPECT_EQ(vp.shots[i].row(24), m + std::string(80 - m.size(), ' ')) << "field " << i;
    }
  }
}

// --- Changing records through the forms --------------------------------------------

// Keys that type `text` into a field: a field typed to its end moves on by
// itself, a shorter one is left with Enter. A point typed into a number
// with decimals goes to the point's place, so the field is full once its
// decimals are typed. A date is typed as its six digits, which fill it.
void type_field(std::vector<Step>& keys, const std::string& text, const dbfbytes::Field& f) {
  for (unsigned char ch : text) keys.push_back(static_cast<int>(ch));
  const std::size_t point = text.find('.');
  const bool full = f.type == 'D' ? text.size() == 6
                    : point != std::string::npos && f.decimals > 0
                        ? text.size() - point - 1 == static_cast<std::size_t>(f.decimals)
                        : text.size() >= static_cast<std::size_t>(f.width);
  if (!full) keys.push_back(k::kEnter);
}

struct ChangeCase {
  const char* name;
  ScreenRoutine run;
  int table_no;
  std::vector<std::size_t> form_fields;  // record fields in form order
  // Modify of the first record in the screen's order (its record number):
  // the form field retyped and its new text.
  std::size_t modified;
  std::size_t retyped;
  std::string new_text;
  Record after_modify;
  // Add Blank: each form field's text, in form order.
  std::vector<std::string> typed;
  Record added;
};

TEST_F(LedgerScreens, RecordModifiedAndAddedThroughTheFormAreStored) {
  const std::vector<ChangeCase> cases = {
      {"option", ledger_option_screen, 1, {0, 1, 2, 3, 4, 5, 6}, 1, 1, "JANE SMITH",
       {"1", "JANE SMITH", "1", "99", "23", "0", "0"},
       {"2", "SECOND USER", "5", "7", "60", "1", "1"},
       {"2", "SECOND USER", "5", "7", "60", "1", "1"}},
      // The date passes through the form unchanged in its century.
      {"cashbook", ledger_cashbook_screen, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2, 4,
       "BUY ALPHA PLC",
       {"A00100", "2", "3", "20240210", "BUY ALPHA PLC", "0", "0.00", "100", "512.25", "10", "0"},
       {"E500", "3", "4", "150125", "DIVIDEND", "7", "12.5", "8", "3.25", "11", "1"},
       {"E500", "3", "4", "20250115", "DIVIDEND", "7", "12.50", "8", "3.25", "11", "1"}},
      // The form asks for the cashbook, the nominal number, then the name,
      // all 20 characters of it.
      {"names", ledger_names_screen, 3, {1, 2, 0}, 1, 2, "BANK NUMBER ONE",
       {"BANK NUMBER ONE", "1", "0"},
       {"0", "50", "SUNDRY EXPENSES ACCT"},
       {"SUNDRY EXPENSES ACCT", "0", "50"}},
      {"stock names", ledger_stock_names_screen, 4, {0, 1, 2, 3}, 2, 3, "0.9",
       {"ALPHA MINES", "1", "0.7500", "0.9000"},
       {"DELTA OIL", "4", "2.5", "3.125"},
       {"DELTA OIL", "4", "2.5000", "3.1250"}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TableDef& def = table(c.table_no);
    const std::string file = std::string(def.name) + ".DBF";
    const std::vector<std::string> before = stored_records(file);
    auto field = [&](std::size_t form_field) -> const dbfbytes::Field& {
      return def.fields[c.form_fields[form_field]];
    };

    // Modify: pass the fields before the retyped one, blank it and type
    // the new text, pass the rest.
    std::vector<Step> keys{'M'};
    for (std::size_t i = 0; i < c.retyped; ++i) keys.push_back(k::kEnter);
    keys.push_back(k::ctrl('Y'));
    type_field(keys, c.new_text, field(c.retyped));
    for (std::size_t i = c.retyped + 1; i < c.form_fields.size(); ++i) keys.push_back(k::kEnter);
    // Add Blank: type every field.
    keys.push_back('A');
    for (std::size_t i = 0; i < c.typed.size(); ++i) type_field(keys, c.typed[i], field(i));
    keys.push_back('X');
    vp.script(keys);
    c.run(books);

    // Read back once the program has closed its books.
    d4close_every();
    const std::vector<std::string> after = stored_records(file);
    ledger_open_books(books);
    ASSERT_EQ(after.size(), before.size() + 1);
    for (std::size_t r = 0; r < before.size(); ++r) {
      if (r + 1 == c.modified) {
        EXPECT_EQ(after[r], record_bytes(def, c.after_modify)) << "record " << r + 1;
      } else {
        EXPECT_EQ(after[r], before[r]) << "record " << r + 1;
      }
    }
    EXPECT_EQ(after.back(), record_bytes(def, c.added));
  }
}

// --- The order each screen opens in --------------------------------------------------

// The references shown down the transactions list.
std::vector<std::string> listed_refs(const Shot& s, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(s.text(5 + i, 1, 6));
  return out;
}

// After start-up the transactions list in reference order; after a report or
// the reindex has made another of their indexes current, in that one's order.
TEST_F(LedgerScreens, TransactionsOpenInTheirCurrentIndex) {
  struct Case {
    const char* after;
    std::int16_t LedgerBooks::*index;
    std::vector<std::string> refs;
  };
  const std::vector<Case> cases = {
      {"start-up", nullptr, {"A00100", "B00200", "C00300", "D00400"}},
      {"a cashbook report (INV3)", &LedgerBooks::inv3, {"C00300", "B00200", "A00100", "D00400"}},
      {"a nominal report (INV4)", &LedgerBooks::inv4, {"A00100", "D00400", "B00200", "C00300"}},
      {"the reindex (INV5)", &LedgerBooks::inv5, {"C00300", "B00200", "D00400", "A00100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    if (c.index != nullptr) {
      d4current(books.invest2);
      i4current(books.*c.index);
      // The report walked the table to its end.
      d4last();
      d4step(1);
      d4current(books.invest1);
    }
    vp.shots.clear();
    vp.script({vp.snap(), 'Z', vp.snap(), 'X'});
    ledger_cashbook_screen(books);
    ASSERT_EQ(vp.shots.size(), 2u);
    EXPECT_EQ(vp.shots[0].text(4, 21, 6), c.refs.front()) << "the form's record";
    EXPECT_EQ(listed_refs(vp.shots[1], 4), c.refs);
  }
}

// The current table's selected index (-1: record-number order).
std::int16_t selected_index() {
  const std::int16_t selected = i4current(-1);
  i4current(selected);
  return selected;
}

// The names always open in nominal order, whatever order was current; the
// stock names in stock-number order and the option record in INV1 order
// even after the user chose record-number order in them.
TEST_F(LedgerScreens, NamesStockNamesAndOptionOpenInTheirOwnIndex) {
  // Record-number order chosen in the names list: S, Enter on its first item
  // ("Record Number Ordering").
  vp.script({'Z', 'S', k::kEnter, 'X'});
  ledger_names_screen(books);
  d4current(books.invest3);
  i4current(books.inv6);
  vp.shots.clear();
  vp.script({'Z', vp.snap(), 'X'});
  ledger_names_screen(books);
  ASSERT_EQ(vp.shots.size(), 1u);
  const std::vector<std::string> expected = {"BANK CURRENT AC", "DEPOSIT ACCOUNT",
                                             "INVESTMENT INCO", "RENTS RECEIVABL"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(vp.shots[0].text(5 + i, 53, 15), expected[i]);

  d4current(books.invest4);
  i4current(-1);
  vp.shots.clear();
  vp.script({'Z', vp.snap(), 'X'});
  ledger_stock_names_screen(books);
  ASSERT_EQ(vp.shots.size(), 1u);
  EXPECT_EQ(vp.shots[0].text(5, 40, 11), "ALPHA MINES");
  EXPECT_EQ(vp.shots[0].text(6, 40, 11), "GAMMA HOLDI");
  EXPECT_EQ(vp.shots[0].text(7, 40, 11), "BETA PLC   ");
  d4current(books.invest4);
  EXPECT_EQ(selected_index(), books.inv8);

  d4current(books.invest1);
  i4current(-1);
  vp.script({'X'});
  ledger_option_screen(books);
  d4current(books.invest1);
  EXPECT_EQ(selected_index(), books.inv1);
}

// The memory figure is asked for each time a layout is drawn: going to the
// list and back shows each new figure, and one of seven digits does not fit.
TEST_F(LedgerScreens, MemoryFigureIsDrawnAfreshAtEachLayout) {
  vp.script({vp.memory(4321), 'Z', vp.snap(), vp.memory(1234567), 'E', vp.snap(),
             vp.memory(987654), 'Z', vp.snap(), 'X'});
  vp.set_free_memory(55);
  vp.shots.clear();
  ledger_cashbook_screen(books);
  ASSERT_EQ(vp.shots.size(), 3u);
  EXPECT_EQ(vp.shots[0].text(2, 41, 26), "Unused Memory left    4321");
  // The transactions form has no memory line.
  EXPECT_EQ(vp.shots[1].text(2, 31, 19), std::string(19, ' '));
  EXPECT_EQ(vp.shots[2].text(2, 41, 26), "Unused Memory left  987654");

  vp.set_free_memory(1234567);
  vp.script({vp.snap(), 'X'});
  vp.shots.clear();
  ledger_option_screen(books);
  ASSERT_EQ(vp.shots.size(), 1u);
  EXPECT_EQ(vp.shots[0].text(2, 41, 26), "Unused Memory left  ******");
}

}  // namespace

namespace {

// A table that was never opened shows no screen at all (it would run on
// whichever table is current); a field that was never found is left out,
// and the settings meant for it (here the name's message) do not go to the
// field placed before it.
TEST_F(LedgerScreens, ReferencesNeverFoundAreLeftOut) {
  LedgerBooks no_table = books;
  no_table.invest3 = -1;
  d4current(books.invest2);
  ledger_names_screen(no_table);  // reads no key
  EXPECT_EQ(d4current(-1), books.invest2);

  LedgerBooks no_field = books;
  no_field.allnames = -1;
  vp.shots.clear();
  vp.script({'M', k::kEnter, vp.snap(), k::kEsc, 'Z', vp.snap(), 'X'});
  ledger_names_screen(no_field);
  ASSERT_EQ(vp.shots.size(), 2u);
  const std::string nominal = "Use the INV7 Index to browse nominal names";
  EXPECT_EQ(vp.shots[0].row(24), nominal + std::string(80 - nominal.size(), ' '));
  EXPECT_EQ(vp.shots[0].text(8, 21, 20), std::string(20, ' '));  // no name field
  // The list: the numbers in their places, no name.
  EXPECT_EQ(vp.shots[1].text(5, 53, 26), "                  1    0  ");
}

}  // namespace
