/*
 * Picks a terminal colour in two ways. With 256 colours the PC colour becomes RGB and the closest
 * palette entry is searched by squared distance; with fewer, its number is translated directly and
 * brightness goes into the index or into bold. Nothing is stored between calls.
 */
#include "platform/terminal/colour_map.h"

#include <array>
#include <cstddef>

#include "platform/pc_palette.h"

namespace platform {

namespace {

constexpr const std::array<uint32_t, 16>& kCga = kPcColours;

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Needs index 16 or more, since a lower one would make the cube subscripts negative. Greys run
// from 8 (232) to 238 (255).
uint32_t xterm256_rgb(int index) {
  if (index >= 232) {
    int v = 8 + 10 * (index - 232);
    return static_cast<uint32_t>((v << 16) | (v << 8) | v);
  }
  int i = index - 16;
  int r = kCubeLevels[i / 36], g = kCubeLevels[(i / 6) % 6], b = kCubeLevels[i % 6];
  return static_cast<uint32_t>((r << 16) | (g << 8) | b);
}

int distance2(uint32_t a, uint32_t b) {
  int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
  int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
  int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

uint32_t cga_rgb(int pc_colour) { return kCga[static_cast<size_t>(pc_colour & 15)]; }

int nearest_xterm256(uint32_t rgb) {
  int best = 16, best_d = distance2(rgb, xterm256_rgb(16));
  for (int i = 17; i < 256; ++i) {
    int d = distance2(rgb, xterm256_rgb(i));
    // Strictly less, so a tie keeps the lower index.
    if (d < best_d) best = i, best_d = d;
  }
  return best;
}

int pc_to_ansi(int pc_base) {
  // Swaps bits 0 and 2, red and blue: 3 becomes 6.
  static constexpr std::array<int, 8> map = {0, 4, 2, 6, 1, 5, 3, 7};
  return map[static_cast<size_t>(pc_base & 7)];
}

TerminalColour map_pc_colour(int pc_colour, int colours, bool as_background) {
  pc_colour &= 15;
  bool bright = pc_colour >= 8;
  if (colours >= 256) return {nearest_xterm256(cga_rgb(pc_colour)), false};
  int base = pc_to_ansi(pc_colour & 7);
  if (colours >= 16) return {bright ? base + 8 : base, false};
  // PC colour 12 gives index 1 with bold, or plain 1 as a background.
  if (colours >= 8) return {base, bright && !as_background};
  return {0, bright && !as_background};
}

}  // namespace platform
