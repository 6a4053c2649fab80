// The CGA's 320 x 200 four-colour picture as the launcher leaves it in the
// screen memory: 200 lines of 80 bytes in two banks (even lines from offset
// 0, odd lines from 0x2000), four pixels a byte, the leftmost in the top two
// bits; its two palettes; and the picture as pixels, for every host that
// shows it (the window's pixels, the terminal's pictures and blocks).
#pragma once

#include <array>
#include <cstdint>

#include "platform/host.h"
#include "platform/pc_palette.h"
#include "platform/screen_size.h"

namespace platform {

using CgaMemory = std::array<uint8_t, kCgaMemoryBytes>;

constexpr int kCgaLineBytes = 80;
constexpr int kCgaOddBankOffset = 0x2000;
static_assert(kCgaMemoryBytes == 2 * kCgaOddBankOffset);

// Offset of the first byte of line y.
constexpr int cga_line_address(int y) { return (y / 2) * kCgaLineBytes + (y % 2) * kCgaOddBankOffset; }

// The four colours of mode 4 with palette 0 or 1, intensity on, as numbers
// of the PC's sixteen: black, then light green, light red, yellow (palette
// 0) or light cyan, light magenta, white (palette 1).
constexpr std::array<int, 4> palette_pc_colours(int palette) {
  if ((palette & 1) == 0) return {0, 10, 12, 14};
  return {0, 11, 13, 15};
}

// The same four colours as 0xRRGGBB.
constexpr std::array<uint32_t, 4> picture_colours(int palette) {
  std::array<uint32_t, 4> colours{};
  for (int i = 0; i < 4; ++i) colours[i] = kPcColours[palette_pc_colours(palette)[i]];
  return colours;
}

// Mode 4's four colours (0xAARRGGBB) for palette 0 or 1, intensity on;
// colour 0 is the black background.
std::array<uint32_t, 4> cga_colours(int palette);

// Converts the 320 x 200 picture held in the CGA memory layout to pixels,
// `pitch_pixels` apart from line to line.
void cga_to_pixels(const CgaMemory& memory, const std::array<uint32_t, 4>& colours, uint32_t* pixels,
                   int pitch_pixels);

}  // namespace platform
