/*
 * Turns packed two-bit CGA pixels into 32-bit ones by looking each up in a four-entry colour table
 * built beforehand from the palette.
 */
#include "platform/cga_picture.h"

#include <cstddef>

#include "platform/pc_palette.h"

namespace platform {

std::array<uint32_t, 4> cga_colours(int palette) {
  std::array<uint32_t, 4> pixels{};
  for (int i = 0; i < 4; ++i) pixels[i] = pc_pixel(palette_pc_colours(palette)[i]);
  return pixels;
}

void cga_to_pixels(const CgaMemory& memory, const std::array<uint32_t, 4>& colours, uint32_t* pixels,
                   int pitch_pixels) {
  for (int y = 0; y < kGraphicsPixelsHigh; ++y) {
    const uint8_t* line = memory.data() + cga_line_address(y);
    uint32_t* out = pixels + static_cast<ptrdiff_t>(y) * pitch_pixels;
    for (int b = 0; b < kCgaLineBytes; ++b) {
      uint8_t v = line[b];
      // A byte of 0x1B gives colours 0, 1, 2, 3 from left to right.
      out[4 * b + 0] = colours[(v >> 6) & 3];
      out[4 * b + 1] = colours[(v >> 4) & 3];
      out[4 * b + 2] = colours[(v >> 2) & 3];
      out[4 * b + 3] = colours[v & 3];
    }
  }
}

}  // namespace platform
