// The programs an exported journal is checked with: the real `ledger` and
// hledger balancing a journal file, and Python's dbfread adding up the
// books' tables straight from their files; each answer as one map from
// "ACCOUNT COMMODITY" to the balance with two decimals, zero balances left
// out, so that the three can be compared as they are. A tool that is not
// installed is told apart so that a test can skip saying why.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace journaltools {

using Balances = std::map<std::string, std::string>;

// Runs a shell command; its standard output (and error, when `with_errors`)
// and whether it ended with status 0.
inline bool run_command(const std::string& command, std::string& out, bool with_errors = true) {
  FILE* p = popen((command + (with_errors ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
  out.clear();
  if (p == nullptr) return false;
  char buf[65536];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Why the tool cannot be used here, or "" when it can.
inline std::string missing(const std::string& check) {
  std::string out;
  return run_command(check, out) ? "" : check + " failed: " + out;
}
inline std::string ledger_missing() { return missing("ledger --version"); }
inline std::string hledger_missing() { return missing("hledger --version"); }
inline constexpr const char* kPython = "/usr/bin/python3";
inline std::string dbfread_missing() { return missing(std::string(kPython) + " -c 'import dbfread'"); }

inline std::string quoted(const std::string& s) { return "'" + s + "'"; }

// `ledger -f FILE bal --flat --no-total [QUERY]`, read back; false (with
// the output in `problem`) when ledger refused the file or printed a line
// this reader does not know.
inline bool ledger_balances(const std::string& file, Balances& out, std::string& problem,
                            const std::string& query = "") {
  std::string text;
  if (!run_command("ledger -f " + quoted(file) + " bal --flat --no-total " + query, text)) {
    problem = text;
    return false;
  }
  static const std::regex kLine(R"(^\s*(-?[0-9]+\.[0-9]{2}) ([A-Za-z]+)(?:\s{2,}(\S.*))?$)");
  std::istringstream in(text);
  std::string line;
  std::vector<std::pair<std::string, std::string>> pending;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, kLine)) {
      problem = "unexpected line: " + line + "\n" + text;
      return false;
    }
    pending.emplace_back(m[2], m[1]);
    if (m[3].matched) {
      for (const auto& [commodity, amount] : pending) out[m[3].str() + " " + commodity] = amount;
      pending.clear();
    }
  }
  return true;
}

// `hledger -f FILE bal --flat --no-total --layout=bare -O csv`, read back.
inline bool hledger_balances(const std::string& file, Balances& out, std::string& problem) {
  std::string text;
  if (!run_command("hledger -f " + quoted(file) +
                       " bal --flat --no-total --layout=bare -O csv",
                   text)) {
    problem = text;
    return false;
  }
  static const std::regex kRow(R"re(^"([^"]+)","([^"]+)","(-?[0-9]+\.[0-9]{2})"$)re");
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the heading row
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, kRow)) {
      problem = "unexpected row: " + line + "\n" + text;
      return false;
    }
    if (m[3] != "0.00" && m[3] != "-0.00") out[m[1].str() + " " + m[2].str()] = m[3];
  }
  return true;
}

// The balances the books in `dir` should give, added up exactly by dbfread
// from the transaction table's stored text (records marked deleted left
// out): the ledger's Cashbook:NN and Nominal:NN in GBP, or the cashbook's
// CashBook:NN and Nominal:NNN in `currency` and GBP.
inline bool dbfread_balances(const std::string& program, const std::string& dir,
                             const std::string& currency, Balances& out, std::string& problem) {
  static const char* kScript = R"(
import dbfread, os, sys
from decimal import Decimal
program, folder, currency = sys.argv[1:4]
def amount(b):
    b = b.strip()
    return Decimal(b.decode()) if b else Decimal(0)
def whole(b):
    b = b.strip()
    return int(b) if b else 0
sums = {}
def add(account, commodity, v):
    sums[(account, commodity)] = sums.get((account, commodity), Decimal(0)) + v
if program == 'invledger':
    for r in dbfread.DBF(os.path.join(folder, 'INVEST2.DBF'), raw=True):
        net = amount(r['RECEIVED']) - amount(r['PAID'])
        add('Cashbook:%02d' % whole(r['CASHBOOK']), 'GBP', net)
        add('Nominal:%02d' % whole(r['NL_NO']), 'GBP', -net)
else:
    for r in dbfread.DBF(os.path.join(folder, 'FCB2.DBF'), raw=True):
        fx = amount(r['RECDCURR']) - amount(r['PAIDCURR'])
        gbp = amount(r['RECD']) - amount(r['PAID'])
        book, other = 'CashBook:%02d' % whole(r['CB_NO']), 'Nominal:%03d' % whole(r['NL_NO'])
        add(book, currency, fx); add(book, 'GBP', gbp)
        add(other, currency, -fx); add(other, 'GBP', -gbp)
for (account, commodity), v in sorted(sums.items()):
    if v != 0:
        print('%s %s|%s' % (account, commodity, format(v, '.2f')))
)";
  std::FILE* f = std::fopen("sums.py", "w");
  if (f == nullptr) {
    problem = "cannot write sums.py";
    return false;
  }
  std::fputs(kScript, f);
  std::fclose(f);
  std::string text;
  if (!run_command(std::string(kPython) + " sums.py " + program + " " + quoted(dir) + " " +
                       currency,
                   text)) {
    problem = text;
    return false;
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t bar = line.find('|');
    if (bar == std::string::npos) {
      problem = "unexpected line: " + line;
      return false;
    }
    out[line.substr(0, bar)] = line.substr(bar + 1);
  }
  return true;
}

}  // namespace journaltools
