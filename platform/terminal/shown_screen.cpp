/*
 * Remembers the last text screen drawn, so that a show hands the caller's draw function just the
 * cells that differ, and flips the blinking cells where the blink is done by the program. The
 * remembered copy counts for nothing until an update has run, and again after an invalidate. Apart
 * from that state, a whole screen can be turned into text with SGR escapes.
 */
#include "platform/terminal/shown_screen.h"

#include "platform/cp437.h"
#include "platform/terminal/colour_map.h"
#include "platform/terminal/narrow_glyphs.h"


namespace platform {

int ShownScreen::update(const TextScreen& now, const DrawCell& draw) {
  int drawn = 0;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int col = 1; col <= kTextCols; ++col) {
      const TextCell& cell = now.at(row, col);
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
  blink_hidden_ = !blink_hidden_;
  // The half has flipped even when nothing is drawn, so the next update draws in the new half.
  if (!valid_) return 0;
  int drawn = 0;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int col = 1; col <= kTextCols; ++col) {
      const TextCell& cell = shown_.at(row, col);
      if (!attr_blink(cell.attr)) continue;
      draw(row, col, cell, blink_hidden_);
      ++drawn;
    }
  }
  return drawn;
}

bool ShownScreen::has_blinking() const {
  if (!valid_) return false;
  for (const TextCell& cell : shown_.cells)
    if (attr_blink(cell.attr)) return true;
  return false;
}

namespace {

std::string sgr_for(uint8_t attr, int colours) {
  std::string s = "\x1b[0";
  TerminalColour fg = map_pc_colour(attr_foreground(attr), colours, false);
  TerminalColour bg = map_pc_colour(attr_background(attr), colours, true);
  if (colours >= 256) {
    s += ";38;5;" + std::to_string(fg.index) + ";48;5;" + std::to_string(bg.index);
  } else if (colours >= 8) {
    s += ';';
    // Bright colours have their own SGR range: index 9 gives 90 + 9 - 8 = 91, while index 1 gives
    // 31.
    s += std::to_string(fg.index >= 8 ? 90 + fg.index - 8 : 30 + fg.index);
    s += ';';
    s += std::to_string(40 + bg.index);
  } else if (attr_background(attr) != 0) {
    s += ";7";
  }
  if (fg.bold) s += ";1";
  if (attr_blink(attr)) s += ";5";
  return s + "m";
}

}  // namespace

std::string screen_as_sgr(const TextScreen& screen, int colours, bool unicode) {
  std::string out;
  for (int row = 1; row <= kTextRows; ++row) {
    // No attribute equals -1, so each row begins with a full colour escape, needed because the row
    // before ended in a reset.
    int current = -1;
    for (int col = 1; col <= kTextCols; ++col) {
      const TextCell& cell = screen.at(row, col);
      if (cell.attr != current) {
        out += sgr_for(cell.attr, colours);
        current = cell.attr;
      }
      if (unicode)
        out += utf8_encode(cp437_to_unicode(cell.ch));
      else
        out += narrow_ascii(cell.ch);
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace platform
