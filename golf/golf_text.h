// Small helpers shared by the golf screens: texts made of one character, the
// "place, then write" steps every screen is built from, the keys as wait_key
// gives them, and the names of the places a ball can lie.
#pragma once

#include <string>
#include <string_view>

#include "golf/golf.h"
#include "platform/pc_keyboard.h"

namespace golf {

inline std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
inline std::string repeat(unsigned char ch, int n) { return std::string(static_cast<size_t>(n), static_cast<char>(ch)); }
inline std::string one_char(unsigned char ch) { return std::string(1, static_cast<char>(ch)); }

// Place the cursor and write, with no line end.
inline void at(GolfGame& g, int row, int col, std::string_view text) {
  g.con.locate(row, col);
  g.con.write_text(text);
}

// Write at the cursor, then a line end.
inline void write_line(GolfGame& g, std::string_view text) {
  g.con.write_text(text);
  g.con.end_line();
}

// Place, write, line end.
inline void line_at(GolfGame& g, int row, int col, std::string_view text) {
  at(g, row, col, text);
  g.con.end_line();
}

// A label and its number on one line: placed, the label, the number, a line end.
inline void number_line(GolfGame& g, int row, int col, std::string_view label, float value) {
  at(g, row, col, label);
  g.con.write_number(value);
  g.con.end_line();
}

// Takes back the last echoed character of an entry: cursor left, a blank,
// cursor left. Three writes, as the disk made them: each meets the fit check alone.
inline void erase_last_echo(GolfGame& g) {
  constexpr unsigned char kCursorLeft = 29;
  g.con.write_text(one_char(kCursorLeft));
  g.con.write_text(" ");
  g.con.write_text(one_char(kCursorLeft));
}

// --- keys as wait_key gives them: one character, or code 0 and the scan code

constexpr unsigned char kScanLeft = platform::pc_scan::left;

inline bool is_extended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }
// The two keys that take back the last typed character in every entry.
inline bool is_left_or_backspace(const std::string& key) {
  return key == "\b" || (is_extended(key) && static_cast<unsigned char>(key[1]) == kScanLeft);
}
// The letter key in either case: is_letter(key, 'Y') for "Y" or "y".
inline bool is_letter(const std::string& key, char upper) {
  return key.size() == 1 && (key[0] == upper || key[0] == upper + ('a' - 'A'));
}

// The name of the place with hazard code `code` (1-7). A code outside 1-7
// never comes from the course table; it names nothing rather than reading
// past the names.
inline const std::string& hazard_name_of(const golf_state& s, float code) {
  static const std::string kNone;
  const int index = static_cast<int>(code);
  if (index < 1 || index > kHazardNameCount) return kNone;
  return s.hazard_name[static_cast<size_t>(index)];
}

}  // namespace golf
