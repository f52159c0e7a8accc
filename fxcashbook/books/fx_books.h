// The currency cashbook's books: the references of its three tables, seven
// indexes and 23 fields, looked up once at start-up and handed to every
// screen, report and maintenance action for the whole run.
#pragma once

#include <cstdint>

struct FxBooks {
  // Tables.
  std::int16_t fcb1 = -1;  // the option record
  std::int16_t fcb2 = -1;  // transactions in currency and sterling
  std::int16_t fcb3 = -1;  // cash book and nominal names
  // Indexes: FCBIND1 on FCB1; FCBIND2 to FCBIND4 on FCB2; FCBIND5 to
  // FCBIND7 on FCB3.
  std::int16_t fcbind1 = -1, fcbind2 = -1, fcbind3 = -1, fcbind4 = -1;
  std::int16_t fcbind5 = -1, fcbind6 = -1, fcbind7 = -1;

  // FCB1 fields.
  std::int32_t option = -1, yourn = -1, from_acc = -1, to_acc = -1;
  std::int32_t from_per = -1, to_per = -1, page = -1, pause = -1, reptype = -1;
  // FCB2 fields.
  std::int32_t reference = -1, cb_no = -1, date = -1, period = -1, details = -1;
  std::int32_t recdcurr = -1, recd = -1, paidcurr = -1, paid = -1;
  std::int32_t nl_no = -1, bank_rec = -1;
  // FCB3 fields.
  std::int32_t allnames = -1, cashb_no = -1, nominal_no = -1;
};

// Start-up step 3: opens the tables and indexes in the program's fixed order
// and looks up every field, reporting each failure as it happens. When any
// file or field is missing it says which and how to mend the books, then
// ends the program with status 1.
void fx_open_books(FxBooks& books);
