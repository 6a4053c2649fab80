// Small writing helpers shared by the golf screens: texts made of one
// character, and the "place, then write" steps every screen is built from.
#pragma once

#include <string>
#include <string_view>

#include "golf/golf.h"

inline std::string blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }
inline std::string repeat(unsigned char ch, int n) { return std::string(static_cast<size_t>(n), static_cast<char>(ch)); }
inline std::string one_char(unsigned char ch) { return std::string(1, static_cast<char>(ch)); }

// Place the cursor and write, with no line end.
inline void at(GolfGame& g, int row, int col, std::string_view text) {
  g.con.locate(row, col);
  g.con.write_text(text);
}

// Place, write, line end.
inline void line_at(GolfGame& g, int row, int col, std::string_view text) {
  at(g, row, col, text);
  g.con.end_line();
}
