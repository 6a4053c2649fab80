// What a tmux capture holds of UTF-8 code page 437 text when the program
// draws it without UTF-8: reads the text on standard input and writes each
// glyph as its narrow stand-in; the line-drawing set's glyphs as the letters
// that name them (tmux keeps those, drawing them as lines), the full block
// as a blank.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/cp437.h"
#include "platform/terminal/narrow_glyphs.h"

using namespace platform;

int main() {
  const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const char32_t cp = utf8_next(text, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto code = unicode_to_cp437(cp);
    if (!code) {
      out += '?';
      continue;
    }
    const NarrowGlyph glyph = narrow_glyph(*code);
    switch (glyph.kind) {
      case NarrowGlyph::Kind::ascii: out += glyph.ch; break;
      case NarrowGlyph::Kind::reverse_blank: out += ' '; break;
      case NarrowGlyph::Kind::line_drawing: out += glyph.ch; break;
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
