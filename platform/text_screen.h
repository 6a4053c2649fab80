// The PC's 80 x 25 colour text screen as plain data: the cells with their
// PC attributes, the border colour and the cursor. A program's console
// fills it; a host shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/screen_size.h"

namespace platform {

// One character cell. attr is the PC text attribute: bits 0-3 foreground,
// bits 4-6 background, bit 7 blink.
struct TextCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const TextCell&) const = default;
};

inline int attr_foreground(uint8_t attr) { return attr & 0x0F; }
inline int attr_background(uint8_t attr) { return (attr >> 4) & 0x07; }
inline bool attr_blink(uint8_t attr) { return (attr & 0x80) != 0; }

// Everything a host needs to show the screen.
struct TextScreen {
  std::array<TextCell, kTextRows * kTextCols> cells{};
  int border = 0;           // colour 0-15 of the surround
  int cursor_row = 1;       // 1-25
  int cursor_col = 1;       // 1-80
  bool cursor_visible = false;

  TextCell& at(int row, int col) { return cells[(row - 1) * kTextCols + (col - 1)]; }
  const TextCell& at(int row, int col) const { return cells[(row - 1) * kTextCols + (col - 1)]; }
  // The characters of one row, columns from..to inclusive, as raw codes.
  std::string row_text(int row, int from = 1, int to = kTextCols) const;
  // What a screen reader reads of the screen: each row's characters in
  // UTF-8, a line each, without trailing blanks or the blank rows at the
  // end; frames, shading and blocks, and text in its own background's
  // colour, read as blanks.
  std::string reader_text() const;
  bool operator==(const TextScreen&) const = default;
};

}  // namespace platform
