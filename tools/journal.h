// The pieces of a plain-text accounting journal as dbktool's exports write
// it, readable by `ledger` and hledger without options: exact amounts in
// hundredths read from a numeric field's stored text, whole numbers, dates,
// the free text of a table made safe for a transaction's code and payee,
// and the lines of a transaction (its head, its tags, its postings) and of
// an account's declaration with its name as a comment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The stored text of a numeric field as hundredths, exactly: blanks are 0;
// otherwise an optional sign, digits and an optional point with digits,
// between blanks. False, with `why`, for any other text (another program's
// all-stars overflow mark included), for digits past the second decimal
// that are not 0, and for a value too large to add up.
bool journal_cents(std::string_view stored, std::int64_t& cents, std::string& why);
// The stored text of a whole-number field: blanks are 0; otherwise an
// optional sign and digits (a point followed only by zeros is allowed).
bool journal_whole(std::string_view stored, std::int64_t& value, std::string& why);
// Hundredths as "-1234.56".
std::string journal_amount(std::int64_t cents);

// A stored date CCYYMMDD as "CCYY-MM-DD"; false, with `why`, for a blank
// date, one that is not eight digits, one that does not exist, and one
// outside the years `ledger` reads (1400-01-01 to 9999-12-30).
bool journal_date(std::string_view stored, std::string& iso, std::string& why);

// A character field's bytes in code page `page` (437, 850 or 1252) as
// UTF-8 without the blanks around it; a zero byte counts as a blank and the
// other control bytes are written as the characters the PC display draws
// for them, so that no byte can break a journal's line.
std::string journal_text(std::string_view bytes, int page);

// The head of a transaction: the date, "*" (cleared) when `cleared`, the
// code in parentheses (written even when empty, so that a payee starting
// with "*", "!" or "(" is not read as a mark or a code) and the payee. A
// ")" in the code and a ";" in the payee, which would end them early, are
// written as their full-width forms U+FF09 and U+FF1B. Ends with '\n'.
void journal_head(std::string& out, std::string_view iso_date, bool cleared,
                  std::string_view code, std::string_view payee);
// A tag of the transaction on a line of its own: "    ; name: value\n".
void journal_tag(std::string& out, std::string_view name, std::string_view value);
// A posting: the account, then the amount and its commodity.
void journal_posting(std::string& out, std::string_view account, std::int64_t cents,
                     std::string_view commodity);
// An account's declaration, with its name (if any) as a comment line under
// it, which leaves the account's path as it is.
void journal_account(std::string& out, std::string_view account, std::string_view name);

// Whether `code` can name a commodity in the journal unquoted: 1 to 10
// ASCII letters.
bool journal_commodity_ok(std::string_view code);
