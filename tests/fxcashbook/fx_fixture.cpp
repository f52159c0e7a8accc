// The cashbook test fixture: the scripted keyboard, the small books made
// with the library, and the run of the whole program.
#include "fx_fixture.h"
#include "tests/support/scratch_dir.h"

#include <cstring>
#include <map>

namespace fxtest {

namespace {

FxTest* g_active = nullptr;

using dbfbytes::Field;

const std::vector<Field> kFcb1 = {{"OPTION", 'N', 1},   {"YOURN", 'C', 15},  {"FROM_ACC", 'N', 3},
                                  {"TO_ACC", 'N', 3},   {"FROM_PER", 'N', 2}, {"TO_PER", 'N', 2},
                                  {"PAGE", 'N', 2},     {"PAUSE", 'N', 1},    {"REPTYPE", 'N', 1}};
// The order here is the order of the bytes in a record and of the values in sample_books. With the
// deletion flag the widths add up to 77 bytes.
const std::vector<Field> kFcb2 = {
    {"REFERENCE", 'C', 6}, {"CB_NO", 'N', 2},     {"DATE", 'D', 8},     {"PERIOD", 'N', 2},
    {"DETAILS", 'C', 15},  {"RECDCURR", 'N', 10, 2}, {"RECD", 'N', 9, 2}, {"PAIDCURR", 'N', 10, 2},
    {"PAID", 'N', 9, 2},   {"NL_NO", 'N', 3},     {"BANK_REC", 'N', 2}};
const std::vector<Field> kFcb3 = {{"ALLNAMES", 'C', 15}, {"CASHB_NO", 'N', 2}, {"NOMINAL_NO", 'N', 3}};

// A name other than these three makes at() throw std::out_of_range.
const std::vector<Field>& fields_for(const std::string& table) {
  static const std::map<std::string, const std::vector<Field>*> all = {
      {"FCB1", &kFcb1}, {"FCB2", &kFcb2}, {"FCB3", &kFcb3}};
  return *all.at(table);
}

void write_table(const std::string& name, const std::vector<Record>& records) {
  const std::vector<Field>& fields = fields_for(name);
  std::string bytes = dbfbytes::head(fields, static_cast<std::uint32_t>(records.size()), 126, 12, 24);
  for (const Record& r : records) bytes += dbfbytes::record(fields, r);
  // The dBase end-of-file mark, which follows the last record.
  bytes += '\x1A';
  testfiles::write_file(name + ".DBF", bytes);
}

}  // namespace

int ScriptPlatform::read_key() {
  // The address of this local stands for the stack position, so reads at the same menu depth can
  // be compared for stack growth. Being volatile and added to the result as 0 keeps it a real
  // variable.
  volatile char marker = 0;
  Figures f = FxTest::figures_now();
  f.stack = reinterpret_cast<std::uintptr_t>(&marker);
  // Recorded only while there is reserved room, since growing the vector would itself change the
  // heap figure. Reads beyond the room go unrecorded.
  if (figures.size() < figures.capacity()) figures.push_back(f);
  // The screen is copied after the figures are taken, so memory used for this copy is not in this
  // read's heap figure.
  if (keep_screens) {
    Shot s;
    s.cells = cells();
    s.cursor_row = cursor_row();
    s.cursor_col = cursor_col();
    s.cursor_visible = cursor_visible();
    shots.push_back(s);
  }
  // Called after the recording and before the check for keys, so the number it gets can equal the
  // script's length when no key is left.
  if (before_key) before_key(next_key);
  if (next_key >= script.size()) {
    ADD_FAILURE() << "the program read a key but the script had none left\n" << screen_text();
    // Some key would have to be returned here, and the program could go on asking for ever; the
    // throw breaks out of it.
    throw std::runtime_error("out of keys");
  }
  const int k = script[next_key++];
  return k + marker;
}

Books sample_books() {
  Books b;
  b.option = {"1", "A N OTHER", "1", "999", "1", "12", "23", "0", "0"};
  // The references are stored as 3, 1, 4, 2, so reading in file order cannot pass for reading by
  // an index. In each pair of amounts the second is the first divided by 1.15: 1200.00 gives
  // 1043.48. Account 300 has no entry among the names.
  b.transactions = {
      {"000003", "2", "20260212", "2", "Hotel bill", "0.00", "0.00", "450.00", "391.30", "200", "0"},
      {"000001", "1", "20260105", "1", "Fees received", "1200.00", "1043.48", "0.00", "0.00", "100",
       "1"},
      {"000004", "1", "20260301", "3", "Bank charge", "0.00", "0.00", "12.50", "10.87", "300", "0"},
      {"000002", "1", "20260110", "1", "Taxi", "0.00", "0.00", "35.00", "30.43", "200", "2"},
  };
  b.names = {
      {"Main account", "1", "0"},
      {"Sales", "0", "100"},
      {"Travel", "0", "200"},
      {"Euro account", "2", "0"},
  };
  return b;
}

void write_books(const Books& b) {
  write_table("FCB1", {b.option});
  write_table("FCB2", b.transactions);
  write_table("FCB3", b.names);
  d4start();
  const struct {
    const char* table;
    std::vector<std::pair<const char*, const char*>> indexes;
  } made[] = {
      {"FCB1", {{"FCBIND1", "OPTION"}}},
      {"FCB2", {{"FCBIND2", "REFERENCE"}, {"FCBIND3", "CB_NO"}, {"FCBIND4", "NL_NO"}}},
      {"FCB3", {{"FCBIND5", "ALLNAMES"}, {"FCBIND6", "CASHB_NO"}, {"FCBIND7", "NOMINAL_NO"}}},
  };
  // An index is created without naming its table, so each table is opened just before its own
  // indexes are made. A failed ASSERT leaves only this function, and SetUp carries on after the
  // call.
  for (const auto& t : made) {
    ASSERT_GE(d4open_table(t.table), 0) << t.table;
    for (const auto& [name, key] : t.indexes) ASSERT_GE(i4create_file(name, key, 0), 0) << name;
  }
  // The program's own start-up has to open the books, so nothing may stay open here.
  d4close_every();
}

std::vector<std::string> stored_records(const std::string& file) {
  return dbfbytes::records(testfiles::read_file(file));
}

std::vector<std::string> fields_of(const std::string& table, const std::string& stored) {
  std::vector<std::string> out;
  // Starts at 1 to skip the deletion flag. For FCB3 the fields then begin at 1, 16 and 18.
  std::size_t at = 1;
  for (const Field& f : fields_for(table)) {
    out.push_back(stored.substr(at, static_cast<std::size_t>(f.width)));
    at += static_cast<std::size_t>(f.width);
  }
  return out;
}

void FxTest::SetUp() {
  // The scratch directory comes first because write_books writes to the current directory.
  ASSERT_TRUE(scratch_.make("fxcashbook_test"));
  dir_ = scratch_.path();
  w4reset_system();
  previous_ = dbkit::platform::set_platform(&vp);
  g_active = this;
  fx_actions() = fx_default_actions();
  write_books(sample_books());
}

void FxTest::TearDown() {
  fx_actions() = fx_default_actions();
  // The tables are closed before their directory is removed, and the former platform is put back
  // because vp is destroyed with the fixture.
  d4close_every();
  g_active = nullptr;
  dbkit::platform::set_platform(previous_);
  w4reset_system();
  scratch_.remove();
}

FxTest::Outcome FxTest::run(const std::vector<int>& keys) {
  vp.script = keys;
  vp.next_key = 0;
  vp.shots.clear();
  vp.figures.clear();
  // Room for every read ahead, so that keeping them allocates nothing while
  // the heap is measured.
  vp.figures.reserve(keys.size() + 16);
  if (vp.keep_screens) vp.shots.reserve(keys.size() + 16);
  // Each run starts as a fresh process would (the leave key ends the
  // program with its menu's windows still defined).
  w4reset_system();
  const Outcome o = run_to_end(fxcashbook_main);
  // Keys left over mean that the program ended earlier than the script expected, which counts as a
  // failure even if the status is right.
  EXPECT_EQ(vp.keys_left(), 0u) << "keys were not read";
  return o;
}

Figures FxTest::figures_now() {
  // The stack field stays 0 here; read_key fills it in from its own frame.
  Figures f;
  f.windows = records_in_use(w4window_table());
  f.items = records_in_use(w4item_table());
  f.fields = records_in_use(w4field_table());
  f.window_table = h4count(w4window_table());
  f.item_table = h4count(w4item_table());
  f.field_table = h4count(w4field_table());
  f.depth = n4run_depth();
  f.heap = mallinfo2().uordblks;
  // Only table numbers 0 to 31 are looked at; a table open under a higher number would not be
  // counted.
  for (std::int16_t t = 0; t < 32; ++t)
    if (d4table(t)) ++f.tables;
  f.descriptors = open_descriptors();
  return f;
}

}  // namespace fxtest
