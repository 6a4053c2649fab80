// The PC text screen's 256 glyphs, 8 pixels wide and 16 high, from the
// classic PC text font of Debian's console-data (made into data when the
// disk is built). Row 0 is the top; the most significant bit is the
// leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

using Glyph8x16 = std::array<uint8_t, 16>;

// Deviation: The text window's font
extern const std::array<Glyph8x16, 256> kCp437Font;

}  // namespace platform
