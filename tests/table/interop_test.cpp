// Interoperability with dBASE III tools written elsewhere (Debian's
// python3-dbfread and python3-dbf): a table written, appended, packed and
// closed here reads back field for field there, and a table made there
// opens and reads correctly here.
#include <sys/wait.h>

#include <cstdio>

#include "d4_fixture.h"
#include "dbkit/table/date.h"

namespace {

using d4test::table_bytes;
using d4test::write_file;

constexpr const char* kPython = "/usr/bin/python3";

// Runs a Python script file; its standard output, or nullopt when it failed.
bool run_python(const std::string& script, const std::string& args, std::string& out) {
  // Written to the current directory, which is also where the scripts look for the tables the
  // tests pass by bare file name.
  write_file("script.py", script);
  // Standard error joins the output, so a Python traceback ends up in the text that the assertions
  // print on failure. It also means that a warning from Python would break the exact comparisons
  // of the output.
  std::string cmd = std::string(kPython) + " script.py " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return false;
  char buf[4096];
  out.clear();
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose gives a wait status, not an exit code, so it is taken apart as after waitpid. A script
  // that raises exits non-zero and counts as failed, as does one ended by a signal.
  int status = pclose(p);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class InteropTest : public d4test::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    std::string out;
    // Both modules are imported in one script, so a machine with only one of them, or without
    // Python, skips each test here instead of failing it.
    if (!run_python("import dbfread, dbf\n", "", out))
      GTEST_SKIP() << kPython << " cannot import dbfread and dbf: " << out;
  }
};

TEST_F(InteropTest, WrittenHereReadsBackWithDbfread) {
  write_file("LEDGER.DBF", table_bytes({{"NAME", 'C', 12},
                                        {"AMOUNT", 'N', 10, 2},
                                        {"WHEN", 'D', 8},
                                        {"PAID", 'L', 1},
                                        {"UNITS", 'N', 6}}));
  ASSERT_GE(d4open_table("LEDGER"), 0);
  std::int32_t name = f4ref("NAME"), amount = f4ref("AMOUNT"), when = f4ref("WHEN"),
               paid = f4ref("PAID"), units = f4ref("UNITS");
  // The values sit at edges: 999999 fills the six places of UNITS, 18991231 lies before 1900,
  // 20000229 is the leap day of a century year, and the second date is blank. PAID takes T, F, N
  // and ?, of which the reader must turn F and N into False.
  struct Row {
    const char* name;
    double amount;
    const char* date;
    const char* paid;
    int units;
  } rows[] = {
      {"Smith", 12.5, "19911231", "T", 10},  {"Jones", -3.25, "        ", "F", -4},
      {"Brown", 1000, "20000229", "?", 0},   {"Green", 0.01, "18991231", "T", 999999},
      {"Black", 99.99, "20260704", "N", 7},
  };
  for (const Row& r : rows) {
    f4put_text(name, r.name);
    f4put_double(amount, r.amount);
    // The blank day is the starting value, so the variable is defined even if the conversion
    // stores nothing. The all-space date of Jones has to come back as None.
    double day = kC4BlankDay;
    c4date_to_day_number(r.date, &day);
    f4put_double(when, day);
    f4put_text(paid, r.paid);
    f4put_double(units, r.units);
    ASSERT_EQ(d4add_record(), 0);
  }
  // Record 2 rewritten, record 3 removed by the pack.
  ASSERT_EQ(d4move_to(2), 0);
  f4put_text(name, "Jones & Co");
  f4put_double(amount, -3.5);
  ASSERT_EQ(d4write_record(2), 0);
  // Marking only flags the record; the pack takes it out and moves the later ones up. Brown
  // disappears, Green becomes record 3 and the header count drops from 5 to 4.
  ASSERT_EQ(d4mark_deleted(3), 0);
  ASSERT_EQ(d4pack_deleted(), 0);
  // The table is closed before Python opens the file, so the script sees the finished header and
  // records, not a state still held in memory.
  ASSERT_EQ(d4close_current(), 0);

  // Strict decoding makes a byte outside the table's character set raise an error instead of being
  // replaced. Iterating the table gives the live records; the marked ones would show up in
  // t.deleted, which must be empty after the pack.
  const char* script = R"(import dbfread, sys
t = dbfread.DBF(sys.argv[1], char_decode_errors='strict')
print(t.header.numrecords, t.header.year, t.header.month, t.header.day, len(t.fields))
for f in t.fields:
    print(f.name, f.type, f.length, f.decimal_count)
for r in t:
    v = list(r.values())
    print('%s|%s|%s|%r|%r' % (v[0], '%.2f' % v[1], v[2].isoformat() if v[2] else None, v[3], v[4]))
print('deleted', len(t.deleted))
)";
  std::string out;
  ASSERT_TRUE(run_python(script, "LEDGER.DBF", out)) << out;
  // The first line holds 4 records, the header date and 5 fields. The year is stored as an offset
  // from 1900, so 126 7 4 is 4 July 2026, and the match depends on the test clock being fixed.
  // UNITS prints as an integer because it has no decimals.
  EXPECT_EQ(out,
            "4 126 7 4 5\n"
            "NAME C 12 0\nAMOUNT N 10 2\nWHEN D 8 0\nPAID L 1 0\nUNITS N 6 0\n"
            "Smith|12.50|1991-12-31|True|10\n"
            "Jones & Co|-3.50|None|False|-4\n"
            "Green|0.01|1899-12-31|True|999999\n"
            "Black|99.99|2026-07-04|False|7\n"
            "deleted 0\n");
}

TEST_F(InteropTest, MadeByPythonDbfOpensHere) {
  // The delete call only marks the second record, so the file still holds three. None is written
  // once for a date and once for a logical, giving the blank forms that are read below.
  const char* script = R"(import dbf, datetime
t = dbf.Table('made.dbf', 'NAME C(12); AMOUNT N(10,2); WHEN D; PAID L; NOTE C(30)', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Smith', 12.5, datetime.date(1991, 12, 31), True, 'first'))
t.append(('Jones', -3.25, None, False, ''))
t.append(('Brown', 1000, datetime.date(2000, 2, 29), None, 'x' * 30))
dbf.delete(t[1])
t.close()
)";
  std::string out;
  ASSERT_TRUE(run_python(script, "", out)) << out;
  ASSERT_GE(d4open_table("made"), 0) << "found although written in lower case";
  // Records marked deleted count too.
  EXPECT_EQ(d4record_count(), 3);
  D4Table* t = current();
  ASSERT_EQ(t->field_count, 5);
  struct Expect {
    const char* name;
    char type;
    int width, decimals;
  } fields[] = {{"NAME", 'C', 12, 0}, {"AMOUNT", 'N', 10, 2}, {"WHEN", 'D', 8, 0},
                {"PAID", 'L', 1, 0}, {"NOTE", 'C', 30, 0}};
  for (const Expect& e : fields) {
    std::int32_t f = f4ref(e.name);
    ASSERT_GE(f, 0) << e.name;
    EXPECT_EQ(f4type_of(f), e.type) << e.name;
    EXPECT_EQ(f4width_of(f), e.width) << e.name;
    EXPECT_EQ(f4decimals_of(f), e.decimals) << e.name;
  }
  std::int32_t name = f4ref("NAME"), amount = f4ref("AMOUNT"), when = f4ref("WHEN"),
               paid = f4ref("PAID"), note = f4ref("NOTE");
  ASSERT_EQ(d4first(), 0);
  // Text comes back at full field width: five letters and seven spaces for C(12).
  EXPECT_STREQ(f4as_text(name), "Smith       ");
  EXPECT_DOUBLE_EQ(f4as_double(amount), 12.5);
  // Dates read as Julian day numbers; 2448622 is 31 December 1991.
  EXPECT_EQ(f4as_double(when), 2448622.0);
  EXPECT_EQ(f4as_logical(paid), 1);
  EXPECT_EQ(std::string(f4as_text(note)), "first" + std::string(25, ' '));
  EXPECT_EQ(d4is_deleted(), 0);
  // Stepping does not pass over the deleted record, so Jones is still reached and readable, with
  // the mark reported separately.
  ASSERT_EQ(d4step(1), 0);
  EXPECT_EQ(d4is_deleted(), 1);
  EXPECT_DOUBLE_EQ(f4as_double(amount), -3.25);
  EXPECT_EQ(f4as_double(when), kC4BlankDay);
  EXPECT_EQ(f4as_logical(paid), 0);
  ASSERT_EQ(d4step(1), 0);
  EXPECT_DOUBLE_EQ(f4as_double(amount), 1000);
  EXPECT_STREQ(f4as_text(when), "20000229");
  // An unset logical reads as 0, the same as false.
  EXPECT_EQ(f4as_logical(paid), 0);
  EXPECT_EQ(std::string(f4as_text(note)), std::string(30, 'x'));
  EXPECT_EQ(d4step(1), 3);
  // Packed here, the file still reads there.
  ASSERT_EQ(d4pack_deleted(), 0);
  ASSERT_EQ(d4close_current(), 0);
  ASSERT_TRUE(run_python("import dbfread\nprint([r['NAME'] for r in dbfread.DBF('made.dbf')])\n",
                         "", out))
      << out;
  EXPECT_EQ(out, "['Smith', 'Brown']\n");
}

// Files from other writers need not look like ours: a header longer than
// its descriptors, no end-of-file byte, a stored record length that is not
// the sum of the widths, a lower-case name. Each opens, reads, takes an
// append and still reads back there.
TEST_F(InteropTest, OddFilesFromPythonDbfReadAndAppendHere) {
  const char* make = R"(import dbf, datetime
t = dbf.Table('odd.dbf', 'NAME C(8); AMOUNT N(7,2); WHEN D; OK L', dbf_type='db3')
t.open(dbf.READ_WRITE)
t.append(('Smith', 12.5, datetime.date(1991, 12, 31), True))
t.append(('Jones', -3.25, None, False))
t.close()
)";
  std::string out;
  ASSERT_TRUE(run_python(make, "", out)) << out;
  const std::string made = d4test::read_file("odd.dbf");
  // The header length is a little-endian 16-bit number at bytes 8 and 9. The casts matter: 161
  // does not fit a signed char and would come out negative.
  const std::size_t header = static_cast<unsigned char>(made[8]) |
                             (static_cast<unsigned char>(made[9]) << 8);
  ASSERT_EQ(header, 32u + 4 * 32 + 1);
  ASSERT_EQ(made.back(), '\x1A');
  // Only the record bytes, without the header and the closing end-of-file byte, so that a case can
  // put a different header in front of them.
  const std::string records = made.substr(header, made.size() - header - 1);

  struct Case {
    const char* what;
    std::string bytes;
    bool read_back_there;  // the other reader trusts the stored record length
  } cases[] = {
      {"as made, lower-case name", made, true},
      {"eight bytes more header",
       [&] {
         // The padding goes between the descriptors and the first record. The new length, 169,
         // still fits the low byte, so byte 9 can stay 0.
         std::string b = made.substr(0, header) + std::string(8, '\0') + records + "\x1A";
         b[8] = static_cast<char>(header + 8);
         return b;
       }(),
       true},
      {"no end-of-file byte", made.substr(0, made.size() - 1), true},
      {"stored record length 99",
       [&] {
         std::string b = made;
         // The widths give 1 + 8 + 7 + 8 + 1 = 25 bytes with the deletion flag, so 99 is plainly
         // wrong. Both records must still be found at the 25-byte spacing.
         b[10] = 99;
         b[11] = 0;
         return b;
       }(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove("odd.dbf");
    write_file("odd.dbf", c.bytes);
    ASSERT_GE(d4open_table("ODD"), 0);
    EXPECT_EQ(d4record_count(), 2);
    std::int32_t name = f4ref("NAME"), amount = f4ref("AMOUNT"), when = f4ref("WHEN"),
                 ok = f4ref("OK");
    // Starting from the last record checks the computed record position first, before any stepping
    // from the top could hide a wrong header or record length.
    ASSERT_EQ(d4last(), 0);
    EXPECT_STREQ(f4as_text(name), "Jones   ");
    EXPECT_DOUBLE_EQ(f4as_double(amount), -3.25);
    EXPECT_EQ(f4as_double(when), kC4BlankDay);
    EXPECT_EQ(d4step(-1), 0);
    EXPECT_STREQ(f4as_text(when), "19911231");
    EXPECT_EQ(f4as_logical(ok), 1);
    ASSERT_EQ(d4step(1), 0);
    ASSERT_EQ(d4step(1), 3);
    // The append is made from past the last record. WHEN and OK are not set, and nothing below
    // checks them for the new record.
    f4put_text(name, "Brown");
    f4put_double(amount, 7);
    ASSERT_EQ(d4add_record(), 0);
    ASSERT_EQ(d4close_current(), 0);
    const std::string after = d4test::read_file("odd.dbf");
    EXPECT_EQ(d4test::u32_at(after, 4), 3u);
    // This holds for the file that came without an end-of-file byte as well: the append leaves one
    // behind.
    EXPECT_EQ(after.back(), '\x1A');
    if (!c.read_back_there) continue;
    ASSERT_TRUE(run_python(
        "import dbfread\nprint([(r['NAME'], r['AMOUNT']) for r in dbfread.DBF('odd.dbf')])\n",
        "", out))
        << out;
    EXPECT_EQ(out, "[('Smith', 12.5), ('Jones', -3.25), ('Brown', 7.0)]\n");
  }
}

}  // namespace
