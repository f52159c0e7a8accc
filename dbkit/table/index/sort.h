// The sort behind index rebuilds: fixed-size entries (a key in sortable
// bytes, then the record number, most significant byte first) collected into
// runs under a memory budget, each run sorted in memory; with more than one
// run the sorted runs go to a spool file "T4nnnnnn" created in the current
// directory and are merged back. The spool file is removed whenever the sort
// ends, also after a failure. While it exists the spool file is locked
// (region 1,000,000,000, length 1), so that a later rebuild can tell a
// spool a killed rebuild left behind (lock free: removed) from a live one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dbkit::ndx {

// True for exactly "T4" and six digits.
bool is_spool_name(const std::string& name);

class KeySort {
 public:
  // The most runs a sort may be planned in.
  static constexpr long long kMaxRuns = 300;

  KeySort() = default;
  ~KeySort();
  KeySort(const KeySort&) = delete;
  KeySort& operator=(const KeySort&) = delete;

  // Plans the sort of `count` entries of `entry_size` bytes within `memory`
  // bytes: one run when they fit, else 2 to kMaxRuns runs of equal size.
  // False when no plan fits (nothing is reported).
  bool plan(int entry_size, long long count, std::size_t memory);
  long long runs_planned() const { return runs_; }

  // Adds one entry. 0, or -1 after a report (1010 more entries than
  // planned; 100 / 160 spool file failures; 1000 no memory).
  int put(const std::uint8_t* entry);
  // Ends the input: sorts the last run and, when spooling, prepares the
  // merge (900 when a run's share of memory is under one entry). 0 or -1.
  int finish();
  // The next entry in order, nullptr at the end or on failure (failed()
  // then tells; 140 reported for a damaged spool run).
  const std::uint8_t* next();
  bool failed() const { return failed_; }
  // Ends the sort: closes and removes the spool file.
  void release();

  // Name of the spool file while one exists ("" otherwise).
  const std::string& spool_name() const { return spool_name_; }

 private:
  struct Run {
    long long offset = 0;     // first byte in the spool file
    long long entries = 0;    // entries in the run
    long long read = 0;       // entries taken into the buffer so far
    std::size_t at = 0;       // next entry in the buffer
    std::size_t held = 0;     // entries in the buffer
  };

  int sort_run();
  int spool_run();
  int refill(std::size_t r);
  bool less(std::size_t a, std::size_t b) const;
  // The current entry of merge run r, and the merge order of two runs.
  const std::uint8_t* head(std::size_t r) const;
  bool head_less(std::uint32_t a, std::uint32_t b) const;

  int es_ = 0;
  long long count_ = 0, runs_ = 0, run_capacity_ = 0;
  std::size_t memory_ = 0;
  std::vector<std::uint8_t> run_;   // the current run's entries
  std::vector<std::uint32_t> order_;  // their sorted order
  long long in_run_ = 0, runs_done_ = 0;
  std::size_t out_ = 0;             // next of order_ (one run)
  bool spooling_ = false, failed_ = false, finished_ = false;
  int spool_ = -1;
  std::string spool_name_;
  std::vector<Run> merge_;
  std::vector<std::uint8_t> shares_;  // each run's share of memory
  std::size_t share_ = 0;           // entries per share
  std::vector<std::uint32_t> heap_;  // runs by their current entry
  std::vector<std::uint8_t> current_;  // the entry next() handed out
};

}  // namespace dbkit::ndx
