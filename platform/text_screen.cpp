#include "platform/text_screen.h"

#include "platform/cp437.h"

namespace platform {

std::string TextScreen::row_text(int row, int from, int to) const {
  std::string text;
  for (int col = from; col <= to; ++col) text += static_cast<char>(at(row, col).ch);
  return text;
}

std::string TextScreen::reader_text() const {
  std::string text;
  size_t kept = 0;  // the text up to the last row that holds something
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    size_t end = 0;
    for (int col = 1; col <= kTextCols; ++col) {
      const TextCell& cell = at(row, col);
      // Code page 437's shades, lines and blocks are 176 to 223.
      const bool drawing = cell.ch >= 0xB0 && cell.ch <= 0xDF;
      const bool hidden = (cell.attr & 0x0F) == ((cell.attr >> 4) & 0x07);
      if (drawing || hidden || cell.ch == ' ' || cell.ch == 0) {
        line += ' ';
        continue;
      }
      line += utf8_encode(cp437_to_unicode(cell.ch));
      end = line.size();
    }
    line.resize(end);
    text += line;
    if (end > 0) kept = text.size();
    text += '\n';
  }
  text.resize(kept);
  return text;
}

}  // namespace platform
