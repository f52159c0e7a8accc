// The virtual platform: a scripted keyboard, display memory read back as
// text, captured device output, and a clock, memory figure and process end
// that tests control.
#include "dbkit/platform/virtual.h"

#include <algorithm>

namespace dbkit::platform {

VirtualPlatform::VirtualPlatform() = default;
VirtualPlatform::~VirtualPlatform() = default;

void VirtualPlatform::push_keys(const std::vector<int>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void VirtualPlatform::push_text(std::string_view text) {
  // Going through unsigned char keeps codes above 127 positive: byte 0x82 queues key 130, not -126
  // where char is signed.
  for (char c : text) keys_.push_back(static_cast<unsigned char>(c));
}

int VirtualPlatform::read_key() {
  // Counted before the empty check, so a read that throws still shows in key_reads().
  ++key_reads_;
  if (keys_.empty()) throw std::runtime_error("virtual keyboard: out of keys");
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

std::string VirtualPlatform::row_text(int row) const { return row_text(row, 0, kScreenCols); }

std::string VirtualPlatform::row_text(int row, int col, int n) const {
  std::string s;
  if (row < 0 || row >= kScreenRows) return s;
  col = std::max(col, 0);
  // Clips at the right edge: col 75 with n 10 gives 5 characters. A col past the edge makes n
  // negative, so the loop never runs and the result is empty.
  n = std::min(n, kScreenCols - col);
  for (int c = col; c < col + n; ++c) s.push_back(static_cast<char>(ch(row, c)));
  return s;
}

std::string VirtualPlatform::screen_text() const {
  std::string s;
  for (int r = 0; r < kScreenRows; ++r) {
    s += row_text(r);
    s.push_back('\n');
  }
  return s;
}

unsigned char VirtualPlatform::ch(int row, int col) const {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return 0;
  // A cell is two bytes, character then attribute: with 80 columns, row 1, col 2 has its character
  // at 164 and its attribute at 165.
  return cells()[static_cast<std::size_t>((row * kScreenCols + col) * 2)];
}

int VirtualPlatform::attr(int row, int col) const {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return 0;
  return cells()[static_cast<std::size_t>((row * kScreenCols + col) * 2 + 1)];
}

bool VirtualPlatform::write_device(int handle, std::span<const std::uint8_t> bytes) {
  bool accepted = handle == 0 || handle == 1 || handle == 4 ||
                  std::find(extra_handles_.begin(), extra_handles_.end(), handle) !=
                      extra_handles_.end();
  // Refusal comes before the capture, so output() holds nothing from a refused write.
  if (!accepted) return refuse_device();
  output_[handle].append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (handle == 0 || handle == 1) teletype(bytes);
  // The bytes are already captured here, so output(4) has them even when the append fails and its
  // result is returned.
  if (handle == 4 && printer_file_) return append_printer(bytes);
  return true;
}

std::string VirtualPlatform::output(int handle) const {
  auto it = output_.find(handle);
  // find() is used because operator[] would add an entry and cannot be called on a const map.
  return it == output_.end() ? std::string() : it->second;
}

void VirtualPlatform::lock_wait_started(std::string_view file_name, long holder) {
  // Both vectors grow together: entry i of each describes the same wait.
  lock_waits_.emplace_back(file_name);
  lock_holders_.push_back(holder);
}

bool VirtualPlatform::lock_wait_pause() {
  // Without this check an empty queue would make read_key() throw instead of letting the wait go
  // on.
  if (key_ready()) {
    const int key = read_key();
    // Giving up returns before the sleep, so neither a second nor a dropped key is counted.
    if (key == 27 || key == 3) return true;
    ++keys_dropped_;
  }
  sleep_seconds(1);
  return false;
}

void VirtualPlatform::sleep_seconds(int seconds) {
  if (seconds > 0) slept_ += seconds;
  // Nothing in a test waits this long on purpose: a lock nobody will let
  // go is a loud failure, not a hang.
  if (slept_ > kLongestSleep) throw std::runtime_error("virtual platform: a wait that never ends");
}

void VirtualPlatform::error_line(std::string_view line) { error_lines_.emplace_back(line); }

void VirtualPlatform::exit_process(int status) { throw ProcessExit{status}; }

}  // namespace dbkit::platform
