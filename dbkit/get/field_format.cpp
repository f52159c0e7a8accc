// Widths, default pictures, formatting a field's value for display, and
// drawing fields (g4show_all).
#include <algorithm>
#include <cstring>
#include <string>

#include "dbkit/get/field_internal.h"
#include "dbkit/table/date.h"
#include "dbkit/window/numtext.h"
#include "dbkit/window/window.h"
#include "dbkit/window/window_record.h"

namespace dbkit::get {

namespace {

// Caller pictures and data texts are read as terminated texts; nothing a
// field can use is longer than this.
constexpr std::size_t kTextLimit = 32767;

// A missing picture counts as length 0, so callers need no null test of their own before looping
// over it.
int picture_length(const char* pic) {
  return pic ? static_cast<int>(strnlen(pic, kTextLimit)) : 0;
}

// Clamps instead of wrapping: 40000 becomes 32767, not a negative width.
std::int16_t to16(int v) {
  return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

// Copies the bytes because the data may lie unaligned in a record buffer; missing data reads as
// zero.
template <class T>
T read_value(const void* data) {
  T v{};
  if (data) std::memcpy(&v, data, sizeof v);
  return v;
}

// Copies n characters of the data (blanks without data), then lays the
// picture's literals over them.
void copy_with_literals(const G4Field& f, int n, std::string& out) {
  out.assign(static_cast<std::size_t>(n), ' ');
  // Takes exactly n bytes without looking for a terminator, so the data must be at least n bytes
  // long.
  if (f.data) std::memcpy(out.data(), f.data, static_cast<std::size_t>(n));
  int plen = std::min(picture_length(f.picture), n);
  for (int i = 0; i < plen; ++i) {
    unsigned char c = static_cast<unsigned char>(f.picture[i]);
    // Literals replace data characters and do not shift them: picture "99/99" over "12345" shows
    // "12/45". Picture characters below 32 leave the data visible.
    if (c >= 32 && !is_code(c)) out[i] = static_cast<char>(c);
  }
}

}  // namespace

// Works in place and can be run again: widths already set are kept where they are valid. For types
// C, D and N the input width comes from the field, else the picture, else the default date picture
// or the length of the data text, and is at least 1.
void compute_widths(G4Field& f) {
  const int plen = picture_length(f.picture);
  switch (f.type) {
    case 'C':
    case 'D':
    case 'N': {
      int iw = f.input_width;
      if (iw <= 0) iw = plen;
      if (iw <= 0) {
        if (f.type == 'D')
          iw = static_cast<int>(std::strlen(kDefaultDatePicture));
        else if (f.data)
          iw = static_cast<int>(strnlen(static_cast<const char*>(f.data), kTextLimit));
      }
      if (iw <= 0) iw = 1;
      f.input_width = to16(iw);
      // The display may be narrower than the input but never wider.
      if (f.display_width <= 0 || f.display_width > f.input_width)
        f.display_width = f.input_width;
      if (f.type == 'N') {
        // Without a picture the point is looked for in the data itself, within the input width.
        // Picture "999.99" has its point at 3, so a width of 6 gives 6 - 3 - 1 = 2 decimals. When
        // no point is found, decimals already set stay and a negative count becomes 0.
        const char* src = f.picture ? f.picture : static_cast<const char*>(f.data);
        int n = f.picture ? std::min(plen, iw) : (src ? iw : 0);
        int point = -1;
        for (int i = 0; i < n; ++i)
          if (src[i] == '.') {
            point = i;
            break;
          }
        if (point >= 0)
          f.decimals = to16(iw - point - 1);
        else if (f.decimals < 0)
          f.decimals = 0;
      }
      break;
    }
    case 'L':
      f.display_width = f.input_width = 1;
      break;
    case 'd':
      if (f.picture) {
        // A picture overrides both width and decimals here, even if the field had them set; one
        // without a point means no decimals.
        const char* dot = static_cast<const char*>(std::memchr(f.picture, '.', plen));
        f.decimals = to16(dot ? plen - static_cast<int>(dot - f.picture) - 1 : 0);
        f.display_width = to16(plen);
      } else {
        if (f.display_width <= 0) f.display_width = 8;
        if (f.decimals < 0) f.decimals = 2;
        // Decimals that would fill the whole width are dropped: width 2 with unset decimals gets
        // 2, then 0.
        if (f.decimals >= f.display_width) f.decimals = 0;
      }
      f.input_width = f.display_width;
      break;
    case 'i':
    case 'l':
      // Unlike type d, a width already set wins over the picture's length.
      if (f.display_width <= 0)
        f.display_width = to16(plen > 0 ? plen : (f.type == 'i' ? 4 : 8));
      f.input_width = f.display_width;
      break;
    default:
      break;
  }
}

// Applies only without a picture. Width 8 with 2 decimals gives position 5; width 2 with 2
// decimals leaves no place for a point and gives -1.
int default_point(const G4Field& f) {
  if (f.picture) return -1;
  if (f.type != 'N' && f.type != 'd' && f.type != 'i') return -1;
  if (f.decimals <= 0) return -1;
  int point = f.display_width - f.decimals - 1;
  return point >= 0 ? point : -1;
}

std::string edit_picture(const G4Field& f) {
  if (f.picture)
    return std::string(f.picture, static_cast<std::size_t>(
                                      std::min(picture_length(f.picture), kEditMax)));
  switch (f.type) {
    case 'D':
      return kDefaultDatePicture;
    case 'L':
      return "L";
    case 'N':
    case 'd':
    case 'i': {
      // One '#' for each display position, with the point laid over: width 8 and 2 decimals give
      // "#####.##".
      std::string pic(static_cast<std::size_t>(std::clamp<int>(f.display_width, 0, kEditMax)), '#');
      int point = default_point(f);
      if (point >= 0 && point < static_cast<int>(pic.size())) pic[point] = '.';
      return pic;
    }
    default:
      return std::string();
  }
}

// The returned length leaves out the blanks added at the end to reach the display width, so it can
// be less than the size of out.
int format_value(G4Field& f, std::string& out) {
  int len = 0;
  switch (f.type) {
    case 'C':
    case 'N': {
      len = std::max<int>(f.input_width, 0);
      copy_with_literals(f, len, out);
      // The point goes into the shown copy only: the record data keeps its
      // bytes, so a blank number that is only shown is stored blank again.
      // A picture's literals still have the last word at their positions.
      if (f.type == 'N' && f.decimals > 0) {
        // The point overwrites a character and is not inserted: "001250" with width 6 and 2
        // decimals is shown as "001.50".
        int point = f.input_width - f.decimals - 1;
        int plen = std::min(picture_length(f.picture), len);
        bool literal = point < plen && point >= 0 &&
                       static_cast<unsigned char>(f.picture[point]) >= 32 &&
                       !is_code(static_cast<unsigned char>(f.picture[point]));
        if (point >= 0 && point < len && !literal) out[point] = '.';
      }
      break;
    }
    case 'D': {
      const char* pic = f.picture ? f.picture : kDefaultDatePicture;
      len = picture_length(pic);
      char date[9] = "        ";
      // A date is eight bytes of data without a terminator; the ninth byte of the array supplies
      // it. Missing data stays a blank date.
      if (f.data) std::memcpy(date, f.data, 8);
      const char* text = c4date_picture(date, pic);
      out.assign(static_cast<std::size_t>(len), ' ');
      int n = text ? static_cast<int>(strnlen(text, kC4ResultSize)) : 0;
      std::memcpy(out.data(), text, static_cast<std::size_t>(std::min(n, len)));
      break;
    }
    case 'L': {
      bool yes = read_value<std::int16_t>(f.data) != 0;
      // The picture only chooses the letters: none, or one starting with L, shows T or F, and any
      // other shows Y or N.
      bool tf = !f.picture || f.picture[0] == 'L';
      out.assign(1, tf ? (yes ? 'T' : 'F') : (yes ? 'Y' : 'N'));
      len = 1;
      break;
    }
    case 'd': {
      len = std::max<int>(f.display_width, 0);
      const char* text = c4double_to_text(read_value<double>(f.data), f.display_width,
                                          f.decimals);
      int n = static_cast<int>(strnlen(text, kC4ResultSize));
      out.assign(static_cast<std::size_t>(len), ' ');
      // Right-aligned when the width is more than the conversion gives.
      int m = std::min(n, len);
      // A text shorter than the field is moved right: 5 characters in width 8 start at offset 3. A
      // longer one keeps its last characters.
      std::memcpy(out.data() + (len - m), text + (n - m), static_cast<std::size_t>(m));
      break;
    }
    case 'i':
    case 'l': {
      len = std::max<int>(f.display_width, 0);
      // Type i reads two bytes and type l four, so the type must match the variable behind data.
      std::int32_t v = f.type == 'i' ? read_value<std::int16_t>(f.data)
                                     : read_value<std::int32_t>(f.data);
      out.assign(static_cast<std::size_t>(len), ' ');
      if (len > 0) c4long_to_text(v, out.data(), static_cast<std::int16_t>(len));
      break;
    }
    default:
      out.clear();
      break;
  }
  // draw_field writes display_width characters straight from this buffer, so it must never be
  // shorter than that.
  if (static_cast<int>(out.size()) < f.display_width)
    out.resize(static_cast<std::size_t>(f.display_width), ' ');
  return len;
}

// Uses the widths as they stand, so compute_widths must have run before. The delimiters lie
// outside the field, at col - 1 and just past the display width; a zero delimiter is not drawn.
void draw_field(G4Field& f) {
  std::string text;
  format_value(f, text);
  int dw = std::max<int>(f.display_width, 0);
  if (f.left_delimiter)
    w4put_field(f.row, static_cast<std::int16_t>(f.col - 1), &f.left_delimiter, 1);
  w4put_coloured(f.row, f.col, text.data(), dw, f.colour);
  if (f.right_delimiter)
    w4put_field(f.row, static_cast<std::int16_t>(f.col + dw), &f.right_delimiter, 1);
}

}  // namespace dbkit::get

using namespace dbkit::get;

void g4show_all() {
  std::int16_t win = w4current(-1);
  W4Window* w = win < 0 ? nullptr : w4record(win);
  if (!w) return;
  // Runs from the last field to the first, so where fields overlap the earlier one is drawn on
  // top. The loop ends at the first handle that gives no field.
  for (std::int16_t h = w->last_field; G4Field* f = g4field(h); h = g4prev_field(h)) {
    compute_widths(*f);
    draw_field(*f);
  }
}
