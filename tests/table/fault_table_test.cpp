// Failure paths of the storage operations, case by case through the file
// layer's fault injection: for every N, the Nth write of an append, an
// in-place write, a rebuild and a pack on a small table with two indexes
// or an append of many records at once (keys added one by one, or every
// index rebuilt) fails (ENOSPC, EIO) or the process doing it is killed there; the Nth read,
// lock or sync fails. After each case the table holds exactly its records before
// or after the operation, every index is sound and matches the table or is
// refused as half-changed, and a rebuild repairs a refused one. An
// operation that returned success (and closed cleanly) must have left the
// state after it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>

#include "dbkit/platform/file_io.h"
#include "index_fixture.h"
#include "tests/support/books_outside.h"

namespace {

namespace fio = dbkit::platform;
using d4test::read_file;
using d4test::write_file;

const char* const kTable = "T.DBF";
const char* const kIndexes[] = {"TN.NDX", "TX.NDX"};
const char* const kExpressions[] = {"N", "NAME"};
const char* const kSide = "T.DBF.PACK";
const char* const kAppendSide = "T.DBF.APPEND";
constexpr int kRecords = 25;  // TX's leaf is full: one more key splits it

using Files = std::map<std::string, std::string>;

struct Operation {
  const char* name;
  std::function<int()> run;  // on the open table with both indexes
  bool changes_records;
  // The header's count matches the records at every moment but while a
  // pending pack (byte 14 and the side file) says it is under way.
  bool count_always_right = false;
};

enum class Fault { enospc, eio, kill, read_eio, lock_eio, sync_eio };

const char* fault_name(Fault f) {
  switch (f) {
    case Fault::enospc: return "ENOSPC on write";
    case Fault::eio: return "EIO on write";
    case Fault::kill: return "kill at write";
    case Fault::read_eio: return "EIO on read";
    case Fault::lock_eio: return "failed lock";
    case Fault::sync_eio: return "EIO on sync";
  }
  return "";
}

class FaultTableTest : public ixtest::IndexTest {
 protected:
  void TearDown() override {
    fio::file_fault_clear();
    i4sort_memory(64L * 1024 * 1024);
    ixtest::IndexTest::TearDown();
  }

  // The table of kRecords records, every third marked deleted, with both
  // indexes made on the empty table and kept up record by record (so that a
  // rebuild lays their blocks out differently).
  Files make_books() {
    write_file(kTable, d4test::table_bytes({{"N", 'N', 6}, {"NAME", 'C', 10}}));
    EXPECT_GE(d4open_table(kTable), 0);
    for (int k = 0; k < 2; ++k) EXPECT_GE(i4create_file(kIndexes[k], kExpressions[k], 0), 0);
    for (int r = 1; r <= kRecords; ++r) {
      EXPECT_EQ(put_record((r * 37) % 101, ("NM" + std::to_string((r * 53) % 97)).c_str()), 0);
      EXPECT_EQ(d4add_record(), 0);
    }
    for (int r = 3; r <= kRecords; r += 3) EXPECT_EQ(d4mark_deleted(r), 0);
    EXPECT_EQ(d4close_every(), 0);
    return snapshot();
  }

  Files snapshot() {
    Files f;
    f[kTable] = read_file(kTable);
    for (const char* n : kIndexes) f[n] = read_file(n);
    return f;
  }

  void restore(const Files& f) {
    for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e);
    for (const auto& [name, bytes] : f) write_file(name, bytes);
  }

  // The records and what follows them: the part of the table file that
  // must be exactly as before or as after.
  static std::string body(const std::string& dbf) {
    const std::size_t header_length =
        static_cast<unsigned char>(dbf[8]) | (static_cast<unsigned char>(dbf[9]) << 8);
    return dbf.substr(header_length);
  }

  // The header's record count against the whole records the file holds.
  static void expect_count_right(const char* when) {
    const std::string dbf = read_file(kTable);
    const std::size_t record_length =
        static_cast<unsigned char>(dbf[10]) | (static_cast<unsigned char>(dbf[11]) << 8);
    EXPECT_EQ(d4test::u32_at(dbf, 4), body(dbf).size() / record_length)
        << when << ": the header's count is not the table's";
  }

  int open_books() {
    if (d4open_table(kTable) < 0) return -1;
    for (const char* n : kIndexes)
      if (i4open_file(n) < 0) return -1;
    return 0;
  }

  // The files after `op` without faults, and the count of each kind of
  // call it and the close make.
  Files run_clean(const Files& before, const Operation& op, long long calls[]) {
    restore(before);
    EXPECT_EQ(open_books(), 0);
    fio::file_fault_clear();
    EXPECT_EQ(op.run(), 0) << op.name;
    EXPECT_EQ(d4close_every(), 0);
    for (int k = 0; k < fio::kFileCallKinds; ++k)
      calls[k] = fio::file_fault_calls(static_cast<fio::FileCall>(k));
    fio::file_fault_clear();
    EXPECT_TRUE(errors().empty()) << last_error();
    return snapshot();
  }

  // Runs the operation with the fault armed at call n; true when it (and
  // the close after it) reported success.
  bool run_with_fault(const Operation& op, Fault fault, long long n) {
    if (fault == Fault::kill) {
      const pid_t child = fork();
      if (child == 0) {
        if (open_books() < 0) _exit(3);
        fio::file_fault_clear();
        fio::file_fault_arm(fio::FileCall::write, n, fio::kFileFaultKill);
        const int rc = op.run();
        const int closed = d4close_every();
        _exit(rc == 0 && closed == 0 ? 0 : 1);
      }
      int status = 0;
      EXPECT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0)
          << "the child failed without being killed: " << WEXITSTATUS(status);
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    EXPECT_EQ(open_books(), 0);
    fio::file_fault_clear();
    const std::size_t reports = errors().size();
    switch (fault) {
      case Fault::enospc: fio::file_fault_arm(fio::FileCall::write, n, ENOSPC); break;
      case Fault::eio: fio::file_fault_arm(fio::FileCall::write, n, EIO); break;
      case Fault::read_eio: fio::file_fault_arm(fio::FileCall::read, n, EIO); break;
      case Fault::lock_eio: fio::file_fault_arm(fio::FileCall::lock, n, ENOLCK); break;
      case Fault::sync_eio: fio::file_fault_arm(fio::FileCall::sync, n, EIO); break;
      case Fault::kill: break;
    }
    const int rc = op.run();
    const int closed = d4close_every();
    fio::file_fault_clear();
    const bool ok = rc == 0 && closed == 0;
    // A failure is never silent.
    if (!ok) {
      EXPECT_GT(errors().size(), reports) << "failure without a report";
    }
    return ok;
  }

  // The table is as before or as after; each index is sound and matches
  // the table, or refused and then repaired by a rebuild. Returns whether
  // everything was in the "after" state with no index refused.
  bool check_state(const Files& before, const Files& after, bool count_always_right) {
    const bool pending = std::filesystem::exists(kSide) && read_file(kTable)[14] == 1;
    if (count_always_right && !pending) expect_count_right("as the operation left it");
    if (pending) {
      // An interrupted pack: refused without the whole-file lock, completed
      // with it.
      EXPECT_LT(d4open_shared(kTable), 0);
      EXPECT_NE(last_error().find("error 120"), std::string::npos) << last_error();
    }
    // An append stopped part-way: refused without the whole-file lock,
    // taken back with it.
    const bool append_pending = std::filesystem::exists(kAppendSide);
    if (append_pending) {
      EXPECT_LT(d4open_shared(kTable), 0);
      EXPECT_NE(last_error().find("error 120"), std::string::npos) << last_error();
    }
    const std::string now = body(read_file(kTable));
    const bool as_after = !append_pending && now == body(after.at(kTable));
    EXPECT_TRUE(pending || append_pending || as_after || now == body(before.at(kTable)))
        << "the table is neither as before nor as after";
    EXPECT_GE(d4open_table(kTable), 0);
    EXPECT_FALSE(std::filesystem::exists(kSide));
    EXPECT_FALSE(std::filesystem::exists(kAppendSide));
    if (append_pending) {
      EXPECT_EQ(body(read_file(kTable)), body(before.at(kTable))) << "append taken back";
      EXPECT_EQ(d4record_count(), kRecords);
    }
    // Completing a pack writes the count: an opener that closes without
    // writing it (as the tools do) leaves it right.
    if (count_always_right) expect_count_right("once opened");
    if (pending) {
      EXPECT_EQ(body(read_file(kTable)), body(after.at(kTable))) << "completed pack";
    }
    bool clean = as_after;
    for (int k = 0; k < 2; ++k) {
      const std::size_t reports = errors().size();
      std::int16_t i = i4open_file(kIndexes[k]);
      if (i < 0) {
        clean = false;
        EXPECT_EQ(errors().size(), reports + 1);
        EXPECT_EQ(last_error(), d4test::report(330, {kIndexes[k], "Left half-changed: the index must be rebuilt"}));
        i = i4open_to_rebuild(kIndexes[k]);
        EXPECT_GE(i, 0);
        EXPECT_EQ(i4rebuild(i), 0) << "the rebuild repairs it";
      }
      std::vector<std::string> problems;
      EXPECT_EQ(i4check_index(kIndexes[k], &problems), 0)
          << kIndexes[k] << ": " << (problems.empty() ? "" : problems.front());
    }
    EXPECT_EQ(d4close_every(), 0);
    for (const std::string& n : fio::file_list_dir("."))
      EXPECT_FALSE(n.rfind("T4", 0) == 0) << "spool file left: " << n;
    return clean;
  }

  void run_table(const Operation& op, const std::vector<Fault>& faults) {
    const Files before = make_books();
    long long calls[fio::kFileCallKinds] = {};
    const Files after = run_clean(before, op, calls);
    ASSERT_EQ(body(after.at(kTable)) != body(before.at(kTable)), op.changes_records) << op.name;
    for (Fault fault : faults) {
      const fio::FileCall kind = fault == Fault::read_eio   ? fio::FileCall::read
                                 : fault == Fault::lock_eio ? fio::FileCall::lock
                                 : fault == Fault::sync_eio ? fio::FileCall::sync
                                                            : fio::FileCall::write;
      const long long total = calls[static_cast<int>(kind)];
      ASSERT_GT(total, 0);
      for (long long n = 1; n <= total; ++n) {
        SCOPED_TRACE(std::string(op.name) + ", " + fault_name(fault) + " " + std::to_string(n) +
                     " of " + std::to_string(total));
        restore(before);
        const bool ok = run_with_fault(op, fault, n);
        const bool clean = check_state(before, after, op.count_always_right);
        // What a killed writer left, once opened and rebuilt, read from outside.
        if (fault == Fault::kill)
          testoutside::expect_indexes(".", {{kTable, kIndexes[0]}, {kTable, kIndexes[1]}},
                                      testoutside::Want::sound);
        if (ok) {
          EXPECT_TRUE(clean) << "success reported, but the state is not the one after";
        }
        // Whatever the state, data that did not reach the disk is no success.
        if (fault == Fault::sync_eio) {
          EXPECT_FALSE(ok) << "a failed sync reported as success";
        }
        if (HasFailure()) return;  // one case's detail is enough
      }
    }
  }

  static int put_record(int n, const char* name) {
    if (f4put_double(f4ref("N"), n) < 0 || f4put_text(f4ref("NAME"), name) < 0) return -1;
    return 0;
  }
};

const std::vector<Fault> kAllFaults = {Fault::enospc, Fault::eio, Fault::kill, Fault::read_eio,
                                       Fault::lock_eio};
// Rebuilds and packs also sync what they wrote.
const std::vector<Fault> kSyncingFaults = {Fault::enospc,   Fault::eio,      Fault::kill,
                                           Fault::read_eio, Fault::lock_eio, Fault::sync_eio};

TEST_F(FaultTableTest, Append) {
  run_table({"append",
             [] {
               d4move_to(0);
               if (put_record(5, "NM0") < 0) return -1;
               return d4add_record();
             },
             true},
            kAllFaults);
}

// `count` new records back to back, composed in the record buffer.
std::vector<unsigned char> new_records(int count) {
  std::vector<unsigned char> out;
  const std::int16_t t = d4current(-1);
  const std::size_t width = static_cast<std::size_t>(d4record_width());
  for (int k = 0; k < count; ++k) {
    d4move_to(0);
    f4put_double(f4ref("N"), 500 + (k * 7) % 11);
    f4put_text(f4ref("NAME"), ("NEW" + std::to_string(k % 5)).c_str());
    const unsigned char* b = d4record_buffer(t);
    out.insert(out.end(), b, b + width);
  }
  d4drop_changes();
  return out;
}

// Three records into 25: the keys are added one by one.
TEST_F(FaultTableTest, AppendAFewAtOnce) {
  run_table({"append 3 at once",
             [] {
               const std::vector<unsigned char> r = new_records(3);
               return d4append_all(r.data(), 3);
             },
             true},
            kSyncingFaults);
}

// Forty records into 25: every index is rebuilt.
TEST_F(FaultTableTest, AppendManyAtOnce) {
  run_table({"append 40 at once",
             [] {
               const std::vector<unsigned char> r = new_records(40);
               return d4append_all(r.data(), 40);
             },
             true},
            kSyncingFaults);
}

TEST_F(FaultTableTest, InPlaceWrite) {
  run_table({"write",
             [] {
               if (d4move_to(7) != 0 || put_record(999, "ZZ") < 0) return -1;
               return d4write_record(7);
             },
             true},
            kAllFaults);
}

TEST_F(FaultTableTest, RebuildThroughTheSpool) {
  run_table({"rebuild",
             [] {
               i4sort_memory(300);  // a spool file of several runs
               const int rc = i4rebuild(-1);
               i4sort_memory(64L * 1024 * 1024);
               return rc;
             },
             false},
            kSyncingFaults);
}

TEST_F(FaultTableTest, Pack) {
  run_table({"pack", [] { return d4pack_deleted(); }, true, true}, kSyncingFaults);
}

}  // namespace
