// The cashbook's data screens driven through the whole program: each first
// screen cell by cell, records added and modified and read back from the
// files, the entry-only screen's name display and the display hook set back
// by the other screens, the order each screen opens in, and a thousand
// openings of each screen leaving the program at one level.
#include <filesystem>
#include <string>
#include <vector>

#include "dbkit/table/date.h"
#include "fx_fixture.h"
#include "fxcashbook/screens/fx_screens.h"

namespace k = dbkit::keys;

namespace fxtest {
namespace {

// The characters a screen should show on rows 1 to 23: blanks, double-line
// boxes with centred titles and texts.
class Expected {
 public:
  Expected() : rows_(25, std::string(80, ' ')) {}
  void box(int top, int left, int bottom, int right, const std::string& title) {
    for (int c = left + 1; c < right; ++c) at(top, c) = at(bottom, c) = '\315';
    for (int r = top + 1; r < bottom; ++r) at(r, left) = at(r, right) = '\272';
    at(top, left) = '\311';
    at(top, right) = '\273';
    at(bottom, left) = '\310';
    at(bottom, right) = '\274';
    put(top, left + (right - left + 1 - static_cast<int>(title.size())) / 2, title);
  }
  void put(int row, int col, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) at(row, col + static_cast<int>(i)) = text[i];
  }
  // Row 2: the date and time, and on the screens that show it the memory
  // figure the test platform gives.
  void date_line(bool memory);
  // Rows `top` to `bottom` of the shot, columns `left` to `right`, row by
  // row.
  void expect_in(const Shot& s, int left = 0, int right = 79, int top = 1, int bottom = 23) const {
    for (int r = top; r <= bottom; ++r)
      EXPECT_EQ(s.text(r, left, right - left + 1),
                rows_[static_cast<std::size_t>(r)].substr(static_cast<std::size_t>(left),
                                                          static_cast<std::size_t>(right - left + 1)))
          << "row " << r;
  }

 private:
  char& at(int r, int c) { return rows_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; }
  std::vector<std::string> rows_;
};

// The clock of the virtual platform: 15 January 2024, 10:30:00.
constexpr const char* kToday = "15/01/24";
constexpr const char* kNow = "10:30:00";

std::string message_line(const Shot& s) {
  std::string m = s.text(24, 0, 80);
  while (!m.empty() && m.back() == ' ') m.pop_back();
  return m;
}

std::vector<int> keys_of(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<int> text(const std::string& t) {
  std::vector<int> k;
  for (unsigned char c : t) k.push_back(c);
  return k;
}

const std::vector<int> kEnter = {k::kEnter};

void Expected::date_line(bool memory) {
  put(2, 2, "Date & Time");
  put(2, 14, kToday);
  put(2, 23, kNow);
  if (!memory) return;
  put(2, 41, "Unused Memory left ");
  put(2, 61, "400000");
}

// The cashbook form of the first record in reference order.
Expected cashbook_form_000001() {
  Expected e;
  e.box(1, 0, 23, 79, " Use this screen to enter data ");
  e.date_line(false);
  e.put(4, 2, "Cash Reference");
  e.put(4, 21, "000001");
  e.put(5, 2, "Cashbook Number");
  e.put(5, 21, " 1");
  e.put(6, 2, "Date ");
  e.put(6, 21, "05/01/26");
  e.put(7, 2, "Period");
  e.put(7, 21, " 1");
  e.put(8, 2, "Details");
  e.put(8, 21, "Fees received  ");
  e.put(10, 2, "Currency Amount Received");
  e.put(10, 26, "   1200.00");
  e.put(11, 2, "Amount Received \234");
  e.put(11, 26, "  1043.48");
  e.put(12, 2, "Currency Amount Paid");
  e.put(12, 31, "      0.00");
  e.put(13, 2, "Amount Paid \234");
  e.put(13, 31, "     0.00");
  e.put(14, 2, "Nominal Account No");
  e.put(14, 23, "100");
  e.put(15, 2, "Bank reconciliation");
  e.put(15, 23, " 1");
  e.put(17, 2, "NB Press return to enter 0 defaults");
  return e;
}

// The form alone: Z has no list to switch to and leaves the form as it was.
TEST_F(FxTest, EntryScreenFirstShowsTheFormWithTheNamesOfItsNumbers) {
  run({'2', k::kEnter, 'Z', 'X', k::kEsc});
  ASSERT_EQ(shots().size(), 5u);
  Expected e = cashbook_form_000001();
  e.put(5, 51, "Main account        ");
  e.put(14, 51, "Sales               ");
  e.expect_in(shots()[2]);
  EXPECT_EQ(shots()[2].attr(1, 0), 7);
  EXPECT_EQ(shots()[2].attr(1, 30), 7);  // the title
  e.expect_in(shots()[3]);
}

// Modify walks the form field by field, each with its message or none; once
// the form is read the names of the new numbers are shown and the record
// is stored with them.
TEST_F(FxTest, EntryScreenModifiesWithTheFieldMessagesAndNamesTheNewNumbers) {
  std::vector<int> keys = {'2', k::kEnter, 'M', k::kEnter, k::ctrl('Y'), '2', k::kEnter};
  for (int i = 0; i < 7; ++i) keys.push_back(k::kEnter);  // DATE to PAID
  // NL_NO filled to its width moves on by itself.
  keys.insert(keys.end(), {k::ctrl('Y'), '3', '0', '0', k::kEnter, 'X', k::kEsc});
  run(keys);
  const struct {
    std::size_t shot;  // the key read in the field
    const char* message;
  } fields[] = {
      {3, "Your cheque No or receipt no etc"},  // REFERENCE
      {4, ""},                                  // CB_NO
      {7, ""},                                  // DATE
      {8, "This is used for period  analysis"},
      {9, ""},   // DETAILS
      {10, ""},  // RECDCURR
      {13, ""},  // PAID
      {14, ""},  // NL_NO
      {18, "When item has cleared through bank enter period details as above"},
  };
  for (const auto& f : fields)
    EXPECT_EQ(message_line(shots().at(f.shot)), f.message) << "key " << f.shot;
  // Before the form is read the names are still those of the old numbers.
  EXPECT_EQ(shots().at(18).text(5, 51, 20), "Main account        ");
  const Shot& read = shots().at(19);
  EXPECT_EQ(read.text(4, 21, 6), "000001");
  EXPECT_EQ(read.text(5, 51, 20), "Euro account        ");
  EXPECT_EQ(read.text(14, 51, 20), " Not found ????     ");
  const std::vector<std::string> f = fields_of("FCB2", stored_records("FCB2.DBF").at(1));
  EXPECT_EQ(f[0], "000001");
  EXPECT_EQ(f[1], " 2");
  EXPECT_EQ(f[9], "300");
}

// Adds with the entry-only screen: the names appear once the form is read
// (a known cash book and nominal account, then two unknown numbers), and
// the records are in the file afterwards.
TEST_F(FxTest, EntryScreenShowsNamesOrNotFoundOnceTheFormIsReadAndAdds) {
  const std::vector<int> keys = keys_of({
      {'2', k::kEnter, 'A'},
      text("000005"), text("2"), kEnter, text("200226"), text("2"), kEnter, text("Ferry"), kEnter,
      text("0"), kEnter, text("0"), kEnter, text("80.00"), text("69.57"), text("200"), text("0"),
      kEnter,
      // The next key read is the bar's: the form has been read.
      {'A'},
      text("000006"), text("7"), kEnter, text("010326"), text("3"), kEnter, text("Unknown"),
      kEnter, text("0"), kEnter, text("0"), kEnter, text("1.00"), text("1.00"), text("150"),
      text("0"), kEnter,
      {'X', k::kEsc},
  });
  run(keys);
  // The shot at the first bar key after each add.
  const Shot* after_first = nullptr;
  const Shot* after_second = nullptr;
  int adds = 0;
  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    if (keys[i] == 'A' || keys[i] == 'X') {
      if (keys[i] == 'A' && adds++ == 1) after_first = &shots().at(i);
      if (keys[i] == 'X') after_second = &shots().at(i);
    }
  }
  ASSERT_NE(after_first, nullptr);
  ASSERT_NE(after_second, nullptr);
  EXPECT_EQ(after_first->text(4, 21, 6), "000005");
  EXPECT_EQ(after_first->text(5, 51, 20), "Euro account        ");
  EXPECT_EQ(after_first->text(14, 51, 20), "Travel              ");
  EXPECT_EQ(after_second->text(4, 21, 6), "000006");
  EXPECT_EQ(after_second->text(5, 51, 20), " Not found ????     ");
  EXPECT_EQ(after_second->text(14, 51, 20), " Not found ????     ");

  const std::vector<std::string> stored = stored_records("FCB2.DBF");
  ASSERT_EQ(stored.size(), 6u);
  const std::vector<std::string> f = fields_of("FCB2", stored[4]);
  EXPECT_EQ(f[0], "000005");
  EXPECT_EQ(f[1], " 2");
  EXPECT_STREQ(c4date_picture(f[2].c_str(), "DD/MM/YY"), "20/02/26");
  EXPECT_EQ(f[3], " 2");
  EXPECT_EQ(f[4], "Ferry          ");
  EXPECT_EQ(f[7], "     80.00");
  EXPECT_EQ(f[8], "    69.57");
  EXPECT_EQ(f[9], "200");
  EXPECT_EQ(fields_of("FCB2", stored[5])[9], "150");
}

// After the entry screen the display hook is set back: the browse screen
// and the names screen write no names into their forms. The entry screen
// leaves FCB3 in nominal order, which the names screen then lists.
TEST_F(FxTest, OtherScreensSetTheHookBackAndNamesFollowTheLastLookup) {
  run({'2', k::kEnter, 'X', '3', k::kEnter, 'X', '1', k::kEnter, 'Z', 'T', 'X', k::kEsc});
  ASSERT_EQ(shots().size(), 12u);
  EXPECT_EQ(shots()[2].text(5, 51, 12), "Main account");
  // The browse screen goes on where the entry screen left FCB2 (after the
  // record it showed) and writes no names.
  EXPECT_EQ(shots()[5].text(4, 21, 6), "000002");
  EXPECT_EQ(shots()[5].text(5, 23, 56), std::string(56, ' '));
  EXPECT_EQ(shots()[5].text(14, 26, 53), std::string(53, ' '));
  // The names screen opens on the record the last lookup stopped on.
  EXPECT_EQ(shots()[8].text(7, 21, 15), "Sales          ");
  // From the top: nominal number order, ties in record order.
  const Shot& list = shots()[10];
  const char* order[] = {"Main account   ", "Euro account   ", "Sales          ",
                         "Travel         "};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.text(5 + i, 53, 15), order[i]) << i;
}

TEST_F(FxTest, BrowseScreenListsInReferenceOrderCellByCellAndModifies) {
  const std::vector<int> keys = keys_of({
      {'3', k::kEnter, 'Z'},
      // Modify the first record's details in the list.
      {'E', 'M'}, kEnter, kEnter, kEnter, kEnter, {k::ctrl('Y')}, text("Consulting fees"),
      {k::ctrl('W'), 'Z', 'X', k::kEsc},
  });
  run(keys);
  const Shot& list = shots().at(3);
  Expected e;
  e.box(1, 0, 23, 79, " Browse Cashbook Data ");
  e.date_line(true);
  const struct {
    const char* text;
    int col;
  } headings[] = {{"Ref  ", 2},  {"CBNO", 8},     {" Date ", 12}, {"Rec", 21}, {"recdcurr", 25},
                  {"recd", 36},  {"paidcurr", 46}, {"paid", 57},   {"Nom ", 67}, {"Detail", 71}};
  for (const auto& h : headings) e.put(3, h.col, h.text);
  const int cols[] = {2, 9, 12, 21, 25, 36, 46, 57, 67, 71};
  const std::vector<std::string> lines[] = {
      {"000001", " 1", "05/01/26 ", " 1", "   1200.00", "  1043.48", "      0.00", "     0.00",
       "100", "Fees rec"},
      {"000002", " 1", "10/01/26 ", " 2", "      0.00", "     0.00", "     35.00", "    30.43",
       "200", "Taxi    "},
      {"000003", " 2", "12/02/26 ", " 0", "      0.00", "     0.00", "    450.00", "   391.30",
       "200", "Hotel bi"},
      {"000004", " 1", "01/03/26 ", " 0", "      0.00", "     0.00", "     12.50", "    10.87",
       "300", "Bank cha"},
  };
  // The rest of the page: the fields of the blank record.
  const std::vector<std::string> blank = {"", "", "  /  /   ", "", "       .  ", "      .  ",
                                          "       .  ", "      .  ", "", ""};
  for (int row = 5; row <= 21; ++row) {
    const std::vector<std::string>& line = row - 5 < 4 ? lines[row - 5] : blank;
    for (std::size_t c = 0; c < line.size(); ++c) e.put(row, cols[c], line[c]);
  }
  e.expect_in(list);
  EXPECT_EQ(list.attr(1, 0), 7);

  // The modified record, in the file.
  const std::vector<std::string> stored = stored_records("FCB2.DBF");
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(fields_of("FCB2", stored[1])[4], "Consulting fees");
  EXPECT_EQ(fields_of("FCB2", stored[1])[0], "000001");
  // The form shows all 15 characters, the list the first 8.
  EXPECT_EQ(shots().at(keys.size() - 3).text(8, 21, 15), "Consulting fees");
  EXPECT_EQ(shots().at(keys.size() - 2).text(5, 71, 9), "Consulti\272");
}

// A report leaves FCB2 in the order it walked, and the browse screen lists
// it so from the top.
TEST_F(FxTest, BrowseScreenAfterAReportListsInTheReportsOrder) {
  Books b = sample_books();
  b.option[8] = "1";  // to the printer: no stops
  for (int i = 1; i <= 7; ++i) std::filesystem::remove("FCBIND" + std::to_string(i) + ".NDX");
  write_books(b);
  const struct {
    int report;
    const char* order[4];
  } cases[] = {
      {'1', {"000001", "000004", "000002", "000003"}},  // by cash book
      {'3', {"000001", "000003", "000002", "000004"}},  // by nominal account
  };
  for (const auto& c : cases) {
    run({'5', k::kEnter, c.report, k::kEnter, 'X', 'Q', k::kEnter, '3', k::kEnter, 'Z', 'T', 'X',
         k::kEsc});
    const Shot& list = shots().at(shots().size() - 2);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(list.text(5 + i, 2, 6), c.order[i]) << char(c.report) << " line " << i;
  }
}

TEST_F(FxTest, BrowseScreenAddsAfterTheListIsShown) {
  run(keys_of({
      // On a list line, in the list's order of fields.
      {'3', k::kEnter, 'Z', 'A'},
      text("000000"), text("1"), kEnter, text("311225"), text("0"), kEnter, text("100.00"),
      text("87.00"), text("0"), kEnter, text("0"), kEnter, text("400"), text("Opening"), kEnter,
      {'X', k::kEsc},
  }));
  const std::vector<std::string> stored = stored_records("FCB2.DBF");
  ASSERT_EQ(stored.size(), 5u);
  const std::vector<std::string> f = fields_of("FCB2", stored[4]);
  EXPECT_EQ(f[0], "000000");
  EXPECT_EQ(f[4], "Opening        ");
  EXPECT_EQ(f[5], "    100.00");
  EXPECT_EQ(f[6], "    87.00");
  EXPECT_EQ(f[9], "400");
  // In reference order the new record comes first.
  EXPECT_EQ(shots().at(shots().size() - 2).text(5, 2, 6), "000000");
}

TEST_F(FxTest, NamesScreenFormAndListCellByCellModifyAndAdd) {
  run(keys_of({
      {'1', k::kEnter, 'Z', 'E', 'M', k::ctrl('Y')}, text("Euro cash"), {k::ctrl('W')},
      {'A'}, text("Bank charges"), kEnter, text("0"), kEnter, text("300"),
      {'X', k::kEsc},
  }));
  Expected form;
  form.box(1, 0, 23, 50, "Enter or modify data");
  form.put(3, 2, "Date ");
  form.put(3, 14, kToday);
  form.put(7, 2, "Allnames ");
  form.put(7, 21, "Euro account   ");
  form.put(9, 2, "Cashbook No");
  form.put(9, 21, " 2");
  form.put(11, 2, "Nominal No");
  form.put(11, 21, "  0");
  form.put(14, 2, "Select index to browse through different order");
  form.expect_in(shots().at(2));

  Expected list;
  list.box(1, 51, 23, 79, " Browse names  ");
  list.put(3, 53, "Allnames ");
  list.put(3, 72, "CB ");
  list.put(3, 75, "Nom");
  const char* lines[][3] = {{"Euro account   ", " 2", "  0"},
                            {"Main account   ", " 1", "  0"},
                            {"Sales          ", " 0", "100"},
                            {"Travel         ", " 0", "200"}};
  for (int i = 0; i < 4; ++i) {
    list.put(5 + i, 53, lines[i][0]);
    list.put(5 + i, 72, lines[i][1]);
    list.put(5 + i, 75, lines[i][2]);
  }
  list.expect_in(shots().at(3), 51, 79);

  const std::vector<std::string> stored = stored_records("FCB3.DBF");
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(fields_of("FCB3", stored[3])[0], "Euro cash      ");
  const std::vector<std::string> added = fields_of("FCB3", stored[4]);
  EXPECT_EQ(added[0], "Bank charges   ");
  EXPECT_EQ(added[1], " 0");
  EXPECT_EQ(added[2], "300");
}

Expected option_form(int first_note, int second_note, const char* page) {
  Expected e;
  e.box(1, 0, 23, 78, " Use this screen to enter or modify data ");
  e.date_line(true);
  const struct {
    int row;
    const char* label;
    int col;
    const char* value;
  } lines[] = {{4, "Option ", 21, "1"},           {5, "Your Name", 21, "A N OTHER      "},
               {6, "From Account No", 21, "  1"}, {7, "To Account No", 21, "999"},
               {8, "From Period No", 21, " 1"},   {9, "To Period No", 21, "12"},
               {10, "Break  at line no", 21, page}, {11, "Pause at line ", 26, "0"},
               {12, "Report type ", 21, "0"}};
  for (const auto& l : lines) {
    e.put(l.row, 2, l.label);
    e.put(l.row, l.col, l.value);
  }
  e.put(first_note, 2, "NB  Use this entry form for your reporting requirements");
  e.put(second_note, 2, "  Modify From Account No & To Account No,Type of report etc");
  return e;
}

const char* const kOptionMessages[] = {
    "Enter 1 here -ONLY one record needed",
    "",
    "For Analysis reports only.",
    "For Analysis reports only.",
    "Transaction Analysis reports only.",
    nullptr,  // TO_PER: the form's own
    "Try 23 for screen, 54 or 60 for printer",
    "Enter 1 if you wish to pause at page break",
    "Enter 0 for screen or 1 for printer",
};

// Form A from the main menu, form B in front of a report: the same fields,
// TO_PER's message and the closing lines' rows apart. Walking the fields in
// Modify shows each field's message; PAGE is changed and stored.
TEST_F(FxTest, OptionFormsAsShownWithTheirMessagesAndAModification) {
  fx_actions().cashbook_analysis_report = fx_option_review_screen;
  const struct {
    std::vector<int> open;
    int first_note, second_note;
    const char* to_per;
    const char* page_before;
    const char* page;
  } forms[] = {
      {{'4', k::kEnter}, 20, 21, "Transaction Analysis reports only.", "23", "54"},
      {{'5', k::kEnter, '1', k::kEnter}, 14, 16, "Transaction  Analysis reports only.", "54", "60"},
  };
  for (const auto& form : forms) {
    std::vector<int> keys = form.open;
    keys.push_back('M');
    for (int i = 0; i < 6; ++i) keys.push_back(k::kEnter);
    keys.insert(keys.end(), {form.page[0], form.page[1], k::ctrl('W'), 'X', k::kEsc});
    if (form.open.size() > 2) keys.push_back(k::kEsc);  // from the reports menu
    run(keys);
    const std::size_t first = form.open.size();
    option_form(form.first_note, form.second_note, form.page_before).expect_in(shots().at(first));
    EXPECT_EQ(shots()[first].attr(1, 30), 7);
    for (int i = 0; i < 7; ++i) {
      const char* m = kOptionMessages[i] ? kOptionMessages[i] : form.to_per;
      EXPECT_EQ(message_line(shots().at(first + 1 + static_cast<std::size_t>(i))), m)
          << form.to_per << " field " << i;
    }
    const std::vector<std::string> stored = stored_records("FCB1.DBF");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(fields_of("FCB1", stored[0])[6], form.page);
  }
  // The review leaves the program at the reports menu afterwards.
  EXPECT_EQ(shots().at(shots().size() - 2).text(6, 22, 9), "Reports:-");
}

// The option screens set the do-nothing hook too: after the entry screen
// has shown its names, each option form is drawn without them.
TEST_F(FxTest, OptionFormsAfterTheEntryScreenShowNoNames) {
  fx_actions().cashbook_analysis_report = fx_option_review_screen;
  run({'2', k::kEnter, 'X', '4', k::kEnter, 'X', '2', k::kEnter, 'X', '5', k::kEnter, '1',
       k::kEnter, 'X', k::kEsc, k::kEsc});
  for (std::size_t entry : {2u, 8u})
    EXPECT_NE(shots().at(entry).text(5, 51, 20), std::string(20, ' ')) << entry;
  option_form(20, 21, "23").expect_in(shots().at(5));
  option_form(14, 16, "23").expect_in(shots().at(13));
}

TEST_F(FxTest, OptionListCellByCellAddsAndShowsABigMemoryFigureAsStars) {
  // On the list line YOURN is the last field.
  run(keys_of({{'4', k::kEnter, 'Z', 'A'}, text("2"), {k::kCtrlEnd}, text("SECOND"), {k::ctrl('W')},
               {'X', k::kEsc}}));
  Expected e;
  e.box(1, 0, 14, 78, " There should be only one option entry ");
  e.date_line(true);
  const struct {
    const char* text;
    int col;
  } headings[] = {{"Opt ", 1},  {"From Acc ", 5}, {"To Acc ", 15}, {"From Per ", 23},
                  {"To Per ", 33}, {"Page ", 41}, {"Pause ", 47},  {"Reptype", 54},
                  {"Name ", 64}};
  for (const auto& h : headings) e.put(3, h.col, h.text);
  e.put(5, 2, "1");
  e.put(5, 5, "  1");
  e.put(5, 15, "999");
  e.put(5, 23, " 1");
  e.put(5, 33, "12");
  e.put(5, 41, "23");
  e.put(5, 47, "0");
  e.put(5, 54, "0");
  e.put(5, 63, "A N OTHER      ");
  // Its eight page lines with the blank record's fields after the one record.
  e.expect_in(shots().at(3), 0, 79, 1, 5);
  for (int row = 6; row <= 13; ++row) EXPECT_EQ(shots()[3].text(row, 1, 77), std::string(77, ' '));
  e.expect_in(shots().at(3), 0, 79, 14, 14);
  EXPECT_EQ(shots()[3].attr(1, 25), 135);  // the blinking title

  const std::vector<std::string> stored = stored_records("FCB1.DBF");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(fields_of("FCB1", stored[1])[0], "2");
  EXPECT_EQ(fields_of("FCB1", stored[1])[1], "SECOND         ");

  // The figure is asked for each time the layout is drawn.
  vp.set_free_memory(1234567);
  run({'4', k::kEnter, 'Z', 'X', k::kEsc});
  EXPECT_EQ(shots().at(2).text(2, 61, 6), "******");
  EXPECT_EQ(shots().at(3).text(2, 61, 6), "******");
}

// A thousand openings and leavings of each screen (and of both modes where
// there are two) leave the program at the level it had at the main menu.
TEST_F(FxTest, AThousandOpeningsOfEachScreenLeaveTheProgramAtTheSameLevel) {
  vp.keep_screens = false;
  fx_actions().cashbook_analysis_report = fx_option_review_screen;
  const std::vector<int> cycles[] = {
      {'1', k::kEnter, 'Z', 'X'},
      {'2', k::kEnter, 'X'},
      {'3', k::kEnter, 'Z', 'X'},
      {'4', k::kEnter, 'Z', 'X'},
      // The option review in front of a report, from the reports menu.
      {'5', k::kEnter, '1', k::kEnter, 'Z', 'X', 'Q', k::kEnter},
  };
  for (const std::vector<int>& cycle : cycles) {
    std::vector<int> keys;
    for (int i = 0; i < 1000; ++i) keys.insert(keys.end(), cycle.begin(), cycle.end());
    keys.push_back(k::kEsc);
    EXPECT_EQ(run(keys).status, 0);
    const std::vector<Figures>& f = vp.figures;
    ASSERT_EQ(f.size(), keys.size());
    // The level after the first two rounds, which make what the library
    // keeps for the rest of the program.
    const std::size_t n = cycle.size();
    const Figures level = f[2 * n];
    EXPECT_EQ(level.windows, 3);
    EXPECT_EQ(level.depth, 1);
    EXPECT_EQ(level.tables, 3);
    for (std::size_t at = 2 * n; at < f.size(); at += n)
      ASSERT_EQ(f[at], level) << "screen " << char(cycle[0]) << ", round " << at / n;
    // Inside the screen the same, round after round.
    for (std::size_t at = 2 * n + 2; at < f.size(); at += n)
      ASSERT_EQ(f[at], f[2 * n + 2]) << "screen " << char(cycle[0]) << ", round " << at / n;
  }
}

}  // namespace
}  // namespace fxtest
