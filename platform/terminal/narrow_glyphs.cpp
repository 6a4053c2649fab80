#include "platform/terminal/narrow_glyphs.h"

#include <array>
#include <cstddef>

namespace platform {

namespace {

// Codes 0-31 and 127-255 as ASCII; '\0' marks the line-drawing and block
// glyphs, which take their shape from the table below instead.
constexpr char kLow[] = " oOv*&^*#o#><dd*><|!PS_|^v><L-^v";
constexpr char kHigh[] =
    "^"                 // 127 house
    "CueaaaaceeeiiiAA"  // 128-143
    "EaAooouuyOUcLYPf"  // 144-159
    "aiounNao?--//!<>"  // 160-175
    ":\0#\0\0\0\0\0\0\0\0\0\0\0\0\0"                // 176-191
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"              // 192-207
    "\0\0\0\0\0\0\0\0\0\0\0\0_[]\""                 // 208-223
    "aBGnEoutOOOd8oen"  // 224-239
    "=+><()/~o..vn2# "; // 240-255

// The line-drawing set's letter for 177 and 179-218: single and double
// lines both become the terminal's single lines.
constexpr char kLines[] =
    "xuuukkuxkjjjk"       // 179-191
    "mvwtqntt" "mlvwtqnv" // 192-207
    "vwwmmllnnjl";        // 208-218

// Deviation: Line drawing without UTF-8
constexpr std::array<NarrowGlyph, 256> make_table() {
  std::array<NarrowGlyph, 256> t{};
  for (int c = 0; c < 256; ++c) {
    char ch = ' ';
    if (c < 32) ch = kLow[static_cast<size_t>(c)];
    else if (c < 127) ch = static_cast<char>(c);
    else ch = kHigh[static_cast<size_t>(c - 127)];
    t[static_cast<size_t>(c)] = NarrowGlyph{NarrowGlyph::Kind::ascii, ch};
  }
  t[177] = NarrowGlyph{NarrowGlyph::Kind::line_drawing, 'a'};  // the checkerboard
  for (int c = 179; c <= 218; ++c)
    t[static_cast<size_t>(c)] = NarrowGlyph{NarrowGlyph::Kind::line_drawing, kLines[static_cast<size_t>(c - 179)]};
  t[219] = NarrowGlyph{NarrowGlyph::Kind::reverse_blank, ' '};
  return t;
}

constexpr std::array<NarrowGlyph, 256> kTable = make_table();
static_assert(sizeof kLow == 32 + 1 && sizeof kHigh == 129 + 1 && sizeof kLines == 40 + 1);

}  // namespace

NarrowGlyph narrow_glyph(uint8_t cp437) { return kTable[cp437]; }

char narrow_ascii(uint8_t cp437) {
  const NarrowGlyph glyph = kTable[cp437];
  switch (glyph.kind) {
    case NarrowGlyph::Kind::ascii: return glyph.ch;
    case NarrowGlyph::Kind::reverse_blank: return '#';
    case NarrowGlyph::Kind::line_drawing: return glyph.ch == 'q' ? '-' : glyph.ch == 'x' ? '|' : glyph.ch == 'a' ? '#' : '+';
  }
  return '?';
}

}  // namespace platform
