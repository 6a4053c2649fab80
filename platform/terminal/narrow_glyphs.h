// How a code page 437 glyph is drawn where the locale's character set is
// not UTF-8: the box drawing with the terminal's own line-drawing set, the
// full block as a blank in reverse colours, everything else as the closest
// ASCII character. One table for every program.
#pragma once

#include <cstdint>

namespace platform {

struct NarrowGlyph {
  enum class Kind { ascii, line_drawing, reverse_blank };
  Kind kind = Kind::ascii;
  char ch = ' ';  // the ASCII character, or the line-drawing set's letter (as terminfo's acsc names it)
};

NarrowGlyph narrow_glyph(uint8_t cp437);

// The same glyph with ASCII alone, for text written outside curses: lines
// as - | +, the shades and the full block as #.
char narrow_ascii(uint8_t cp437);

}  // namespace platform
