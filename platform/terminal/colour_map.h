// The sixteen PC text colours on a terminal: the CGA colours themselves on a
// 256-colour terminal, the nearest ANSI colours elsewhere. Pure, so the
// choice can be checked without a terminal.
#pragma once

#include <cstdint>

namespace platform {

// The CGA's RGB for PC colour 0-15, as 0xRRGGBB.
uint32_t cga_rgb(int pc_colour);

// The xterm 256-colour index (16-255, the fixed cube and grey ramp, so the
// user's theme of 0-15 does not change it) nearest to rgb.
int nearest_xterm256(uint32_t rgb);

// The ANSI colour (0-7) of PC colour 0-7: the PC counts blue as 1, ANSI red.
int pc_to_ansi(int pc_base);

// How one PC colour is drawn on a terminal with the given number of colours.
struct TerminalColour {
  int index = 0;      // the terminal's colour number
  bool bold = false;  // brightness given by the bold attribute instead
};

// as_background: the colour fills a cell (a text background or the border),
// where bold cannot brighten it. colours < 8 means no colours at all; then
// index is 0 and only bold (for the bright half) says anything.
TerminalColour map_pc_colour(int pc_colour, int colours, bool as_background);

}  // namespace platform
