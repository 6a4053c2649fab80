// The disk's own bitmap font, drawn here: capitals seven lines tall, small
// letters with two lines of descender, one column of space between glyphs.
#pragma once

#include <string>

#include "tools/canvas.h"

namespace tools {

constexpr int kFontCapHeight = 7;
constexpr int kFontRows = 9;  // cap height plus the descender

struct Glyph {
  char ch;
  // Top to bottom; '#' is ink. Rows left out are blank.
  const char* rows[kFontRows];
};

// The glyph of ch, or nullptr when the font has none.
const Glyph* find_glyph(char ch);
int glyph_width(const Glyph& glyph);

// Width in pixels of text drawn at horizontal scale sx (spacing included,
// none after the last glyph).
int text_width(const std::string& text, int sx = 1);

// Draws text with its top-left at (x, y), each font pixel sx x sy screen pixels.
// colour_of_row gives the ink of each font row (for shaded lettering);
// a plain call uses one ink for all.
void draw_text(Canvas& canvas, const std::string& text, int x, int y, uint8_t colour, int sx = 1,
               int sy = 1);
void draw_text_shaded(Canvas& canvas, const std::string& text, int x, int y, int sx, int sy,
                      const uint8_t (&colour_of_row)[kFontRows]);

}  // namespace tools
