// `dbktool export invledger|fxcashbook [DIR] [--currency CODE]`: a
// program's books as a plain-text accounting journal on standard output in
// UTF-8, one balanced transaction for each live record of the transaction
// table, so that `ledger -f - bal` shows every account's balance as the
// program's own reports do. The tables are opened for reading only; every
// record is checked first and a record that cannot be written exactly (a
// blank or impossible date, an amount that is not a number of hundredths)
// fails the command with its number, with nothing written.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "dbkit/platform/directory.h"
#include "dbkit/platform/file_io.h"
#include "dbkit/table/d4.h"
#include "tools/dbktool.h"
#include "tools/encoding.h"
#include "tools/journal.h"
#include "tools/open_table.h"

namespace fio = dbkit::platform;

namespace {

// Holds the whole journal in memory and prints it as the last step. cmd_export reads the names
// table into Accounts, then walks the transaction table once, building the body and adding the
// account numbers it meets, so the declarations that stand ahead of the body can be made once it
// is known. A faulty field does not stop the walk: the readers add it to the shared Problems, and
// a count above zero keeps the journal from being printed. Names must be read before transactions,
// because the first entry for a number is the one kept.
constexpr const char* kUsage = "export invledger|fxcashbook [DIR] [--currency CODE]";
constexpr const char* kSterling = "GBP";
// Faulty records named one by one before the rest are only counted.
constexpr std::size_t kProblemsShown = 20;

// Works in DIR for the command and goes back afterwards.
struct InFolder {
  // An empty `previous` means there is nothing to undo, either because no folder was given or
  // because the change failed. The caller has to look at `problem` before opening tables.
  std::string previous, problem;
  explicit InFolder(const std::string& dir) {
    if (dir.empty()) return;
    previous = fio::current_directory();
    const int r = fio::change_directory(dir);
    if (r < 0) {
      problem = "cannot work in " + dir + ": " + fio::error_text(r);
      previous.clear();
    }
  }
  ~InFolder() {
    if (!previous.empty()) fio::change_directory(previous);
  }
  // A copy would change the folder back when it is destroyed, while the first object still counts
  // on working in DIR.
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
};

// What went wrong, by file and record.
struct Problems {
  // Holds the first kProblemsShown faults while `count` goes on counting, so the difference is the
  // number left unnamed: 25 faults give 20 lines and "and 5 more faults".
  std::vector<std::string> lines;
  std::size_t count = 0;
  void add(const std::string& line) {
    if (++count <= kProblemsShown) lines.push_back(line);
  }
  void add(const std::string& file, std::int32_t record, const std::string& field,
           const std::string& why) {
    add(file + " record " + std::to_string(record) + ": " + field + ": " + why);
  }
};

// One table of the books, open for reading, and its fields by name as
// views of the record buffer.
struct BooksTable {
  OpenTable open;
  std::string file;
  int page = 437;
  explicit BooksTable(const std::string& name)
      : open(u4complete_name(name.c_str(), ".DBF"), true),
        file(u4complete_name(name.c_str(), ".DBF")) {
    // A code page of 0 leaves the 437 set above in place. The byte is looked up by file name, and
    // this runs before the caller has tested open.table.
    const int page_of = code_page_of(table_language_byte(file));
    if (page_of != 0) page = page_of;
  }
  struct Field {
    // Null marks a field that was not found. Otherwise it points into the record buffer, so
    // bytes() shows whichever record was read last and must be taken again after each step.
    const char* at = nullptr;
    std::size_t width = 0;
    std::string_view bytes() const { return {at, width}; }
  };
  // The field `name`, or a problem added.
  Field field(const char* name, Problems& problems) {
    Field f;
    // f4ref is given a name and no table, so this table has to be the current one before the
    // lookup.
    d4current(open.table);
    const std::int32_t ref = f4ref(name);
    if (ref < 0) {
      problems.add(file + " has no field " + name);
      return f;
    }
    f.at = f4data_at(ref);
    f.width = static_cast<std::size_t>(f4width_of(ref));
    return f;
  }
  // The first byte of a dBASE record is its deletion mark. Anything but a space counts as deleted
  // here.
  bool deleted() const { return d4record_buffer(open.table)[0] != ' '; }
};

// The reading of one record's fields, each failure added to the problems.
struct RecordReader {
  // A failed reading still returns a value, so the result alone does not show the fault: callers
  // compare problems.count before and after. `record` must be set for each record first, or faults
  // are reported under the wrong number.
  BooksTable& table;
  Problems& problems;
  std::int32_t record = 0;
  // Amounts are kept as whole hundredths in 64-bit integers, so the subtractions made for the
  // postings are exact, with none of the rounding of floating point.
  std::int64_t cents(const BooksTable::Field& f, const char* name) {
    std::int64_t v = 0;
    std::string why;
    if (!journal_cents(f.bytes(), v, why)) problems.add(table.file, record, name, why);
    return v;
  }
  std::int64_t whole(const BooksTable::Field& f, const char* name) {
    std::int64_t v = 0;
    std::string why;
    if (!journal_whole(f.bytes(), v, why)) problems.add(table.file, record, name, why);
    return v;
  }
  std::string date(const BooksTable::Field& f) {
    std::string iso, why;
    if (!journal_date(f.bytes(), iso, why)) problems.add(table.file, record, "DATE", why);
    return iso;
  }
  std::string text(const BooksTable::Field& f) { return journal_text(f.bytes(), table.page); }
};

// Walks the live records of the table in record order; false when a read
// failed (added to the problems).
template <typename Each>
bool walk(BooksTable& t, Problems& problems, Each each) {
  // d4first, d4step and d4record_number take no table and work on the current one, so a callback
  // must not leave another table current.
  d4current(t.open.table);
  int r = d4first();
  while (r == kD4Done || r == kD4AtStart) {
    if (!t.deleted()) each(d4record_number());
    r = d4step(1);
  }
  // The loop ends on any other code. A negative one is a failed read; the rest mean the end of the
  // table, which is success. The callers here ignore the result and go by the problem count.
  if (r < 0) {
    problems.add("reading " + t.file + " failed after record " +
                 std::to_string(d4record_number()));
    return false;
  }
  return true;
}

// `digits` is a minimum width filled with zeros: ("Nominal:", 3, 7) gives "Nominal:007", and a
// longer number is written in full. The buffer has room for the prefixes used here and any 64-bit
// number.
std::string account(const char* prefix, int digits, std::int64_t number) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%0*lld", prefix, digits, static_cast<long long>(number));
  return text;
}

// Names of accounts by number (the first live name record of each number);
// numbers used by the transactions get an entry with an empty name.
struct Accounts {
  // Being ordered maps, they give the declarations in rising account number, whatever the order of
  // the records.
  std::map<std::int64_t, std::string> cash, nominal;
};

// Reads the names table: each live record names the cashbook of its
// cashbook number and the nominal account of its nominal number (0 names
// neither).
void read_names(const char* table, const char* name_field, const char* cash_field,
                const char* nominal_field, Accounts& accounts, Problems& problems) {
  BooksTable t(table);
  if (t.open.table < 0) {
    problems.add(OpenTable::failure(t.file));
    return;
  }
  const auto name = t.field(name_field, problems);
  const auto cash = t.field(cash_field, problems);
  const auto nominal = t.field(nominal_field, problems);
  // field() has already added a problem for each missing field, so returning is enough.
  if (!name.at || !cash.at || !nominal.at) return;
  RecordReader rd{t, problems};
  walk(t, problems, [&](std::int32_t record) {
    rd.record = record;
    const std::string n = rd.text(name);
    // Both numbers are read before the test for an empty name, so a faulty number is reported even
    // on a record without a name.
    const std::int64_t c = rd.whole(cash, cash_field);
    const std::int64_t l = rd.whole(nominal, nominal_field);
    if (n.empty()) return;
    // emplace leaves an existing entry alone, which is what makes the first live name win.
    if (c != 0) accounts.cash.emplace(c, n);
    if (l != 0) accounts.nominal.emplace(l, n);
  });
}

void declare(std::string& out, const std::map<std::int64_t, std::string>& names,
             const char* prefix, int digits) {
  for (const auto& [number, name] : names) journal_account(out, account(prefix, digits, number), name);
}

// The transactions of the ledger's books.
std::string ledger_transactions(Accounts& accounts, Problems& problems, std::size_t& count) {
  BooksTable t("INVEST2");
  if (t.open.table < 0) {
    problems.add(OpenTable::failure(t.file));
    return {};
  }
  const auto ref = t.field("REF", problems), cashbook = t.field("CASHBOOK", problems),
             stockno = t.field("STOCKNO", problems), date = t.field("DATE", problems),
             details = t.field("DETAILS", problems), stockout = t.field("STOCKOUT", problems),
             received = t.field("RECEIVED", problems), stockin = t.field("STOCKIN", problems),
             paid = t.field("PAID", problems), nl = t.field("NL_NO", problems),
             bank = t.field("BANK_REC", problems);
  // The command gets here only with no problems so far, so a count now means a missing field,
  // whose null view must not be read.
  if (problems.count) return {};
  std::string out;
  // A rough guess at the bytes for each record, to save regrowing the string. The text may run
  // past it.
  out.reserve(static_cast<std::size_t>(d4record_count()) * 200);
  RecordReader rd{t, problems};
  walk(t, problems, [&](std::int32_t record) {
    rd.record = record;
    // Remembers the count so that one faulty record is skipped while the later ones are still
    // checked and reported.
    const std::size_t before = problems.count;
    const std::string when = rd.date(date);
    const std::int64_t cb = rd.whole(cashbook, "CASHBOOK"), nominal = rd.whole(nl, "NL_NO"),
                       stock = rd.whole(stockno, "STOCKNO"), in = rd.whole(stockin, "STOCKIN"),
                       out_units = rd.whole(stockout, "STOCKOUT"),
                       reconciled = rd.whole(bank, "BANK_REC");
    const std::int64_t rec = rd.cents(received, "RECEIVED"), pd = rd.cents(paid, "PAID");
    // Tested after the date and all the numbers have been read, so a record with several faults
    // has each of them listed, and nothing of it reaches `out`.
    if (problems.count != before) return;
    ++count;
    journal_head(out, when, reconciled > 0, rd.text(ref), rd.text(details));
    if (stock != 0) journal_tag(out, "stock", account("", 2, stock));
    if (in != 0) journal_tag(out, "bought", std::to_string(in));
    if (out_units != 0) journal_tag(out, "sold", std::to_string(out_units));
    // The postings carry only the difference. With 100.00 received and 30.00 paid they show 70.00,
    // and these tags are what keeps the two amounts.
    if (rec != 0 && pd != 0) {
      journal_tag(out, "received", journal_amount(rec));
      journal_tag(out, "paid", journal_amount(pd));
    }
    journal_tag(out, "bank_rec", std::to_string(reconciled));
    // The second posting is the first with its sign turned, so the transaction sums to zero: 25.00
    // paid and nothing received gives -25.00 to the cashbook and 25.00 to the nominal account.
    journal_posting(out, account("Cashbook:", 2, cb), rec - pd, kSterling);
    journal_posting(out, account("Nominal:", 2, nominal), pd - rec, kSterling);
    out += '\n';
    // Adds the number if the names table had none for it and otherwise keeps the name found. This
    // also covers account 0, which read_names leaves out, so each account posted to is declared.
    accounts.cash.emplace(cb, "");
    accounts.nominal.emplace(nominal, "");
  });
  return out;
}

// The transactions of the cashbook's books, the foreign amounts in
// `currency`.
std::string cashbook_transactions(const std::string& currency, Accounts& accounts,
                                  Problems& problems, std::size_t& count) {
  BooksTable t("FCB2");
  if (t.open.table < 0) {
    problems.add(OpenTable::failure(t.file));
    return {};
  }
  const auto ref = t.field("REFERENCE", problems), cashbook = t.field("CB_NO", problems),
             date = t.field("DATE", problems), period = t.field("PERIOD", problems),
             details = t.field("DETAILS", problems), recdcurr = t.field("RECDCURR", problems),
             recd = t.field("RECD", problems), paidcurr = t.field("PAIDCURR", problems),
             paid = t.field("PAID", problems), nl = t.field("NL_NO", problems),
             bank = t.field("BANK_REC", problems);
  if (problems.count) return {};
  std::string out;
  out.reserve(static_cast<std::size_t>(d4record_count()) * 280);
  RecordReader rd{t, problems};
  walk(t, problems, [&](std::int32_t record) {
    rd.record = record;
    const std::size_t before = problems.count;
    const std::string when = rd.date(date);
    const std::int64_t cb = rd.whole(cashbook, "CB_NO"), nominal = rd.whole(nl, "NL_NO"),
                       per = rd.whole(period, "PERIOD"), cleared = rd.whole(bank, "BANK_REC");
    const std::int64_t rc = rd.cents(recdcurr, "RECDCURR"), rs = rd.cents(recd, "RECD"),
                       pc = rd.cents(paidcurr, "PAIDCURR"), ps = rd.cents(paid, "PAID");
    if (problems.count != before) return;
    ++count;
    journal_head(out, when, cleared > 0, rd.text(ref), rd.text(details));
    journal_tag(out, "period", std::to_string(per));
    journal_tag(out, "bank_rec", std::to_string(cleared));
    // Tested for each currency by itself, since a record may both receive and pay in one of them
    // and not in the other.
    if (rc != 0 && pc != 0) {
      journal_tag(out, "recdcurr", journal_amount(rc));
      journal_tag(out, "paidcurr", journal_amount(pc));
    }
    if (rs != 0 && ps != 0) {
      journal_tag(out, "recd", journal_amount(rs));
      journal_tag(out, "paid", journal_amount(ps));
    }
    // The prefixes and widths must be the same as in the declare calls of cmd_export, or the
    // declared accounts would not be the ones posted to. This program spells CashBook with a
    // capital B and gives nominal numbers three digits.
    const std::string book = account("CashBook:", 2, cb), other = account("Nominal:", 3, nominal);
    // The foreign and sterling amounts are balanced separately, as a journal sums each commodity
    // by itself. 130.00 foreign and 100.00 sterling received give the book both amounts and the
    // nominal account both negated.
    journal_posting(out, book, rc - pc, currency);
    journal_posting(out, book, rs - ps, kSterling);
    journal_posting(out, other, pc - rc, currency);
    journal_posting(out, other, ps - rs, kSterling);
    out += '\n';
    accounts.cash.emplace(cb, "");
    accounts.nominal.emplace(nominal, "");
  });
  return out;
}

int cmd_export(const std::vector<std::string>& args) {
  std::vector<std::string> words;
  std::string currency;
  bool currency_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--currency") {
      if (i + 1 >= args.size()) return dbktool_usage(kUsage);
      // Takes the next word whatever it looks like; journal_commodity_ok judges it further down.
      currency = args[++i];
      currency_given = true;
    } else if (args[i].rfind("--", 0) == 0) {
      return dbktool_usage(kUsage);
    } else {
      words.push_back(args[i]);
    }
  }
  if (words.empty() || words.size() > 2) return dbktool_usage(kUsage);
  const std::string& program = words[0];
  if (program != "invledger" && program != "fxcashbook") {
    // The result of dbktool_fail is dropped here: it is called for its message, and the command
    // returns the usage code instead.
    dbktool_fail("no books are known for \"" + program + "\": invledger or fxcashbook");
    return kDbktoolUsage;
  }
  if (currency_given && program != "fxcashbook") {
    dbktool_fail("--currency is for the cashbook's foreign amounts (export fxcashbook)");
    return kDbktoolUsage;
  }
  // Goes by the flag and not by an empty string, so an empty code given on the command line is
  // checked and not replaced by the default.
  if (!currency_given) currency = "FX";
  if (!journal_commodity_ok(currency)) {
    dbktool_fail("--currency " + currency + ": a currency code is 1 to 10 letters");
    return kDbktoolUsage;
  }
  if (currency == kSterling) {
    dbktool_fail("--currency GBP would add the foreign amounts to the sterling ones");
    return kDbktoolUsage;
  }

  // Must come before the first table is opened, as the tables are named without a folder, and it
  // lasts until the command returns. The tables are local to the functions called below, so they
  // are gone before the folder changes back.
  InFolder folder(words.size() == 2 ? words[1] : "");
  if (!folder.problem.empty()) return dbktool_fail(folder.problem);
  Problems problems;
  Accounts accounts;
  std::size_t count = 0;
  std::string body, head;
  if (program == "invledger") {
    read_names("INVEST3", "ALLNAMES", "CASHBOOK", "NL_NO", accounts, problems);
    // The transactions are not read once the names table has shown a fault, so the faults reported
    // come from one table at a time.
    if (!problems.count) body = ledger_transactions(accounts, problems, count);
    head =
        "; The books of invledger, exported by dbktool: one transaction for each\n"
        "; record of INVEST2.DBF in record order, records marked deleted left out.\n"
        "; Cashbook:NN takes RECEIVED minus PAID and Nominal:NN the opposite, in GBP;\n"
        "; a transaction whose BANK_REC is above 0 is cleared (*).\n";
  } else {
    read_names("FCB3", "ALLNAMES", "CASHB_NO", "NOMINAL_NO", accounts, problems);
    if (!problems.count) body = cashbook_transactions(currency, accounts, problems, count);
    head =
        "; The books of fxcashbook, exported by dbktool: one transaction for each\n"
        "; record of FCB2.DBF in record order, records marked deleted left out.\n"
        "; CashBook:NN takes RECDCURR minus PAIDCURR in " + currency +
        " and RECD minus PAID in GBP,\n"
        "; Nominal:NNN the opposite; a transaction whose BANK_REC is above 0 is\n"
        "; cleared (*).\n";
  }
  if (problems.count) {
    for (const std::string& line : problems.lines) dbktool_fail(line);
    if (problems.count > problems.lines.size())
      dbktool_fail("and " + std::to_string(problems.count - problems.lines.size()) +
                   " more faults");
    return dbktool_fail("nothing was exported");
  }
  // The count is known only after the walk, so this line is added to the head last.
  head += "; " + std::to_string(count) + (count == 1 ? " transaction.\n\n" : " transactions.\n\n");
  if (program == "invledger") {
    // Done after the walk, when the maps also hold the numbers that only transactions use.
    declare(head, accounts.cash, "Cashbook:", 2);
    declare(head, accounts.nominal, "Nominal:", 2);
  } else {
    declare(head, accounts.cash, "CashBook:", 2);
    declare(head, accounts.nominal, "Nominal:", 3);
  }
  head += '\n';
  // The first output of the export. Each check lies before this point, so a fault leaves standard
  // output empty.
  dbktool_print(head);
  dbktool_print(body);
  return kDbktoolOk;
}

}  // namespace

// cmd_export is local to this file, so the pointer handed over here is the way the rest of the
// tool reaches it.
void dbktool_register_export() {
  dbktool_register(
      {"export", "invledger|fxcashbook [DIR] [--currency CODE]",
       "Writes the program's books in DIR (default: the current folder) to\n"
       "standard output as a journal in UTF-8 that ledger and hledger read\n"
       "without options (ledger -f - bal). One transaction for each record of\n"
       "INVEST2 (FCB2), in record order; records marked deleted are left out.\n"
       "It is dated DATE, REF (REFERENCE) is its code and DETAILS its payee,\n"
       "cleared (*) when BANK_REC is above 0, with its other fields as tags\n"
       "(BANK_REC is the tag bank_rec).\n"
       "Ledger books: Cashbook:NN takes RECEIVED minus PAID and Nominal:NN the\n"
       "opposite, in GBP; STOCKNO, STOCKIN and STOCKOUT are the tags stock,\n"
       "bought and sold. Cashbook books: CashBook:NN takes RECDCURR minus\n"
       "PAIDCURR in the currency CODE (default FX) and RECD minus PAID in GBP,\n"
       "Nominal:NNN the opposite; PERIOD is the tag period. A record that\n"
       "both receives and pays keeps the two amounts as tags too. Names from\n"
       "INVEST3 (FCB3) are comments under the accounts' declarations. A \")\"\n"
       "in REF and a \";\" in DETAILS are written as their full-width forms.\n"
       "A blank or impossible date, or an amount that is not a number of\n"
       "hundredths, fails the command with the record's number and nothing is\n"
       "written. Example:\n"
       "  dbktool export fxcashbook --currency USD | ledger -f - bal\n",
       &cmd_export});
}
