/*
 * Remembers the screen last drawn, so that only cells that differ reach the caller's draw
 * callback, and separately turns a whole screen into UTF-8 text with SGR colours. update()
 * refreshes the remembered copy; toggle_blink() and has_blinking() read that copy, not the
 * caller's screen, and find nothing while it is not valid.
 */
#include "console/backend/shown_screen.h"

#include "console/backend/colour_map.h"

int ShownScreen::update(const ScreenModel& now, const DrawCell& draw) {
  int drawn = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = now.at(row, col);
      // Without a valid copy the comparison is skipped and every cell is drawn.
      if (valid_ && shown_.at(row, col) == cell) continue;
      draw(row, col, cell, blink_hidden_ && attr_blink(cell.attr));
      ++drawn;
    }
  }
  shown_ = now;
  valid_ = true;
  return drawn;
}

int ShownScreen::toggle_blink(const DrawCell& draw) {
  // Flipped even when nothing is drawn, so the next update() draws blinking cells in the current
  // phase.
  blink_hidden_ = !blink_hidden_;
  if (!valid_) return 0;
  int drawn = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = shown_.at(row, col);
      if (!attr_blink(cell.attr)) continue;
      draw(row, col, cell, blink_hidden_);
      ++drawn;
    }
  }
  return drawn;
}

bool ShownScreen::has_blinking() const {
  if (!valid_) return false;
  for (const Cell& cell : shown_.cells)
    if (attr_blink(cell.attr)) return true;
  return false;
}

// The length follows the code point's size: U+2588 takes the three-byte branch and gives E2 96 88.
std::string utf8_encode(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

namespace {

std::string sgr_for(uint8_t attr, int colours) {
  // The leading 0 clears bold, blink and reverse left by the previous run.
  std::string s = "\x1b[0";
  TerminalColour fg = map_pc_colour(attr_foreground(attr), colours, false);
  TerminalColour bg = map_pc_colour(attr_background(attr), colours, true);
  if (colours >= 256) {
    s += ";38;5;" + std::to_string(fg.index) + ";48;5;" + std::to_string(bg.index);
  } else if (colours >= 8) {
    // Index 3 gives 33, index 12 gives 94.
    s += ";" + std::to_string(fg.index >= 8 ? 90 + fg.index - 8 : 30 + fg.index);
    s += ";" + std::to_string(40 + bg.index);
  } else if (attr_background(attr) != 0) {
    s += ";7";
  }
  if (fg.bold) s += ";1";
  if (attr_blink(attr)) s += ";5";
  return s + "m";
}

}  // namespace

std::string screen_as_sgr(const ScreenModel& screen, int colours) {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    // No attribute byte equals -1, so each row opens with its own sequence, needed after the reset
    // that ends the row before.
    int current = -1;
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell& cell = screen.at(row, col);
      if (cell.attr != current) {
        out += sgr_for(cell.attr, colours);
        current = cell.attr;
      }
      out += utf8_encode(cp437_to_unicode(cell.ch));
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}
