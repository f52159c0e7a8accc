// The message box and the error window: the two screens that stop the
// program until a key is pressed, the table of error numbers and texts, and
// the last error number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>
#include <type_traits>

namespace dbkit::window {
// The texts of a type-safe call, checked where the call is compiled.
template <class... Texts>
constexpr bool only_texts =
    ((std::is_convertible_v<const Texts&, const char*> &&
      !std::is_same_v<std::decay_t<Texts>, std::nullptr_t>) && ...);
}  // namespace dbkit::window

// Shows a framed, centred box with the title on its top line and the texts
// (nullptr ends the list) inside; waits for a key, restores the screen and
// returns the key. A title alone becomes the box's one line. Returns -1 for a
// null title.
int w4message(const char* title, ...);
// The same with the lines counted: a null text ends them early.
int w4message_list(const char* title, std::span<const char* const> lines);
// The type-safe form the library itself uses: the lines are the arguments
// that follow the title, texts only, and nothing ends them by hand (a
// nullptr argument does not compile).
template <class... Texts>
  requires dbkit::window::only_texts<Texts...>
int w4message_box(const char* title, const Texts&... lines) {
  const char* list[] = {static_cast<const char*>(lines)..., nullptr};
  return w4message_list(title, std::span<const char* const>(list, sizeof...(Texts)));
}

// The notice of a wait for a lock another program holds: a framed box
// centred on the screen, the title on its top line and the lines inside,
// drawn over whatever is there without waiting for a key; hiding it puts
// the covered cells and the cursor back. One at a time: showing it again
// replaces it.
void w4wait_notice_show(const std::string& title, const std::vector<std::string>& lines);
void w4wait_notice_hide();
bool w4wait_notice_shown();

// Reports error `number` (a 16-bit value; passed as int because it comes
// before the variable arguments) with the extra texts that follow, ended by
// nullptr. Returns the key pressed; the fatal numbers 900, 920 and 950 end
// the program with status 1. On a platform that reports errors as lines the
// report is one line ("error 120 Opening File: INVEST1.DBF") and the result
// 0. Before the window system has started it can only write the line
// "Error Number: 980, No Error Window" to the console and end with status 1.
int w4report_error(int number, ...);
// The same with the extra texts counted: a null text ends them early.
int w4report_list(int number, std::span<const char* const> texts);
// The type-safe form every report inside the library goes through: the
// extra texts are the arguments after the number, texts only, and nothing
// ends them by hand (a nullptr argument does not compile), so no list can
// lose its terminator.
template <class... Texts>
  requires dbkit::window::only_texts<Texts...>
int w4report(int number, const Texts&... texts) {
  const char* list[] = {static_cast<const char*>(texts)..., nullptr};
  return w4report_list(number, std::span<const char* const>(list, sizeof...(Texts)));
}

// The description of an error number, or nullptr when it has none.
const char* w4error_text(int number);
// True for the numbers that end the program.
bool w4error_is_fatal(int number);

// The last report as one line ("error 120 Opening File: NOPE.DBF"), kept
// whichever way it was shown; "" before any report.
const char* w4last_error_line();

// Reports made so far, however each was shown: a caller that compares two
// counts knows whether anything failed in between.
long long w4error_count();

// The number of the last report; the table storage's start-up sets it to 0.
int w4last_error();
void w4set_last_error(int number);
